# miscinput.tcl -- the themed notebook, panedwindow, scrollbar and scale
# driven by real input (xdotool): clicking and keying through tabs,
# dragging sashes, thumbs and sliders, arrows, troughs and the wheel.
# Sourced by miscinput.test (no window manager) and miscinput-wm.test
# (under openbox), which run the same tests with their own prefix.

zutest::loadExtension
source [file join [file dirname [info script]] .. widgets pointer.tcl]

proc settleAll {} {
    update idletasks
    update
    after 30
    update
}

# The centre of tab i of a notebook, found through identify.
proc tabCentre {nb i} {
    set xs {}
    for {set y 2} {$y < 40 && ![llength $xs]} {incr y 2} {
        for {set x 0} {$x < [winfo width $nb]} {incr x} {
            if {[$nb identify tab $x $y] eq $i} { lappend xs $x }
        }
        set row $y
    }
    list [expr {([lindex $xs 0] + [lindex $xs end]) / 2}] $row
}

proc notebookOf3 {} {
    szu::notebook .nb
    foreach {i text under} {0 Alpha 0 1 Beta 0 2 Gamma 2} {
        szu::frame .nb.f$i -width 160 -height 60
        .nb add .nb.f$i -text $text -underline $under
    }
    szu::button .other -text other
    pack .nb .other -side top -padx 10 -pady 10
    settleAll
}

