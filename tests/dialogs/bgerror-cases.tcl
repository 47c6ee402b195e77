# bgerror-cases.tcl -- the background error report driven by the mouse and
# the keyboard; sourced by bgerror.test (no window manager) and
# bgerror-wm.test (under one).

source [file join [file dirname [info script]] drive.tcl]
# The harness sends background errors to standard error; these tests are
# about the toolkit's own report.
source [file join $::zu_library bgerror.tcl]

wm geometry . 300x200+100+100
update
focus -force .
zutest::settle 200

set be .__zu_bgerror

# burst --
#   Makes count background errors from after scripts, answers the reports
#   in turn with the steps (a list of step lists: the first for the first
#   report, and so on, the last one used for the rest), and returns the
#   numbers of the errors reported, in order.
#
#   Tcl reports a burst from one idle callback that calls bgerror for each
#   error in turn; the "after idle" queued behind the errors therefore sets
#   ::done only once that callback has started, and the vwait returns only
#   once it has finished.
proc burst {count stepLists} {
    set errors {}
    for {set i 1} {$i <= $count} {incr i} {
        lappend errors [list error "failure $i"]
    }
    answer $errors $stepLists
}

# answer --
#   Runs each of the scripts from an "after 0" (each fails), answers the
#   reports with the steps as burst does, and returns the numbers reported.
proc answer {scripts stepLists} {
    set ::reported {}
    set ::stepLists $stepLists
    set ::watching 1
    set ::lastReport ""
    foreach script $scripts {
        after 0 $script
    }
    set ::done 0
    after 0 {after idle {after 0 {set ::done 1}}}
    after 30 watchReport
    vwait ::done
    set ::watching 0
    return $::reported
}

# watchReport --
#   Waits for the next report to come up (a new window: each report is one),
#   notes its error and plays its steps on it.
proc watchReport {} {
    if {!$::watching} return
    if {![winfo exists $::be] || [winfo id $::be] eq $::lastReport} {
        after 30 watchReport
        return
    }
    set ::lastReport [winfo id $::be]
    set number ?
    regexp {failure (\d+)} [$::be.top.msg cget -text] -> number
    lappend ::reported $number
    set n [expr {min([llength $::reported], [llength $::stepLists]) - 1}]
    set ::zutest::dialog::busy ""
    set ::zutest::dialog::steps [list [list wait $::be] {*}[lindex $::stepLists $n]]
    after 20 ::zutest::dialog::Next
    after 30 watchReport
}

test bgerror-1 {each error of a burst is reported in turn; OK, Return and Escape go on} -body {
    burst 3 {{{clickOn $be.buttons.ok}} {{key Return}} {{key Escape}}}
} -result {1 2 3}

test bgerror-2 {Skip Messages drops the rest of the burst; the next burst is reported again} -body {
    set r [burst 4 {{{key Return}} {{clickOn $be.buttons.skip}}}]
    lappend r [burst 2 {{{key alt+s}}}]
} -result {1 2 1}

test bgerror-3 {Details shows the whole trace; the dialog tells the message} -body {
    proc failing {} { error "deep trouble" }
    set ::seen {}
    set steps {
        {lappend ::seen [$be.top.msg cget -text] [winfo ismapped $be.details]}
        {key alt+d}
        {lappend ::seen [winfo ismapped $be.details] [$be.buttons.details cget -text]}
        {lappend ::seen [string match {*deep trouble*procedure "failing"*} [$be.details.text get 1.0 end]]}
        {shot $be bgerror}
        {key alt+d}
        {lappend ::seen [winfo ismapped $be.details]}
        {key Return}
    }
    answer failing [list $steps]
    set ::seen
} -cleanup {rename failing {}} -result {{Error: deep trouble} 0 1 {Details <<} 1 0}

test bgerror-4 {an application's own bgerror replaces the report} -setup {
    rename bgerror zuReport
    proc bgerror {msg} { lappend ::mine $msg }
    set ::mine {}
} -body {
    after 0 {error mine}
    zutest::pause 100
    list $::mine [winfo exists $be]
} -cleanup {
    rename bgerror {}
    rename zuReport bgerror
} -result {mine 0}
