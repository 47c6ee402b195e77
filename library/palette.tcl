# palette.tcl -- zu_setPalette and zu_bisque: recolour the whole
# application from one background colour.
#
# A palette is a set of named colours (background, foreground,
# activeBackground, ...), one per colour option database name of the
# classic widgets, plus fieldBackground, the background of the widgets
# that hold editable text (entries, spinboxes, listboxes, text widgets).
# zu_setPalette derives every colour it is not given from the background
# (and the foreground), then gives each existing widget the new colour of
# every option still showing the old palette's colour (colours a script
# chose itself stay), and puts the palette into the option database at
# widgetDefault priority so that widgets made later take it as well; an
# application's own option database entries of higher priority still win.

namespace eval ::zu::palette {
    # The palette in force: the stock colours until zu_setPalette runs.
    variable current
    array set current {
        background               #d9d9d9
        foreground               #000000
        activeBackground         #ececec
        activeForeground         #000000
        disabledForeground       #a3a3a3
        disabledBackground       #d9d9d9
        readonlyBackground       #d9d9d9
        highlightBackground      #d9d9d9
        highlightColor           #000000
        insertBackground         #000000
        selectBackground         #c3c3c3
        inactiveSelectBackground #c3c3c3
        selectForeground         #000000
        selectColor              #ffffff
        troughColor              #b3b3b3
        fieldBackground          #ffffff
    }
    # The classes whose background is a field's background.
    variable fieldClasses {Entry Spinbox Listbox Text}
}

# zu_setPalette --
#   zu_setPalette background
#   zu_setPalette name value ?name value ...?
#   Recolours the application; names are those of the palette (see
#   above). Returns the palette now in force as a dictionary.
proc zu_setPalette {args} {
    variable ::zu::palette::current
    set given [::zu::palette::Given $args]
    set new [::zu::palette::Derive $given]
    set old [array get current]
    ::zu::palette::Recolour . $old $new
    ::zu::palette::AddOptions $new
    array set current $new
    # The application may want to follow (the themed layer, its own
    # canvases): <<PaletteChanged>> goes to every toplevel that has been
    # shown.
    foreach w [::zu::palette::Toplevels .] {
        event generate $w <<PaletteChanged>>
    }
    return [::zu::palette::Sorted $new]
}

# zu_bisque --
#   The classic warm palette: a bisque background.
proc zu_bisque {} {
    zu_setPalette background #ffe4c4
}

# ::zu::palette::Given --
#   Reads the arguments of zu_setPalette into a dictionary of names and
#   colours in #rrggbb form; every colour is checked before anything is
#   changed.
proc ::zu::palette::Given {argList} {
    variable current
    set usage "wrong # args: should be \"zu_setPalette background\" or\
        \"zu_setPalette name value ?name value ...?\""
    if {[llength $argList] == 0} {
        return -code error -errorcode {TCL WRONGARGS} $usage
    }
    if {[llength $argList] == 1} {
        set argList [list background [lindex $argList 0]]
    } elseif {[llength $argList] % 2} {
        return -code error -errorcode {TCL WRONGARGS} $usage
    }
    set names [lsort [array names current]]
    set given {}
    foreach {name value} $argList {
        if {$name ni $names} {
            return -code error -errorcode [list ZU LOOKUP PALETTE $name] \
                "bad palette name \"$name\": must be [join [lrange $names 0 end-1] {, }],\
                or [lindex $names end]"
        }
        dict set given $name [Hex $value]
    }
    return $given
}

# ::zu::palette::Hex --
#   A colour in any form the toolkit accepts, as #rrggbb.
proc ::zu::palette::Hex {colour} {
    lassign [winfo rgb . $colour] r g b
    format #%02x%02x%02x [expr {$r >> 8}] [expr {$g >> 8}] [expr {$b >> 8}]
}

