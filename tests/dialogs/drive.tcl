# drive.tcl -- drives modal dialogs with real input. A dialog's procedure
# does not return until the dialog is answered, so the input is sent from
# timer callbacks that run inside its wait. Sourced by the dialog tests.

source [file join [file dirname [file dirname [info script]]] widgets pointer.tcl]

# Whether this run has a window manager (the test file asks for one); a
# script that sources this file outside the test harness has no tests.
if {[info exists ::zutest::file]} {
    testConstraint wm [apply {{} {
        set f [open $::zutest::file]
        set text [read $f]
        close $f
        regexp -line {^# needs: wm} $text
    }}]
}

namespace eval ::zutest::dialog {
    # The steps still to run, and the guard timer that ends a dialog that
    # was never answered (so a failing test fails instead of hanging).
    variable steps {}
    variable guard ""
    variable log {}
    # The step running now (its number), if any.
    variable busy ""
    variable stepId 0
}

# ::zutest::dialog::run --
#   Runs script (which opens a dialog) while the steps are played: each
#   step is a script run at global level once the window of the last
#   "wait" step (initially w) is viewable and holds the grab. A step
#   "wait W" waits for W instead; "pause MS" only waits. Returns the
#   script's result.
proc ::zutest::dialog::run {w stepList script} {
    variable steps [list [list wait $w] {*}$stepList]
    variable guard
    variable log {}
    variable busy ""
    set guard [after 20000 [list ::zutest::dialog::Abandon $w]]
    after 20 ::zutest::dialog::Next
    try {
        uplevel 1 $script
    } finally {
        after cancel $guard
        set steps {}
    }
}

# ::zutest::dialog::Ready --
#   Whether the dialog w is up: viewable and holding the grab.
proc ::zutest::dialog::Ready {w} {
    expr {[winfo exists $w] && [winfo viewable $w] && [grab current $w] eq $w}
}

proc ::zutest::dialog::Next {} {
    variable steps
    variable waitFor
    variable busy
    variable stepId
    if {[llength $steps] == 0} return
    set step [lindex $steps 0]
    set kind ""
    regexp {^\s*(wait|pause)\s+(\S+)\s*$} $step -> kind arg
    switch -- $kind {
        wait {
            # The step before may be blocked in the dialog waited for: it
            # no longer holds the steps back.
            set busy ""
            set waitFor $arg
            if {![Ready $waitFor]} {
                after 30 ::zutest::dialog::Next
                return
            }
            # Let the window manager finish with it too: a window it is
            # still placing moves under the pointer. The steps go on once
            # the window stays where it is for a tenth of a second.
            variable lastPlace
            set place [list $waitFor [winfo rootx $waitFor] [winfo rooty $waitFor]]
            if {![info exists lastPlace] || $lastPlace ne $place} {
                set lastPlace $place
                after 100 ::zutest::dialog::Next
                return
            }
            unset lastPlace
            set steps [lrange $steps 1 end]
            after 20 ::zutest::dialog::Next
            return
        }
        pause {
            set steps [lrange $steps 1 end]
            after $arg ::zutest::dialog::Next
            return
        }
    }
    # A step runs once the one before has returned, or is known to be
    # waiting in a dialog it opened (a "wait" step said so).
    if {$busy ne ""} {
        after 30 ::zutest::dialog::Next
        return
    }
    set steps [lrange $steps 1 end]
    set id [incr stepId]
    set busy $id
    after 80 ::zutest::dialog::Next
    if {[catch {uplevel #0 $step} msg]} {
        variable log
        lappend log "step \"$step\" failed: $msg"
    }
    if {$busy eq $id} {
        set busy ""
    }
}

# ::zutest::dialog::Abandon --
#   The guard: a dialog nobody answered is destroyed.
proc ::zutest::dialog::Abandon {w} {
    variable log
    lappend log "abandoned $w"
    destroy $w
}

# ::zutest::dialog::clickOn --
#   Clicks the middle of a widget with button 1.
proc ::zutest::dialog::clickOn {w} {
    click $w [expr {[winfo width $w] / 2}] [expr {[winfo height $w] / 2}]
}

# ::zutest::dialog::type --
#   Types text into whatever has the keyboard focus.
proc ::zutest::dialog::type {text} {
    exec xdotool type --delay 10 $text
    ::zutest::input::settle
}

# ::zutest::dialog::shot --
#   Writes a screenshot of window w into the build folder's dialog shots
#   (for people to look at; nothing is compared).
proc ::zutest::dialog::shot {w name} {
    if {$::zutest::build eq "" || ![winfo exists $w]} return
    set dir [file join $::zutest::build shots]
    file mkdir $dir
    update
    catch {exec import -window [winfo id [winfo toplevel $w]] [file join $dir $name.png]}
}

namespace eval ::zutest::dialog {
    namespace export run clickOn type shot
}
namespace import ::zutest::dialog::*

# ::zutest::dialog::row --
#   Clicks row i of a listbox (twice for a double click); modifier is held
#   during the click (ctrl, shift).
proc ::zutest::dialog::row {lb i {count 1} {modifier ""}} {
    $lb see $i
    update
    lassign [$lb bbox $i] x y w h
    move $lb [expr {$x + 5}] [expr {$y + $h / 2}]
    if {$modifier ne ""} { exec xdotool keydown $modifier }
    exec xdotool click --repeat $count --delay 60 1
    if {$modifier ne ""} { exec xdotool keyup $modifier }
    ::zutest::input::settle
}

namespace eval ::zutest::dialog {
    namespace export row
}
namespace import ::zutest::dialog::row
