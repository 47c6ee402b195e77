# colorchooser.tcl -- zu_chooseColor: a colour picked with red, green and
# blue or hue, saturation and value sliders, a name typed in any form the
# toolkit accepts, or one of a row of common colours; modal on its parent.
#
# The colour is kept as red, green and blue from 0 to 255; in the
# hue/saturation/value mode the sliders hold their own values so that
# moving one does not make the others jump by rounding. Each slider has a
# strip above it showing the colours it would give.

namespace eval ::zu::colorchooser {
    namespace import ::msgcat::mc

    # The texts of the colour dialog. Keys are the English texts; a
    # translation adds "::msgcat::mcmset LOCALE {...}".
    ::msgcat::mcmset {} {
        "Choose Colour"              "Choose Colour"
        "&OK"                        "&OK"
        "&Cancel"                    "&Cancel"
        "&Red"                       "&Red"
        "&Green"                     "&Green"
        "&Blue"                      "&Blue"
        "H&ue"                       "H&ue"
        "&Saturation"                "&Saturation"
        "&Value"                     "&Value"
        "RGB"                        "RGB"
        "HSV"                        "HSV"
        "Co&lour:"                   "Co&lour:"
        "New"                        "New"
        "Old"                        "Old"
        "Unknown colour \"%s\"."     "Unknown colour \"%s\"."
    }

    # The colour the last dialog of the application chose, and its mode.
    variable last ""
    variable lastMode rgb
    # The row of common colours.
    variable common {
        #000000 #404040 #808080 #c0c0c0 #ffffff #800000 #ff0000 #ff8000
        #ffff00 #808000 #00ff00 #008000 #00ffff #008080 #0000ff #000080
        #ff00ff #800080
    }
    # Steps of the strips above the sliders.
    variable steps 48
}

# zu_chooseColor --
#   Options: -initialcolor colour, -parent window, -title text. Returns the
#   chosen colour as "#rrggbb", or "" on cancel.
proc zu_chooseColor {args} {
    ::zu::colorchooser::Run {*}$args
}

