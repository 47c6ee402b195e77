# fontchooser.tcl -- ::zu::fontchooser, the command behind "zu fontchooser":
# a font dialog that stays up beside the application (it is not modal) and
# hands the fonts chosen to a -command.
#
#   zu fontchooser configure ?-option ?value -option value ...??
#   zu fontchooser show
#   zu fontchooser hide
#
# Options: -parent (the window the dialog belongs to and that gets its
# events), -title, -font (the font shown, in any form "font" accepts),
# -command (called with the chosen font appended, on OK and Apply), and the
# read-only -visible. The parent gets <<ZuFontchooserVisibility>> when the
# dialog is shown or hidden, and <<ZuFontchooserFontChanged>> when a font
# is chosen.

namespace eval ::zu::fontchooser {
    namespace import ::msgcat::mc

    # The texts of the font dialog. Keys are the English texts; a
    # translation adds "::msgcat::mcmset LOCALE {...}".
    ::msgcat::mcmset {} {
        "Font"                       "Font"
        "&Font:"                     "&Font:"
        "&Style:"                    "&Style:"
        "S&ize:"                     "S&ize:"
        "Effects"                    "Effects"
        "&Underline"                 "&Underline"
        "O&verstrike"                "O&verstrike"
        "Sample"                     "Sample"
        "&OK"                        "&OK"
        "&Apply"                     "&Apply"
        "&Cancel"                    "&Cancel"
        "Regular"                    "Regular"
        "Bold"                       "Bold"
        "Italic"                     "Italic"
        "Bold Italic"                "Bold Italic"
        "AaBbYyZz 0123"              "AaBbYyZz 0123"
    }

    # The options, and what the dialog shows while it is up.
    variable options
    array set options {-parent . -title "" -font "" -command ""}
    variable visible 0
    # Where the keyboard was when the dialog came up.
    variable oldFocus ""
    variable sizes {8 9 10 11 12 13 14 16 18 20 22 24 28 32 36 48 72}
    # The chosen family, size (points), style (index in the style list)
    # and effects.
    variable chosen
    array set chosen {family "" size 12 style 0 underline 0 overstrike 0}
}