# ::zu::palette::Derive --
#   The whole palette from the colours given: the background (the current
#   one when not given), a foreground that stands out from it, and the
#   shades made from the two. From the stock grey #d9d9d9 the shades are
#   exactly the stock colours.
proc ::zu::palette::Derive {given} {
    variable current
    set bg [expr {[dict exists $given background] ? [dict get $given background]
                  : $current(background)}]
    set light [expr {[Luminance $bg] >= 0.5}]
    if {[dict exists $given foreground]} {
        set fg [dict get $given foreground]
    } else {
        set fg [expr {$light ? "#000000" : "#ffffff"}]
    }
    # A selection is a darker shade on a light background and a lighter
    # one on a dark background.
    set select [expr {$light ? [Scale $bg 0.9] : [Mix $bg #ffffff 0.3]}]
    set p [dict create \
        background               $bg \
        foreground               $fg \
        activeBackground         [Mix $bg #ffffff [expr {$light ? 0.5 : 0.15}]] \
        activeForeground         $fg \
        disabledForeground       [Mix $fg $bg 0.75] \
        disabledBackground       $bg \
        readonlyBackground       $bg \
        highlightBackground      $bg \
        highlightColor           $fg \
        insertBackground         $fg \
        selectBackground         $select \
        inactiveSelectBackground $select \
        selectForeground         $fg \
        selectColor              [expr {$light ? "#ffffff" : [Scale $bg 0.6]}] \
        troughColor              [Scale $bg 0.825] \
        fieldBackground          [expr {$light ? "#ffffff" : [Scale $bg 0.75]}]]
    # What was given wins over what is derived; the two selection
    # backgrounds go together unless both are given.
    if {[dict exists $given selectBackground] && ![dict exists $given inactiveSelectBackground]} {
        dict set p inactiveSelectBackground [dict get $given selectBackground]
    }
    return [dict merge $p $given]
}

# ::zu::palette::Luminance --
#   The brightness of a #rrggbb colour, 0 to 1.
proc ::zu::palette::Luminance {hex} {
    scan $hex #%2x%2x%2x r g b
    expr {(0.299 * $r + 0.587 * $g + 0.114 * $b) / 255.0}
}

# ::zu::palette::Mix --
#   The colour fraction of the way from a to b.
proc ::zu::palette::Mix {a b fraction} {
    scan $a #%2x%2x%2x r1 g1 b1
    scan $b #%2x%2x%2x r2 g2 b2
    set out #
    foreach x [list $r1 $g1 $b1] y [list $r2 $g2 $b2] {
        append out [format %02x [expr {round($x + ($y - $x) * $fraction)}]]
    }
    return $out
}

# ::zu::palette::Scale --
#   The colour with each component multiplied by factor (a darker shade).
proc ::zu::palette::Scale {hex factor} {
    Mix #000000 $hex $factor
}

# ::zu::palette::Key --
#   The palette name that option (its database name) of a widget of class
#   takes its colour from, or "" for none.
proc ::zu::palette::Key {class dbName} {
    variable current
    variable fieldClasses
    switch -- $dbName {
        background {
            return [expr {$class in $fieldClasses ? "fieldBackground" : "background"}]
        }
        Button.background { return background }
        selectColor {
            # A menu draws its indicators in the text colour.
            return [expr {$class eq "Menu" ? "foreground" : "selectColor"}]
        }
    }
    expr {[info exists current($dbName)] ? $dbName : ""}
}

# ::zu::palette::Recolour --
#   Gives w and every window below it the new colour of each option that
#   still shows the old palette's colour for it.
proc ::zu::palette::Recolour {w old new} {
    set class [winfo class $w]
    if {![catch {$w configure} specs]} {
        set changes {}
        foreach spec $specs {
            if {[llength $spec] != 5} continue
            lassign $spec option dbName - - value
            set key [Key $class $dbName]
            if {$key eq "" || [dict get $old $key] eq [dict get $new $key]} continue
            if {![catch {Hex $value} hex] && $hex eq [dict get $old $key]} {
                lappend changes $option [dict get $new $key]
            }
        }
        if {[llength $changes]} {
            catch {$w configure {*}$changes}
        }
    }
    foreach child [winfo children $w] {
        Recolour $child $old $new
    }
}

# ::zu::palette::AddOptions --
#   Puts the palette into the option database for widgets made later.
proc ::zu::palette::AddOptions {p} {
    variable fieldClasses
    dict for {name value} $p {
        switch -- $name {
            fieldBackground {
                foreach class $fieldClasses {
                    option add *$class.background $value widgetDefault
                }
            }
            default {
                option add *$name $value widgetDefault
            }
        }
    }
    option add *Menu.selectColor [dict get $p foreground] widgetDefault
}

# ::zu::palette::Toplevels --
#   The toplevels from w down.
proc ::zu::palette::Toplevels {w} {
    set out {}
    if {[winfo toplevel $w] eq $w} {
        lappend out $w
    }
    foreach child [winfo children $w] {
        lappend out {*}[Toplevels $child]
    }
    return $out
}

# ::zu::palette::Sorted --
#   A dictionary sorted by its keys.
proc ::zu::palette::Sorted {d} {
    set out {}
    foreach key [lsort [dict keys $d]] {
        dict set out $key [dict get $d $key]
    }
    return $out
}