# ::zu::colorchooser::Run --
#   zu_chooseColor itself, in its namespace so that mc finds its texts.
proc ::zu::colorchooser::Run {args} {
    variable last
    variable lastMode
    variable common
    array set opts [list -initialcolor "" -parent . -title [mc "Choose Colour"]]
    ::zu::dialog::ParseArgs zu_chooseColor opts $args
    set initial $opts(-initialcolor)
    if {$initial eq ""} {
        set initial [expr {$last ne "" ? $last : [[winfo toplevel $opts(-parent)] cget -background]}]
    }
    set rgb [Parse $opts(-parent) $initial]
    if {$rgb eq ""} {
        return -code error -errorcode [list ZU LOOKUP COLOR $initial] \
            "unknown color name \"$initial\""
    }

    set w [::zu::dialog::Path $opts(-parent) __zu_color]
    ::zu::dialog::Create $w $opts(-parent) $opts(-title) "" ColorDialog
    upvar #0 [StateName $w] s
    array unset s
    array set s [list mode $lastMode rgb $rgb updating 0 shown {}]

    # The swatches: the new colour over the old one.
    frame $w.swatch
    label $w.swatch.newLabel -text [mc "New"]
    frame $w.swatch.new -width 72 -height 48 -relief sunken -borderwidth 2
    label $w.swatch.oldLabel -text [mc "Old"]
    frame $w.swatch.old -width 72 -height 32 -relief sunken -borderwidth 2 \
        -background [Hex $rgb]
    pack $w.swatch.newLabel $w.swatch.new $w.swatch.oldLabel $w.swatch.old -side top -pady 1
    bind $w.swatch.old <Button-1> [list ::zu::colorchooser::SetRgb $w $rgb]

    # The sliders, each with its strip, and the mode.
    frame $w.sliders
    for {set i 0} {$i < 3} {incr i} {
        label $w.sliders.l$i -anchor w
        canvas $w.sliders.strip$i -height 10 -width 256 -highlightthickness 0 \
            -borderwidth 0
        scale $w.sliders.s$i -orient horizontal -length 256 -showvalue 1 \
            -highlightthickness 1 -variable [StateName $w](v$i) \
            -command [list ::zu::colorchooser::SliderMoved $w]
        grid $w.sliders.l$i $w.sliders.strip$i -sticky w -padx 2
        grid x $w.sliders.s$i -sticky ew -padx 2
        grid configure $w.sliders.strip$i -sticky ew -padx 10
    }
    frame $w.sliders.mode
    radiobutton $w.sliders.mode.rgb -text [mc "RGB"] -value rgb \
        -variable [StateName $w](mode) -command [list ::zu::colorchooser::ModeChanged $w]
    radiobutton $w.sliders.mode.hsv -text [mc "HSV"] -value hsv \
        -variable [StateName $w](mode) -command [list ::zu::colorchooser::ModeChanged $w]
    pack $w.sliders.mode.rgb $w.sliders.mode.hsv -side left -padx 4
    grid x $w.sliders.mode -sticky w

    # The name, the common colours, the message line and the buttons.
    frame $w.name
    lassign [::zu::dialog::Ampersand [mc "Co&lour:"]] text underline
    label $w.name.label -text $text -underline $underline
    entry $w.name.entry -width 20
    pack $w.name.label -side left
    pack $w.name.entry -side left -fill x -expand 1 -padx 4
    bind $w.name.entry <FocusOut> [list ::zu::colorchooser::NameTyped $w 0]
    frame $w.common
    set i 0
    foreach colour $common {
        frame $w.common.c$i -width 16 -height 16 -background $colour -relief raised \
            -borderwidth 1 -highlightthickness 0
        pack $w.common.c$i -side left -padx 1
        bind $w.common.c$i <Button-1> [list ::zu::colorchooser::SetRgb $w [Parse $w $colour]]
        incr i
    }
    label $w.status -anchor w -foreground #a00000
    frame $w.buttons
    ::zu::dialog::Button $w.buttons.ok [mc "&OK"] -default active -width 8 \
        -command [list ::zu::colorchooser::Accept $w]
    ::zu::dialog::Button $w.buttons.cancel [mc "&Cancel"] -default normal -width 8 \
        -command [list ::zu::dialog::Done $w ""]
    pack $w.buttons.cancel $w.buttons.ok -side right -padx 4

    grid $w.swatch $w.sliders -sticky nw -padx 6 -pady 6
    grid $w.name - -sticky ew -padx 6
    grid $w.common - -sticky w -padx 6 -pady 4
    grid $w.status - -sticky ew -padx 6
    grid $w.buttons - -sticky e -padx 6 -pady 6
    grid columnconfigure $w 1 -weight 1

    bind $w <Return> [list ::zu::colorchooser::ReturnKey $w]
    bind $w <KP_Enter> [list ::zu::colorchooser::ReturnKey $w]
    bind $w <Escape> [list ::zu::dialog::Invoke $w.buttons.cancel]
    # Alt and a slider's letter takes the keyboard to the slider.
    bind $w <Alt-Key> [list ::zu::colorchooser::AltKey $w %A]

    ModeChanged $w
    ::zu::dialog::Show $w $opts(-parent) $w.name.entry
    $w.name.entry selection range 0 end
    set result [::zu::dialog::Wait $w]
    if {$result ne ""} {
        set last $result
        set lastMode $s(mode)
    }
    unset -nocomplain s
    return $result
}

# ::zu::colorchooser::StateName --
#   The global array that holds the state of the colour dialog w.
proc ::zu::colorchooser::StateName {w} {
    return ::zu::colorchooser::state[string map {. _} $w]
}

# ::zu::colorchooser::Parse --
#   The red, green and blue (0 to 255) of any colour the toolkit accepts,
#   or "" when it accepts none of that name.
proc ::zu::colorchooser::Parse {w name} {
    if {[string trim $name] eq "" || [catch {winfo rgb $w [string trim $name]} rgb]} {
        return ""
    }
    lmap c $rgb { expr {$c >> 8} }
}

