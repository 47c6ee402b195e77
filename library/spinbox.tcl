# spinbox.tcl -- the class bindings of spinboxes: those of the entry for
# the text (entry.tcl), plus the arrow buttons, which show pressed and step
# the value, repeating after -repeatdelay every -repeatinterval while held;
# the Up and Down keys and the mouse wheel step too.

namespace eval ::zu::spinbox {
    # Priv: afterId (the auto-repeat), element (the button held).
    variable Priv
    array set Priv {afterId {} element none}
}

# ::zu::spinbox::Press --
#   Button 1: on an arrow it presses that button and steps; elsewhere it
#   acts as in an entry.
proc ::zu::spinbox::Press {w x y} {
    variable Priv
    if {[$w cget -state] eq "disabled"} {
        return
    }
    set element [$w identify $x $y]
    if {$element ni {buttonup buttondown}} {
        ::zu::entry::Button1 $w $x
        return
    }
    focus $w
    set Priv(element) $element
    $w selection element $element
    Repeat $w $element [$w cget -repeatdelay]
}

# ::zu::spinbox::Repeat --
#   Steps once, then again after ms while the button stays held.
proc ::zu::spinbox::Repeat {w element ms} {
    variable Priv
    set Priv(afterId) {}
    if {![winfo exists $w] || $Priv(element) ne $element} {
        return
    }
    $w invoke $element
    if {[winfo exists $w] && $ms > 0} {
        set Priv(afterId) [after $ms [list ::zu::spinbox::Repeat $w $element \
            [$w cget -repeatinterval]]]
    }
}

# ::zu::spinbox::Release --
#   The held button comes up and stops repeating.
proc ::zu::spinbox::Release {w} {
    variable Priv
    after cancel $Priv(afterId)
    set Priv(afterId) {}
    ::zu::entry::CancelRepeat
    if {$Priv(element) ne "none"} {
        set Priv(element) none
        if {[winfo exists $w]} {
            $w selection element none
        }
    }
}

# ::zu::spinbox::Step --
#   One step up (dir 1) or down (-1), from the keyboard or the wheel.
proc ::zu::spinbox::Step {w dir} {
    if {[$w cget -state] eq "disabled"} {
        return
    }
    $w invoke [expr {$dir > 0 ? "buttonup" : "buttondown"}]
}

if {[llength [info commands ::bind]]} {
    ::zu::entry::Bind Spinbox
    bind Spinbox <Button-1> {::zu::spinbox::Press %W %x %y}
    bind Spinbox <ButtonRelease-1> {::zu::spinbox::Release %W}
    bind Spinbox <B1-Leave> {
        if {$::zu::spinbox::Priv(element) ne "none"} {
            ::zu::spinbox::Release %W
        } else {
            set ::zu::entry::Priv(x) %x
            ::zu::entry::CancelRepeat
            ::zu::entry::AutoScan %W
        }
    }
    bind Spinbox <B1-Motion> {
        if {$::zu::spinbox::Priv(element) eq "none"} {
            set ::zu::entry::Priv(x) %x
            ::zu::entry::MouseSelect %W %x
        }
    }
    # Quick clicks on an arrow are steps, not word or line selections.
    foreach {click mode} {Double word Triple line} {
        bind Spinbox <$click-Button-1> [string map [list MODE $mode] {
            if {[%W identify %x %y] in {buttonup buttondown}} {
                ::zu::spinbox::Press %W %x %y
            } else {
                ::zu::entry::MultiClick %W %x MODE
            }
        }]
    }
    bind Spinbox <Up> {::zu::spinbox::Step %W 1}
    bind Spinbox <Down> {::zu::spinbox::Step %W -1}
    bind Spinbox <Button-4> {::zu::spinbox::Step %W 1}
    bind Spinbox <Button-5> {::zu::spinbox::Step %W -1}
    catch {bind Spinbox <MouseWheel> {::zu::spinbox::Step %W [expr {%D > 0 ? 1 : -1}]}}
}
