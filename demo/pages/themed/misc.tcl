# misc.tcl -- the demo section of the themed notebook, panedwindow,
# progress bars, scales, scrollbars, separators and the size grip.

namespace eval ::demo::themed::misc {
    variable level 40
}

proc ::demo::themed::section::misc {parent} {
    set p $parent

    # A notebook of three pages, one disabled, with keyboard traversal.
    szu::notebook $p.nb
    foreach {name text} {one "First" two "Second" three "Disabled"} {
        szu::frame $p.nb.$name -padding 6
        $p.nb add $p.nb.$name -text $text -underline 0
    }
    $p.nb tab 2 -state disabled
    szu::label $p.nb.one.l -text "Ctrl+Tab and Alt+letter\nswitch the pages" -justify left
    pack $p.nb.one.l -anchor w
    szu::checkbutton $p.nb.two.c -text "An option on page two"
    pack $p.nb.two.c -anchor w
    szu::notebook::enableTraversal $p.nb

    # Scales and progress bars on one variable; an indeterminate bar that
    # runs while its button says so.
    szu::labelframe $p.ranges -text "Scale and progress" -padding 6
    szu::scale $p.ranges.s -from 0 -to 100 -length 200 -variable ::demo::themed::misc::level
    szu::scale $p.ranges.v -orient vertical -from 100 -to 0 -length 90 \
        -variable ::demo::themed::misc::level
    szu::progressbar $p.ranges.p -length 200 -variable ::demo::themed::misc::level
    szu::progressbar $p.ranges.busy -length 200 -mode indeterminate
    szu::button $p.ranges.go -text Stop -command [list ::demo::themed::misc::toggle $p.ranges]
    grid $p.ranges.s $p.ranges.v -sticky w -pady 2
    grid $p.ranges.p ^ -sticky w -pady 2
    grid $p.ranges.busy ^ -sticky w -pady 2
    grid $p.ranges.go ^ -sticky w -pady 2
    $p.ranges.busy start 30

    # A list with themed scrollbars.
    szu::frame $p.list
    listbox $p.list.lb -height 6 -width 24 -yscrollcommand [list $p.list.y set] \
        -xscrollcommand [list $p.list.x set]
    for {set i 1} {$i <= 60} {incr i} {
        $p.list.lb insert end "Line $i of a list that is rather wide"
    }
    szu::scrollbar $p.list.y -command [list $p.list.lb yview]
    szu::scrollbar $p.list.x -orient horizontal -command [list $p.list.lb xview]
    grid $p.list.lb $p.list.y -sticky nsew
    grid $p.list.x -sticky ew

    # Panes within panes.
    szu::panedwindow $p.pw -orient horizontal -width 300 -height 90
    szu::label $p.pw.left -text "Drag the sash" -anchor center -background #eadcdc
    szu::panedwindow $p.pw.right -orient vertical
    szu::label $p.pw.right.top -text "Top" -anchor center -background #dceadc
    szu::label $p.pw.right.bottom -text "Bottom" -anchor center -background #dcdcea
    $p.pw.right add $p.pw.right.top -weight 1
    $p.pw.right add $p.pw.right.bottom -weight 1
    $p.pw add $p.pw.left -weight 1
    $p.pw add $p.pw.right -weight 1

    szu::separator $p.sep
    szu::sizegrip $p.grip

    grid $p.nb $p.ranges -sticky nw -padx 4 -pady 4
    grid $p.list $p.pw -sticky nw -padx 4 -pady 4
    grid $p.sep - -sticky ew -pady 4
    grid $p.grip - -sticky se
    grid columnconfigure $p 1 -weight 1
    grid rowconfigure $p 1 -weight 1
}

# ::demo::themed::misc::toggle --
#   Starts or stops the indeterminate bar.
proc ::demo::themed::misc::toggle {f} {
    if {[$f.go cget -text] eq "Run"} {
        $f.busy start 30
        $f.go configure -text Stop
    } else {
        $f.busy stop
        $f.go configure -text Run
    }
}