# ::zu::colorchooser::Hex --
#   "#rrggbb" of red, green and blue.
proc ::zu::colorchooser::Hex {rgb} {
    format #%02x%02x%02x {*}$rgb
}

# ::zu::colorchooser::ToHsv --
#   Hue (0-360), saturation and value (0-100) of red, green and blue.
proc ::zu::colorchooser::ToHsv {rgb} {
    lassign $rgb r g b
    set max [expr {max($r, $g, $b)}]
    set min [expr {min($r, $g, $b)}]
    set v [expr {$max * 100.0 / 255}]
    set s [expr {$max == 0 ? 0.0 : ($max - $min) * 100.0 / $max}]
    set d [expr {double($max - $min)}]
    if {$d == 0} {
        set h 0.0
    } elseif {$max == $r} {
        set h [expr {fmod(60 * ($g - $b) / $d + 360, 360)}]
    } elseif {$max == $g} {
        set h [expr {60 * ($b - $r) / $d + 120}]
    } else {
        set h [expr {60 * ($r - $g) / $d + 240}]
    }
    list $h $s $v
}

# ::zu::colorchooser::ToRgb --
#   Red, green and blue (0-255) of hue, saturation and value.
proc ::zu::colorchooser::ToRgb {hsv} {
    lassign $hsv h s v
    set s [expr {$s / 100.0}]
    set v [expr {$v / 100.0}]
    set h [expr {fmod($h, 360) / 60.0}]
    set i [expr {int(floor($h))}]
    set f [expr {$h - $i}]
    set p [expr {$v * (1 - $s)}]
    set q [expr {$v * (1 - $s * $f)}]
    set t [expr {$v * (1 - $s * (1 - $f))}]
    switch -- $i {
        0 { set c [list $v $t $p] }
        1 { set c [list $q $v $p] }
        2 { set c [list $p $v $t] }
        3 { set c [list $p $q $v] }
        4 { set c [list $t $p $v] }
        default { set c [list $v $p $q] }
    }
    lmap x $c { expr {max(0, min(255, round($x * 255)))} }
}

# ::zu::colorchooser::ModeChanged --
#   Sets the sliders up for the mode (rgb or hsv) from the colour.
proc ::zu::colorchooser::ModeChanged {w} {
    upvar #0 [StateName $w] s
    if {$s(mode) eq "rgb"} {
        set labels [list [mc "&Red"] [mc "&Green"] [mc "&Blue"]]
        set ranges {255 255 255}
    } else {
        set labels [list [mc "H&ue"] [mc "&Saturation"] [mc "&Value"]]
        set ranges {359 100 100}
    }
    set s(updating) 1
    for {set i 0} {$i < 3} {incr i} {
        lassign [::zu::dialog::Ampersand [lindex $labels $i]] text underline
        $w.sliders.l$i configure -text $text -underline $underline
        $w.sliders.s$i configure -from 0 -to [lindex $ranges $i]
    }
    set s(updating) 0
    ShowColour $w
}

# ::zu::colorchooser::SetRgb --
#   Makes red, green and blue the dialog's colour.
proc ::zu::colorchooser::SetRgb {w rgb} {
    upvar #0 [StateName $w] s
    if {$rgb eq ""} return
    set s(rgb) $rgb
    ::zu::dialog::Status $w ""
    ShowColour $w
}

# ::zu::colorchooser::ShowColour --
#   Brings the sliders, the strips, the swatch and the name up to date
#   with the colour.
proc ::zu::colorchooser::ShowColour {w} {
    upvar #0 [StateName $w] s
    set values $s(rgb)
    if {$s(mode) eq "hsv"} {
        set values [lmap x [ToHsv $s(rgb)] { expr {round($x)} }]
        if {[lindex $values 0] == 360} {
            lset values 0 0
        }
    }
    set s(updating) 1
    for {set i 0} {$i < 3} {incr i} {
        set s(v$i) [lindex $values $i]
    }
    set s(updating) 0
    # The sliders report values they were given (at their next redisplay):
    # those must not round the colour.
    set s(shown) $values
    Redraw $w
    $w.name.entry delete 0 end
    $w.name.entry insert 0 [Hex $s(rgb)]
}

