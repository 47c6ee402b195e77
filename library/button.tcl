# button.tcl -- class bindings of buttons, check buttons and radio buttons,
# and the Alt+letter activation of widgets with an underlined character.
#
# The pointer over a button shows its active colours and -overrelief.
# Mouse button 1 arms it: a button sinks while the pointer stays in it and
# rises when dragged out; releasing over it invokes it, releasing elsewhere
# does nothing. A button with a -repeatdelay invokes itself while held,
# every -repeatinterval. The space bar presses a focused button. A
# disabled widget ignores all of it.

namespace eval ::zu::button {
    # The widget the pointer is in, the one armed by button 1, and the
    # relief each touched widget had before the bindings changed it.
    variable window ""
    variable armed ""
    variable relief
    array set relief {}
    # The repeat timer of an armed button, and whether it has fired.
    variable repeatTimer ""
    variable repeated 0
}

# ::zu::button::Disabled --
#   True when the widget ignores the pointer and the keyboard.
proc ::zu::button::Disabled {w} {
    expr {![winfo exists $w] || [$w cget -state] eq "disabled"}
}

# ::zu::button::SetRelief --
#   Shows a relief, remembering the one the widget had first.
proc ::zu::button::SetRelief {w look} {
    variable relief
    if {![info exists relief($w)]} {
        set relief($w) [$w cget -relief]
    }
    $w configure -relief $look
}

# ::zu::button::RestoreRelief --
#   Puts back the relief the widget had before the bindings touched it.
proc ::zu::button::RestoreRelief {w} {
    variable relief
    if {[info exists relief($w)]} {
        if {[winfo exists $w]} {
            $w configure -relief $relief($w)
        }
        unset relief($w)
    }
}

# ::zu::button::Sinks --
#   Only plain buttons sink when pressed: check and radio buttons show
#   their state through their indicator or their relief instead.
proc ::zu::button::Sinks {w} {
    expr {[winfo class $w] eq "Button"}
}

# ::zu::button::Look --
#   The relief for a widget the pointer is in: sunken while armed,
#   -overrelief if it has one; otherwise its own.
proc ::zu::button::Look {w} {
    variable armed
    if {$armed eq $w && [Sinks $w]} {
        SetRelief $w sunken
    } elseif {[$w cget -overrelief] ne ""} {
        SetRelief $w [$w cget -overrelief]
    } else {
        RestoreRelief $w
    }
}

proc ::zu::button::Enter {w} {
    variable window $w
    if {[Disabled $w]} return
    $w configure -state active
    Look $w
}

proc ::zu::button::Leave {w} {
    variable window ""
    if {[Disabled $w]} return
    $w configure -state normal
    RestoreRelief $w
}

proc ::zu::button::Down {w} {
    variable armed
    variable window
    variable repeatTimer
    variable repeated
    if {[Disabled $w]} return
    set armed $w
    set window $w
    $w configure -state active
    Look $w
    after cancel $repeatTimer
    set repeated 0
    if {[winfo class $w] eq "Button" && [$w cget -repeatdelay] > 0} {
        set repeatTimer [after [$w cget -repeatdelay] [list ::zu::button::Repeat $w]]
    }
}

proc ::zu::button::Up {w} {
    variable armed
    variable window
    variable repeatTimer
    variable repeated
    if {$armed ne $w} return
    set armed ""
    after cancel $repeatTimer
    set repeatTimer ""
    if {[Disabled $w] || $window ne $w} {
        RestoreRelief $w
        return
    }
    Look $w
    # A held button has done its invoking already.
    if {!$repeated} {
        uplevel #0 [list $w invoke]
    }
}

# ::zu::button::Repeat --
#   The repeat timer of a held button: invokes it while the pointer is in
#   it, and keeps running (without invoking) while it is dragged out.
proc ::zu::button::Repeat {w} {
    variable armed
    variable window
    variable repeatTimer ""
    variable repeated
    if {$armed ne $w || [Disabled $w]} return
    set interval [$w cget -repeatinterval]
    if {$interval > 0} {
        set repeatTimer [after $interval [list ::zu::button::Repeat $w]]
    }
    if {$window eq $w} {
        set repeated 1
        uplevel #0 [list $w invoke]
    }
}

# ::zu::button::Press --
#   The keyboard's press: a button shows itself pressed for a moment, then
#   invokes; check and radio buttons toggle or select.
proc ::zu::button::Press {w} {
    if {[Disabled $w]} return
    if {[Sinks $w]} {
        set state [$w cget -state]
        $w configure -state active
        SetRelief $w sunken
        update idletasks
        after 100
        if {![winfo exists $w]} return
        $w configure -state $state
        RestoreRelief $w
    }
    uplevel #0 [list $w invoke]
}

foreach class {Button Checkbutton Radiobutton} {
    bind $class <Enter> {::zu::button::Enter %W}
    bind $class <Leave> {::zu::button::Leave %W}
    bind $class <ButtonPress-1> {::zu::button::Down %W}
    bind $class <ButtonRelease-1> {::zu::button::Up %W}
    bind $class <Key-space> {::zu::button::Press %W}
}
unset class

# ------------------------------------------------------------------
# Alt+letter.
# ------------------------------------------------------------------

# ::zu::UnderlinedChar --
#   The lower-case character a widget underlines, if it is one that can be
#   activated now (viewable, not disabled); else "".
proc ::zu::UnderlinedChar {w} {
    if {[catch {$w cget -underline} index] || ![string is integer -strict $index]
            || $index < 0} {
        return ""
    }
    if {[catch {$w cget -text} text] || ![winfo viewable $w]} {
        return ""
    }
    if {![catch {$w cget -state} state] && $state eq "disabled"} {
        return ""
    }
    string tolower [string index $text $index]
}

# ::zu::AltTarget --
#   Where Alt+letter takes the focus for a widget: a label hands it on to
#   the next widget that takes it; others take it themselves.
proc ::zu::AltTarget {w} {
    if {[winfo class $w] eq "Label"} {
        return [zu_focusNext $w]
    }
    return $w
}

# ::zu::AltActivate --
#   Alt+letter reached one widget: a button invokes (showing the press),
#   a check or radio button toggles or selects, a menubutton posts its
#   menu, a label hands the focus on.
proc ::zu::AltActivate {w} {
    switch -- [winfo class $w] {
        Button - Checkbutton - Radiobutton { ::zu::button::Press $w }
        Menubutton { ::zu::MbPost $w }
        default { ::zu::TabToWindow [AltTarget $w] }
    }
}

# ::zu::AltKey --
#   Alt+letter in a toplevel activates the widget whose underlined
#   character is that letter (either case). When several share it, each
#   press moves the focus to the next of them instead.
proc ::zu::AltKey {w char} {
    if {[string length $char] != 1 || ![string is graph $char] || ![winfo exists $w]} {
        return
    }
    set char [string tolower $char]
    set matches {}
    foreach c [TraversalOrder [winfo toplevel $w]] {
        if {[UnderlinedChar $c] eq $char} {
            lappend matches $c
        }
    }
    switch -- [llength $matches] {
        0 { return }
        1 { AltActivate [lindex $matches 0] }
        default {
            set targets {}
            foreach c $matches {
                lappend targets [AltTarget $c]
            }
            set i [lsearch -exact $targets [focus]]
            TabToWindow [lindex $targets [expr {($i + 1) % [llength $targets]}]]
        }
    }
}

bind all <Alt-Key> {::zu::AltKey %W %A}