proc miscInputTests {prefix} {
    test $prefix-tab-1 {clicking a tab selects it and gives the notebook the focus} -setup {
        notebookOf3
        focus -force .other
        settleAll
    } -body {
        click .nb {*}[tabCentre .nb 2]
        settleAll
        set r [list [.nb index current] [focus]]
        click .nb {*}[tabCentre .nb 1]
        lappend r [.nb index current]
        .nb tab 0 -state disabled
        click .nb {*}[tabCentre .nb 0]
        lappend r [.nb index current]
    } -cleanup {
        destroy .nb .other
    } -result {2 .nb 1 1}

    test $prefix-tab-2 {Left and Right step through the tabs, round the ends, past disabled ones} -setup {
        notebookOf3
        focus -force .nb
        settleAll
    } -body {
        key Right
        set r [list [.nb index current]]
        .nb tab 2 -state disabled
        key Right
        lappend r [.nb index current]
        key Left
        lappend r [.nb index current]
    } -cleanup {
        destroy .nb .other
    } -result {1 0 1}

    test $prefix-tab-3 {with traversal, Control-Tab and Alt with the letter work from anywhere} -setup {
        notebookOf3
        szu::notebook::enableTraversal .nb
        focus -force .other
        settleAll
    } -body {
        key ctrl+Tab
        set r [list [.nb index current] [focus]]
        key ctrl+shift+Tab
        key ctrl+shift+Tab
        lappend r [.nb index current]
        key alt+b
        lappend r [.nb index current]
        key alt+m
        lappend r [.nb index current]
    } -cleanup {
        destroy .nb .other
    } -result {1 .other 2 1 2}

    test $prefix-tab-4 {the tab under the pointer is drawn active, and back when it leaves} -setup {
        notebookOf3
        settleAll
    } -body {
        lassign [tabCentre .nb 1] x y
        # A point of tabs 1 and 2 beside their text: 3 pixels in from the left.
        set left {}
        foreach i {1 2} {
            for {set px 0} {[.nb identify tab $px 12] ne $i} {incr px} {}
            lappend left [expr {$px + 3}]
        }
        lassign $left x x2
        set before [list [zutest::pixel .nb $x 12] [zutest::pixel .nb $x2 12]]
        move .nb $x 12
        settleAll
        set hovered [zutest::pixel .nb $x 12]
        move .other 5 5
        settleAll
        list [expr {[lindex $before 0] eq [lindex $before 1]}] \
            [expr {$hovered ne [lindex $before 0]}] \
            [expr {[zutest::pixel .nb $x 12] eq [lindex $before 0]}]
    } -cleanup {
        destroy .nb .other
    } -result {1 1 1}

    test $prefix-sash-1 {dragging a sash moves it by as far as the pointer went} -setup {
        szu::panedwindow .pw -orient horizontal -width 300 -height 100
        szu::frame .pw.a -width 100
        szu::frame .pw.b -width 100
        .pw add .pw.a
        .pw add .pw.b
        pack .pw
        settleAll
    } -body {
        set s [.pw sashpos 0]
        drag .pw [expr {$s + 2}] 50 [expr {$s + 62}] 50
        set r [list [expr {[.pw sashpos 0] - $s}] [winfo width .pw.a]]
        drag .pw [expr {[.pw sashpos 0] + 2}] 50 -50 50
        lappend r [.pw sashpos 0] [winfo ismapped .pw.a]
    } -cleanup {
        destroy .pw
    } -result {60 160 0 0}

    test $prefix-sash-2 {a vertical panedwindow's sash drags up and down} -setup {
        szu::panedwindow .pw -width 200 -height 200
        szu::frame .pw.a -height 80
        szu::frame .pw.b -height 80
        .pw add .pw.a
        .pw add .pw.b
        pack .pw
        settleAll
    } -body {
        set s [.pw sashpos 0]
        drag .pw 100 [expr {$s + 2}] 100 [expr {$s - 28}]
        set r [list [expr {$s - [.pw sashpos 0]}] [.pw cget -cursor]]
        drag .pw 100 [expr {[.pw sashpos 0] + 1}] 100 400
        lappend r [.pw sashpos 0] [winfo ismapped .pw.b]
    } -cleanup {
        destroy .pw
    } -result {30 {} 195 0}

    test $prefix-scrollbar-1 {arrows, trough and thumb of a scrollbar scroll a listbox} -setup {
        listbox .lb -height 10 -yscrollcommand {.sb set}
        for {set i 0} {$i < 200} {incr i} { .lb insert end "line $i" }
        szu::scrollbar .sb -command {.lb yview}
        pack .sb -side right -fill y
        pack .lb -side left
        settleAll
    } -body {
        set mid [expr {[winfo width .sb] / 2}]
        set h [winfo height .sb]
        click .sb $mid [expr {$h - 3}]
        set r [list [.lb nearest 0]]
        click .sb $mid 3
        lappend r [.lb nearest 0]
        click .sb $mid [expr {$h - 20}]
        lappend r [expr {[.lb nearest 0] >= 8}]
        .lb yview moveto 0
        settleAll
        # Drag the thumb by a quarter of the track: a quarter of the rest.
        lassign [.sb get] first last
        set y [expr {int(20 + ($last - $first) * ($h - 40) / 2)}]
        set at [.sb identify $mid $y]
        drag .sb $mid $y $mid [expr {$y + ($h - 30) / 4}]
        set top [.lb nearest 0]
        lappend r $at [expr {$top > 35 && $top < 60}]
    } -cleanup {
        destroy .lb .sb
    } -result {1 0 1 thumb 1}

    test $prefix-scrollbar-2 {the wheel scrolls a horizontal scrollbar's widget too} -setup {
        entry .e -width 10 -xscrollcommand {.sb set}
        .e insert 0 [string repeat "0123456789" 20]
        .e xview moveto 0
        szu::scrollbar .sb -orient horizontal -command {.e xview}
        pack .e .sb -side top -fill x
        settleAll
    } -body {
        move .sb 30 [expr {[winfo height .sb] / 2}]
        exec xdotool click 5
        settleAll
        set a [.e index @0]
        exec xdotool click 4
        settleAll
        list [expr {$a > 0}] [.e index @0]
    } -cleanup {
        destroy .e .sb
    } -result {1 0}

    test $prefix-scale-1 {dragging the slider, pressing in the trough and keys move a scale} -setup {
        set ::sv 0
        szu::scale .s -from 0 -to 100 -length 210 -variable ::sv
        pack .s
        settleAll
    } -body {
        lassign [.s coords] x y
        drag .s $x $y [expr {$x + 50}] $y
        set r [list [expr {round($::sv)}]]
        lassign [.s coords] x y
        click .s [expr {[winfo width .s] - 4}] $y
        lappend r [expr {round($::sv)}] [focus]
        key Right
        lappend r [expr {round($::sv)}]
        key End
        lappend r [expr {round($::sv)}]
        key ctrl+Left
        lappend r [expr {round($::sv)}]
    } -cleanup {
        destroy .s
        unset -nocomplain ::sv
    } -result {28 38 .s 39 100 90}

    test $prefix-scale-2 {a disabled scale does not move} -setup {
        szu::scale .s -from 0 -to 100 -state disabled
        pack .s
        settleAll
    } -body {
        lassign [.s coords] x y
        drag .s $x $y [expr {$x + 40}] $y
        .s get
    } -cleanup {
        destroy .s
    } -result 0.0
}
