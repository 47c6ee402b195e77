# button.tcl -- class bindings of the themed buttons, check buttons and
# radio buttons.
#
# Pressing mouse button 1 arms the widget and shows it pressed; leaving it
# with the button down shows it released (and entering again pressed); a
# release invokes it only while the pointer is still over it. Space and
# <<Invoke>> press it briefly and invoke it.

namespace eval ::szu::button {
    # The widget mouse button 1 went down on, if any.
    variable armed ""
}

# szu::button::Press --
#   Button 1 went down on w.
proc ::szu::button::Press {w} {
    variable armed
    if {[$w instate disabled]} {
        return
    }
    set armed $w
    $w state {pressed active}
}

# szu::button::Release --
#   Button 1 came up: invokes w when the press started on it and the
#   pointer is still inside.
proc ::szu::button::Release {w} {
    variable armed
    set was $armed
    set armed ""
    if {$was ne $w || ![winfo exists $w]} {
        return
    }
    if {[$w instate {pressed !disabled}]} {
        $w state !pressed
        uplevel #0 [list $w invoke]
    }
}

# szu::button::Enter, Leave --
#   The pointer crosses w: hover shows it active; with the button held it
#   shows pressed while inside the widget the press started on.
proc ::szu::button::Enter {w} {
    variable armed
    if {[$w instate disabled]} {
        return
    }
    $w state active
    if {$armed eq $w} {
        $w state pressed
    }
}

proc ::szu::button::Leave {w} {
    $w state {!active !pressed}
}

# szu::button::Activate --
#   The keyboard's press: shows w pressed for a moment, then invokes it.
proc ::szu::button::Activate {w} {
    if {![winfo exists $w] || [$w instate disabled]} {
        return
    }
    set undo [$w state pressed]
    update idletasks
    after 100
    if {![winfo exists $w]} {
        return
    }
    $w state $undo
    uplevel #0 [list $w invoke]
}

if {[llength [info commands ::bind]]} {
    foreach class {SButton SCheckbutton SRadiobutton} {
        bind $class <Enter> {szu::button::Enter %W}
        bind $class <Leave> {szu::button::Leave %W}
        bind $class <ButtonPress-1> {szu::button::Press %W}
        bind $class <ButtonRelease-1> {szu::button::Release %W}
        bind $class <Key-space> {szu::button::Activate %W}
        bind $class <<Invoke>> {szu::button::Activate %W}
    }
    unset class
}
