# Scales, scrollbars and panes: two scales on one variable, a long list
# with both scrollbars, and three panes with handles to drag.

if {[info commands panedwindow] ne "" && [info commands scale] ne "" &&
    [info commands scrollbar] ne ""} {
    labelframe .scales -text "Scales, scrollbars and panes" -padx 6 -pady 6
    pack .scales -side top -fill both -expand 1 -padx 8 -pady 8
    panedwindow .scales.pw -showhandle 1 -sashrelief raised -sashwidth 4 -height 170
    pack .scales.pw -fill both -expand 1

    # Two scales on one variable: moving either moves the other.
    frame .scales.pw.values -relief sunken -borderwidth 1
    set ::demo::level 40
    scale .scales.pw.values.h -orient horizontal -from 0 -to 100 -tickinterval 25 \
        -label "Level" -variable ::demo::level -length 160
    scale .scales.pw.values.v -from 100 -to 0 -resolution 0.5 -variable ::demo::level \
        -length 120
    pack .scales.pw.values.h -side top -fill x -padx 4 -pady 2
    pack .scales.pw.values.v -side left -padx 4

    # A long list and both scrollbars; without a listbox, a stand-in view
    # of the same size (a label when there is one) that they scroll.
    frame .scales.pw.list -relief sunken -borderwidth 1
    set f .scales.pw.list
    scrollbar $f.y -command [list $f.l yview]
    scrollbar $f.x -orient horizontal -command [list $f.l xview]
    if {[info commands listbox] ne ""} {
        listbox $f.l -width 24 -height 8 -yscrollcommand [list $f.y set] \
            -xscrollcommand [list $f.x set]
        for {set i 1} {$i <= 1000} {incr i} {
            $f.l insert end "Row $i of a long list that is wider than its window"
        }
    } else {
        namespace eval ::demo::rows { variable top 0 left 0 }
        if {[info commands label] ne ""} {
            label $f.l -width 24 -height 8 -justify left -anchor nw -background white
        } else {
            frame $f.l -width 170 -height 120 -background white
        }
        proc ::demo::rows::show {f} {
            variable top
            variable left
            set text {}
            for {set i $top} {$i < $top + 8} {incr i} {
                lappend text [string range "Row [expr {$i + 1}] of a long list" $left end]
            }
            if {[winfo class $f.l] eq "Label"} { $f.l configure -text [join $text \n] }
            $f.y set [expr {$top / 1000.0}] [expr {($top + 8) / 1000.0}]
            $f.x set [expr {$left / 40.0}] [expr {min(1.0, ($left + 24) / 40.0)}]
        }
        proc ::demo::rows::view {f axis args} {
            variable top
            variable left
            upvar 0 [expr {$axis eq "y" ? "top" : "left"}] pos
            set size [expr {$axis eq "y" ? 1000 : 40}]
            set shown [expr {$axis eq "y" ? 8 : 24}]
            switch -- [lindex $args 0] {
                moveto { set pos [expr {round([lindex $args 1] * $size)}] }
                scroll {
                    set n [lindex $args 1]
                    incr pos [expr {[string match p* [lindex $args 2]] ? $n * ($shown - 1) : $n}]
                }
            }
            set pos [expr {max(0, min($pos, $size - $shown))}]
            show $f
        }
        $f.y configure -command [list ::demo::rows::view $f y]
        $f.x configure -command [list ::demo::rows::view $f x]
        ::demo::rows::show $f
    }
    grid $f.l $f.y -sticky nsew
    grid $f.x -sticky ew
    grid rowconfigure $f 0 -weight 1
    grid columnconfigure $f 0 -weight 1

    frame .scales.pw.notes -relief sunken -borderwidth 1 -background #fff8dc -width 120
    .scales.pw add .scales.pw.values .scales.pw.list .scales.pw.notes -minsize 60
    .scales.pw paneconfigure .scales.pw.notes -stretch always
}
