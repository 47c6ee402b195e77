# spinbox.tcl -- class bindings of the themed spinbox: the entry's for the
# text, and the arrows: a press on one steps once and, held, again after
# 400 ms and then every 100 ms; Up and Down and the mouse wheel step too.
# Every step goes through <<Increment>> or <<Decrement>>, so that an
# application can bind those to step its own way; the class bindings of
# those events step the value (the spinbox's "invoke") and select it.

namespace eval ::szu::spinbox {
    # Priv: afterId (the auto-repeat), held (the event the held arrow
    # repeats, or "").
    variable Priv
    array set Priv {afterId {} held {}}
    variable repeatDelay 400
    variable repeatInterval 100
}

# szu::spinbox::Spin --
#   One step (dir 1 up, -1 down), then the whole text is selected.
proc ::szu::spinbox::Spin {w dir} {
    if {![winfo exists $w] || [$w instate disabled]} {
        return
    }
    $w invoke [expr {$dir > 0 ? "buttonup" : "buttondown"}]
    if {[winfo exists $w]} {
        $w icursor end
        $w selection range 0 end
    }
}

# szu::spinbox::Press --
#   Button 1: on an arrow it steps and starts repeating; elsewhere it acts
#   as in an entry.
proc ::szu::spinbox::Press {w x y} {
    variable Priv
    variable repeatDelay
    if {[$w instate disabled]} {
        return
    }
    switch -glob -- [$w identify $x $y] {
        *uparrow { set event <<Increment>> }
        *downarrow { set event <<Decrement>> }
        default {
            ::zu::entry::Button1 $w $x
            return
        }
    }
    focus $w
    set Priv(held) $event
    # The held arrow is drawn pressed ("user1" names the up arrow,
    # "user2" the down one).
    $w state [list pressed [expr {$event eq "<<Increment>>" ? "user1" : "user2"}]]
    Repeat $w $event $repeatDelay
}

# szu::spinbox::Repeat --
#   Sends the held arrow's event, again after ms while it stays held.
proc ::szu::spinbox::Repeat {w event ms} {
    variable Priv
    variable repeatInterval
    set Priv(afterId) {}
    if {![winfo exists $w] || $Priv(held) ne $event} {
        return
    }
    event generate $w $event
    if {[winfo exists $w]} {
        set Priv(afterId) [after $ms [list ::szu::spinbox::Repeat $w $event $repeatInterval]]
    }
}

# szu::spinbox::Release --
#   The held arrow comes up and stops repeating.
proc ::szu::spinbox::Release {w} {
    variable Priv
    after cancel $Priv(afterId)
    set Priv(afterId) {}
    set Priv(held) {}
    if {[winfo exists $w]} {
        $w state {!pressed !user1 !user2}
    }
    ::zu::entry::CancelRepeat
}

if {[llength [info commands ::bind]]} {
    ::zu::entry::Bind SSpinbox 1
    bind SSpinbox <Button-1> {::szu::spinbox::Press %W %x %y}
    bind SSpinbox <ButtonRelease-1> {::szu::spinbox::Release %W}
    bind SSpinbox <B1-Leave> {
        if {$::szu::spinbox::Priv(held) ne ""} {
            ::szu::spinbox::Release %W
        } else {
            set ::zu::entry::Priv(x) %x
            ::zu::entry::CancelRepeat
            ::zu::entry::AutoScan %W
        }
    }
    bind SSpinbox <B1-Motion> {
        if {$::szu::spinbox::Priv(held) eq ""} {
            set ::zu::entry::Priv(x) %x
            ::zu::entry::MouseSelect %W %x
        }
    }
    # Quick clicks on an arrow are steps, not word or line selections.
    foreach {click mode} {Double word Triple line} {
        bind SSpinbox <$click-Button-1> [string map [list MODE $mode] {
            if {[string match *arrow [%W identify %x %y]]} {
                ::szu::spinbox::Press %W %x %y
            } else {
                ::zu::entry::MultiClick %W %x MODE
            }
        }]
    }
    bind SSpinbox <Up> {event generate %W <<Increment>>}
    bind SSpinbox <Down> {event generate %W <<Decrement>>}
    bind SSpinbox <Button-4> {event generate %W <<Increment>>}
    bind SSpinbox <Button-5> {event generate %W <<Decrement>>}
    catch {bind SSpinbox <MouseWheel> {
        event generate %W [expr {%D > 0 ? "<<Increment>>" : "<<Decrement>>"}]
    }}
    bind SSpinbox <<Increment>> {::szu::spinbox::Spin %W 1}
    bind SSpinbox <<Decrement>> {::szu::spinbox::Spin %W -1}
}