# ::zu::fontchooser --
#   The command: configure, show or hide.
proc ::zu::fontchooser {args} {
    if {[llength $args] == 0} {
        return -code error -errorcode {TCL WRONGARGS} \
            "wrong # args: should be \"zu fontchooser subcommand ?arg ...?\""
    }
    set rest [lassign $args sub]
    set subs {configure hide show}
    set matches [lsearch -all -inline -glob $subs [string map {* \\* ? \\? [ \\[} $sub]*]
    if {$sub in $subs} {
        set matches [list $sub]
    }
    if {[llength $matches] != 1} {
        return -code error -errorcode [list TCL LOOKUP INDEX subcommand $sub] \
            "[expr {[llength $matches] ? "ambiguous" : "bad"}] subcommand \"$sub\": must be configure, hide, or show"
    }
    switch -- [lindex $matches 0] {
        configure { tailcall ::zu::fontchooser::Configure {*}$rest }
        show {
            if {[llength $rest]} {
                return -code error -errorcode {TCL WRONGARGS} \
                    "wrong # args: should be \"zu fontchooser show\""
            }
            ::zu::fontchooser::Show
        }
        hide {
            if {[llength $rest]} {
                return -code error -errorcode {TCL WRONGARGS} \
                    "wrong # args: should be \"zu fontchooser hide\""
            }
            ::zu::fontchooser::Hide
        }
    }
    return
}

# ::zu::fontchooser::Configure --
#   Without arguments, every option and its value; with one option, its
#   value; with pairs, sets them (all checked before any is set).
proc ::zu::fontchooser::Configure {args} {
    variable options
    variable visible
    set names {-command -font -parent -title -visible}
    if {[llength $args] == 0} {
        set r {}
        foreach name $names {
            lappend r $name [expr {$name eq "-visible" ? $visible : $options($name)}]
        }
        return $r
    }
    set pairs {}
    foreach {name value} $args {
        set option [OptionName $name $names]
        if {[llength $args] == 1} {
            return [expr {$option eq "-visible" ? $visible : $options($option)}]
        }
        if {[llength $args] % 2} {
            return -code error -errorcode [list ZU VALUE_MISSING] \
                "value for \"[lindex $args end]\" missing"
        }
        switch -- $option {
            -visible {
                return -code error -errorcode [list ZU FONTCHOOSER READONLY] \
                    "cannot change read-only option -visible"
            }
            -parent {
                if {![winfo exists $value]} {
                    return -code error -errorcode [list ZU LOOKUP WINDOW $value] \
                        "bad window path name \"$value\""
                }
            }
            -font {
                if {$value ne "" && [catch {font actual $value}]} {
                    return -code error -errorcode [list ZU LOOKUP FONT $value] \
                        "font \"$value\" doesn't exist"
                }
            }
        }
        lappend pairs $option $value
    }
    set reshow 0
    foreach {option value} $pairs {
        set options($option) $value
        if {$option eq "-font"} {
            TakeFont $value
        }
        if {$option in {-parent -title} && $visible} {
            set reshow 1
        }
    }
    if {$reshow} {
        Hide
        Show
    } elseif {$visible} {
        Refresh
    }
    return
}

# ::zu::fontchooser::OptionName --
#   The option a (possibly abbreviated) name stands for.
proc ::zu::fontchooser::OptionName {name names} {
    set matches [lsearch -all -inline -glob $names [string map {* \\* ? \\? [ \\[} $name]*]
    if {$name in $names} {
        return $name
    }
    if {[llength $matches] == 1 && [string length $name] > 1} {
        return [lindex $matches 0]
    }
    return -code error -errorcode [list ZU LOOKUP OPTION $name] \
        "bad option \"$name\": must be -command, -font, -parent, -title, or -visible"
}

# ::zu::fontchooser::TakeFont --
#   The dialog shows font (any form "font" accepts; "" keeps what it shows).
proc ::zu::fontchooser::TakeFont {font} {
    variable chosen
    if {$font eq ""} return
    array set a [font actual $font]
    set chosen(family) $a(-family)
    set size $a(-size)
    if {$size < 0} {
        # Pixels: the points they stand for on this screen.
        set size [expr {max(1, round(-$size / [zu scaling]))}]
    }
    set chosen(size) $size
    set chosen(style) [expr {($a(-weight) eq "bold" ? 1 : 0) + ($a(-slant) eq "italic" ? 2 : 0)}]
    set chosen(underline) $a(-underline)
    set chosen(overstrike) $a(-overstrike)
}

# ::zu::fontchooser::Font --
#   The font the dialog shows, as a font description.
proc ::zu::fontchooser::Font {} {
    variable chosen
    set font [list $chosen(family) $chosen(size)]
    if {$chosen(style) & 1} {
        lappend font bold
    }
    if {$chosen(style) & 2} {
        lappend font italic
    }
    if {$chosen(underline)} {
        lappend font underline
    }
    if {$chosen(overstrike)} {
        lappend font overstrike
    }
    return $font
}

# ::zu::fontchooser::Window --
#   The dialog's path name for the current parent.
proc ::zu::fontchooser::Window {} {
    variable options
    ::zu::dialog::Path $options(-parent) __zu_fontchooser
}

# ::zu::fontchooser::Show --
#   Builds and shows the dialog (again in front when it is up).
proc ::zu::fontchooser::Show {} {
    variable options
    variable visible
    variable chosen
    variable sizes
    if {![winfo exists $options(-parent)]} {
        set options(-parent) .
    }
    set w [Window]
    if {$visible && [winfo exists $w]} {
        wm deiconify $w
        raise $w
        return
    }
    if {$chosen(family) eq ""} {
        TakeFont [expr {$options(-font) ne "" ? $options(-font) : "ZuDefaultFont"}]
    }
    set title [expr {$options(-title) ne "" ? $options(-title) : [mc "Font"]}]
    destroy $w
    toplevel $w -class FontDialog
    wm withdraw $w
    wm title $w $title
    wm iconname $w $title
    set top [winfo toplevel $options(-parent)]
    if {[winfo ismapped $top] && [wm state $top] eq "normal"} {
        wm transient $w $top
    }
    wm protocol $w WM_DELETE_WINDOW ::zu::fontchooser::Hide
    bind $w <Destroy> {::zu::fontchooser::Destroyed %W}

    # Family, style and size: each an entry over a list.
    set families [lsort -dictionary -unique [font families]]
    Column $w.family [mc "&Font:"] $families 28
    Column $w.style [mc "&Style:"] [list [mc Regular] [mc Bold] [mc Italic] [mc "Bold Italic"]] 12
    Column $w.size [mc "S&ize:"] $sizes 6
    # The style is chosen in its list only; Alt+S goes there.
    $w.style.entry configure -state readonly -takefocus 0
    labelframe $w.effects -text [mc "Effects"] -padx 4 -pady 2
    foreach {key text} [list underline [mc "&Underline"] overstrike [mc "O&verstrike"]] {
        lassign [::zu::dialog::Ampersand $text] label underline
        checkbutton $w.effects.$key -text $label -underline $underline -anchor w \
            -variable ::zu::fontchooser::chosen($key) -command ::zu::fontchooser::Refresh
        pack $w.effects.$key -side top -fill x
    }
    labelframe $w.sample -text [mc "Sample"] -padx 4 -pady 4
    # The sample keeps its size whatever font it shows.
    frame $w.sample.box -width 360 -height 80
    pack propagate $w.sample.box 0
    label $w.sample.box.text -text [mc "AaBbYyZz 0123"]
    pack $w.sample.box.text -expand 1
    pack $w.sample.box -fill both -expand 1

    frame $w.buttons
    foreach {key text command} [list ok [mc "&OK"] ::zu::fontchooser::Ok \
            apply [mc "&Apply"] ::zu::fontchooser::Apply \
            cancel [mc "&Cancel"] ::zu::fontchooser::Hide] {
        ::zu::dialog::Button $w.buttons.$key $text -width 8 -command $command \
            -default [expr {$key eq "ok" ? "active" : "normal"}]
        pack $w.buttons.$key -side top -fill x -pady 2
    }

    grid $w.family $w.style $w.size $w.buttons -sticky nsew -padx 4 -pady 4
    grid $w.effects -row 1 -column 1 -columnspan 2 -sticky nsew -padx 4 -pady 4
    grid $w.sample -row 1 -column 0 -sticky nsew -padx 4 -pady 4
    grid configure $w.buttons -sticky n
    grid columnconfigure $w 0 -weight 1
    grid rowconfigure $w 0 -weight 1

    foreach column {family style size} {
        bind $w.$column.list <<ListboxSelect>> [list ::zu::fontchooser::Picked $column]
    }
    bind $w.family.entry <KeyRelease> {::zu::fontchooser::Typed family}
    bind $w.size.entry <KeyRelease> {::zu::fontchooser::Typed size}
    bind $w <Return> ::zu::fontchooser::ReturnKey
    bind $w <KP_Enter> ::zu::fontchooser::ReturnKey
    bind $w <Escape> [list ::zu::dialog::Invoke $w.buttons.cancel]

    set visible 1
    variable oldFocus [focus]
    Refresh 1
    update idletasks
    if {![winfo exists $w]} return
    lassign [::zu::dialog::Position $w $options(-parent) [winfo reqwidth $w] \
        [winfo reqheight $w]] x y
    wm geometry $w +$x+$y
    wm deiconify $w
    if {![winfo viewable $w] && [catch {zuwait visibility $w}]} return
    if {[winfo exists $w]} {
        focus $w.family.entry
        $w.family.entry selection range 0 end
        $w.family.entry icursor end
    }
    Notify <<ZuFontchooserVisibility>>
}

# ::zu::fontchooser::Column --
#   A titled entry over a list of choices.
proc ::zu::fontchooser::Column {f title values width} {
    frame $f
    lassign [::zu::dialog::Ampersand $title] text underline
    label $f.title -text $text -underline $underline -anchor w
    entry $f.entry -width $width
    listbox $f.list -width $width -height 8 -exportselection 0 -yscrollcommand [list $f.y set]
    scrollbar $f.y -command [list $f.list yview]
    $f.list insert end {*}$values
    grid $f.title - -sticky w
    grid $f.entry - -sticky ew
    grid $f.list $f.y -sticky nsew
    grid rowconfigure $f 2 -weight 1
    grid columnconfigure $f 0 -weight 1
}

# ::zu::fontchooser::Refresh --
#   Shows the chosen font: entries, list selections and the sample; with
#   all set, the entries too (otherwise what is being typed stays).
proc ::zu::fontchooser::Refresh {{all 1}} {
    variable chosen
    set w [Window]
    if {![winfo exists $w]} return
    set i [lsearch -exact -nocase [$w.family.list get 0 end] $chosen(family)]
    Select $w.family.list $i
    Select $w.style.list $chosen(style)
    Select $w.size.list [lsearch -exact [$w.size.list get 0 end] $chosen(size)]
    if {$all} {
        SetEntry $w.family.entry [expr {$i >= 0 ? [$w.family.list get $i] : $chosen(family)}]
        SetEntry $w.size.entry $chosen(size)
    }
    SetEntry $w.style.entry [$w.style.list get $chosen(style)]
    $w.sample.box.text configure -font [Font]
}

proc ::zu::fontchooser::Select {list i} {
    $list selection clear 0 end
    if {$i >= 0} {
        $list selection set $i
        $list activate $i
        $list see $i
    }
}

proc ::zu::fontchooser::SetEntry {e text} {
    set state [$e cget -state]
    $e configure -state normal
    $e delete 0 end
    $e insert 0 $text
    $e configure -state $state
}

# ::zu::fontchooser::Picked --
#   A choice made in one of the lists.
proc ::zu::fontchooser::Picked {column} {
    variable chosen
    set list [Window].$column.list
    set sel [$list curselection]
    if {[llength $sel] == 0} return
    switch -- $column {
        family { set chosen(family) [$list get [lindex $sel 0]] }
        style { set chosen(style) [lindex $sel 0] }
        size { set chosen(size) [$list get [lindex $sel 0]] }
    }
    Refresh
}

# ::zu::fontchooser::Typed --
#   Typing in the family entry picks the first family that begins with
#   it; a number typed in the size entry is the size.
proc ::zu::fontchooser::Typed {column} {
    variable chosen
    set w [Window]
    set text [string trim [$w.$column.entry get]]
    if {$column eq "size"} {
        if {[string is double -strict $text] && $text > 0 && $text <= 1000} {
            set chosen(size) $text
            Refresh 0
        }
        return
    }
    if {$text eq ""} return
    set families [$w.family.list get 0 end]
    set i [lsearch -exact -nocase $families $text]
    if {$i < 0} {
        set i [lsearch -glob -nocase $families [string map {* \\* ? \\? [ \\[} $text]*]
    }
    if {$i >= 0} {
        set chosen(family) [lindex $families $i]
        Refresh 0
    }
}

# ::zu::fontchooser::ReturnKey --
#   Return presses a focused button, and OK elsewhere.
proc ::zu::fontchooser::ReturnKey {} {
    set f [focus]
    if {$f ne "" && [winfo class $f] eq "Button"} {
        ::zu::dialog::Invoke $f
    } else {
        ::zu::dialog::Invoke [Window].buttons.ok
    }
}

# ::zu::fontchooser::Apply --
#   The font shown becomes the chosen one: -font, the parent's event and
#   -command (an error there is a background error).
proc ::zu::fontchooser::Apply {} {
    variable options
    set font [Font]
    set options(-font) $font
    Notify <<ZuFontchooserFontChanged>>
    if {$options(-command) ne ""} {
        if {[catch {uplevel #0 [list {*}$options(-command) $font]} msg opts]} {
            {*}[interp bgerror {}] $msg $opts
        }
    }
}

proc ::zu::fontchooser::Ok {} {
    Apply
    Hide
}

# ::zu::fontchooser::Hide --
#   Takes the dialog down (nothing when it is not up).
proc ::zu::fontchooser::Hide {} {
    variable visible
    set w [Window]
    if {!$visible} {
        catch {destroy $w}
        return
    }
    set visible 0
    if {[winfo exists $w]} {
        bind $w <Destroy> {}
        set ours [::zu::dialog::HasFocus $w]
        destroy $w
        # The keyboard goes back to where it was when the dialog came up.
        variable oldFocus
        if {$ours && $oldFocus ne "" && [winfo exists $oldFocus]} {
            catch {focus -force $oldFocus}
        }
    }
    Notify <<ZuFontchooserVisibility>>
}

# ::zu::fontchooser::Destroyed --
#   The dialog was destroyed some other way (its parent went, a script):
#   it counts as hidden.
proc ::zu::fontchooser::Destroyed {window} {
    variable visible
    if {$window ne [Window] || !$visible} return
    set visible 0
    Notify <<ZuFontchooserVisibility>>
}

# ::zu::fontchooser::Notify --
#   Sends a virtual event to the parent, when it is still there.
proc ::zu::fontchooser::Notify {event} {
    variable options
    if {[winfo exists $options(-parent)]} {
        event generate $options(-parent) $event
    }
}