# ::zu::colorchooser::SliderMoved --
#   A slider moved: the colour follows it.
proc ::zu::colorchooser::SliderMoved {w args} {
    upvar #0 [StateName $w] s
    set values [list $s(v0) $s(v1) $s(v2)]
    if {$s(updating) || $values eq $s(shown)} return
    set s(shown) $values
    if {$s(mode) eq "rgb"} {
        set s(rgb) [lmap x $values { expr {int($x)} }]
    } else {
        set s(rgb) [ToRgb $values]
    }
    Redraw $w
    $w.name.entry delete 0 end
    $w.name.entry insert 0 [Hex $s(rgb)]
}

# ::zu::colorchooser::Redraw --
#   The swatch, and the strips: each shows the colours its slider gives
#   with the other two where they are.
proc ::zu::colorchooser::Redraw {w} {
    variable steps
    upvar #0 [StateName $w] s
    $w.swatch.new configure -background [Hex $s(rgb)]
    set values [list $s(v0) $s(v1) $s(v2)]
    for {set i 0} {$i < 3} {incr i} {
        set c $w.sliders.strip$i
        set width [winfo width $c]
        if {$width <= 1} {
            set width [winfo reqwidth $c]
        }
        set max [$w.sliders.s$i cget -to]
        if {[llength [$c find all]] != $steps} {
            $c delete all
            for {set k 0} {$k < $steps} {incr k} {
                $c create rectangle 0 0 0 0 -width 0 -tags s$k
            }
        }
        for {set k 0} {$k < $steps} {incr k} {
            set v $values
            lset v $i [expr {$max * ($k + 0.5) / $steps}]
            if {$s(mode) eq "rgb"} {
                set rgb [lmap x $v { expr {round($x)} }]
            } else {
                set rgb [ToRgb $v]
            }
            $c coords s$k [expr {$width * $k / $steps}] 0 \
                [expr {$width * ($k + 1) / $steps}] 10
            $c itemconfigure s$k -fill [Hex $rgb]
        }
    }
}

# ::zu::colorchooser::NameTyped --
#   The name in the entry becomes the colour when the toolkit knows it.
#   Returns 1 then; otherwise tells so (when loud) and returns 0.
proc ::zu::colorchooser::NameTyped {w loud} {
    upvar #0 [StateName $w] s
    if {![winfo exists $w.name.entry]} {
        return 0
    }
    set name [string trim [$w.name.entry get]]
    set rgb [Parse $w $name]
    if {$rgb eq ""} {
        if {$loud} {
            ::zu::dialog::Status $w [mc "Unknown colour \"%s\"." $name]
        }
        return 0
    }
    if {$rgb ne $s(rgb)} {
        SetRgb $w $rgb
    }
    ::zu::dialog::Status $w ""
    return 1
}

# ::zu::colorchooser::ReturnKey --
#   Return: a focused button is pressed; anywhere else the dialog is
#   accepted.
proc ::zu::colorchooser::ReturnKey {w} {
    set f [focus]
    if {$f ne "" && [winfo class $f] eq "Button"} {
        ::zu::dialog::Invoke $f
    } else {
        ::zu::dialog::Invoke $w.buttons.ok
    }
}

# ::zu::colorchooser::Accept --
#   OK: the name typed counts first; an unknown one keeps the dialog up.
proc ::zu::colorchooser::Accept {w} {
    upvar #0 [StateName $w] s
    if {![NameTyped $w 1]} {
        focus $w.name.entry
        return
    }
    ::zu::dialog::Done $w [Hex $s(rgb)]
}

# ::zu::colorchooser::AltKey --
#   Alt and the underlined letter of a slider's label takes the keyboard
#   to that slider (buttons and the entry answer through the toolkit's own
#   Alt binding).
proc ::zu::colorchooser::AltKey {w char} {
    for {set i 0} {$i < 3} {incr i} {
        if {[::zu::UnderlinedChar $w.sliders.l$i] eq [string tolower $char]} {
            focus $w.sliders.s$i
            return -code break
        }
    }
}
