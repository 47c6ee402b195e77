# treeinput.tcl -- the treeview used with the real mouse and keyboard
# (xdotool): selecting by clicks with and without Control and Shift,
# opening items by their indicator, by a double click and by keys, moving
# the focus with the arrows, Home, End and Next, clicking a heading,
# dragging a column edge and the mouse wheel. Sourced by the test files
# that run it with and without a window manager.

zutest::loadExtension

proc settle {} {
    update
    after 60
    update
}

# The screen position of a point of a window.
proc at {w dx dy} {
    list [expr {[winfo rootx $w] + $dx}] [expr {[winfo rooty $w] + $dy}]
}

proc mouse {args} {
    exec xdotool {*}$args
    settle
}

proc keys {args} {
    exec xdotool key --delay 20 {*}$args
    settle
}

# A point inside an item's row, dx pixels from the row's left.
proc rowAt {t item {dx 60}} {
    lassign [$t bbox $item] x y w h
    at $t [expr {$x + $dx}] [expr {$y + $h / 2}]
}

# The indicator of an item: just right of its indentation.
proc indicatorAt {t item} {
    lassign [$t bbox $item #0] x y w h
    set depth 0
    for {set p [$t parent $item]} {$p ne ""} {set p [$t parent $p]} { incr depth }
    at $t [expr {$x + 20 * $depth + 8}] [expr {$y + $h / 2}]
}

# One top-level for all the tests, made (and activated) once.
wm withdraw .
toplevel .top
wm geometry .top 420x320+0+0
update
if {[info exists ::withWM]} { zutest::activate [zutest::wrapper .top] }

proc tree {} {
    szu::treeview .top.t -columns {size} -height 12
    set t .top.t
    pack $t -fill both -expand 1
    $t heading #0 -text Name -command {lappend ::events heading0}
    $t heading size -text Size
    foreach top {a b c d} {
        $t insert {} end -id $top -text "Item $top"
        foreach k {1 2 3} { $t insert $top end -id $top$k -text "Item $top$k" -values $k }
    }
    for {set i 0} {$i < 30} {incr i} { $t insert {} end -id z$i -text "Row $i" }
    set ::events {}
    bind $t <<TreeviewSelect>> {lappend ::events select}
    bind $t <<TreeviewOpen>> {lappend ::events [list open [%W focus]]}
    bind $t <<TreeviewClose>> {lappend ::events [list close [%W focus]]}
    settle
    focus -force $t
    settle
    return $t
}

test treeinput-1 {clicks select; Control toggles; Shift extends from the anchor} -setup {
    set t [tree]
} -body {
    mouse mousemove {*}[rowAt $t b] click 1
    set r [list [$t selection] [$t focus] [focus]]
    mouse mousemove {*}[rowAt $t d] keydown ctrl click 1 keyup ctrl
    lappend r [$t selection]
    mouse mousemove {*}[rowAt $t b] keydown ctrl click 1 keyup ctrl
    lappend r [$t selection]
    mouse mousemove {*}[rowAt $t a] click 1
    mouse mousemove {*}[rowAt $t c] keydown shift click 1 keyup shift
    lappend r [$t selection] [lsort -unique $::events]
} -cleanup {
    destroy .top.t
} -result {b b .top.t {b d} d {a b c} select}

test treeinput-2 {the indicator and a double click open and close an item} -setup {
    set t [tree]
} -body {
    mouse mousemove {*}[indicatorAt $t b] click 1
    set r [list [$t item b -open] [llength [$t bbox b1]] [$t selection]]
    mouse mousemove {*}[rowAt $t b] click --repeat 2 --delay 80 1
    lappend r [$t item b -open] $::events
} -cleanup {
    destroy .top.t
} -result {1 4 {} 0 {{open b} {close b} select}}

test treeinput-3 {arrows, Right and Left, Home, End and Next move the focus} -setup {
    set t [tree]
    $t focus a
    $t selection set a
    settle
} -body {
    set r {}
    keys Down
    lappend r [$t focus] [$t selection]
    keys Right
    lappend r [$t item b -open] [$t focus]
    keys Right
    lappend r [$t focus] [$t selection]
    keys Down Down
    lappend r [$t focus]
    keys Left
    lappend r [$t focus]
    keys Left
    lappend r [$t item b -open] [$t focus]
    keys shift+Down shift+Down
    lappend r [$t selection]
    keys End
    lappend r [$t focus] [expr {[$t bbox z29] ne ""}]
    keys Home
    lappend r [$t focus] [lindex [$t yview] 0]
    keys Next
    lappend r [expr {[$t index [$t focus]] > 5}] [expr {[lindex [$t yview] 0] > 0}]
    keys Return
    keys space
    lappend r [expr {[$t focus] in [$t selection]}]
} -cleanup {
    destroy .top.t
} -result {b b 1 b b1 b1 b3 b 0 b {b c d} z29 1 a 0.0 1 1 0}

test treeinput-4 {a heading click runs its command, a press that moves away does not} -setup {
    set t [tree]
} -body {
    mouse mousemove {*}[at $t 60 8] mousedown 1
    set r [list [$t heading #0 state]]
    mouse mouseup 1
    lappend r $::events [$t heading #0 state]
    set ::events {}
    mouse mousemove {*}[at $t 60 8] mousedown 1
    mouse mousemove {*}[at $t 300 8]
    lappend r [$t heading #0 state]
    mouse mouseup 1
    lappend r $::events
} -cleanup {
    destroy .top.t
} -result {{active pressed} heading0 active {} {}}

test treeinput-5 {dragging the edge between two headings resizes the column} -setup {
    set t [tree]
    $t column #0 -stretch 0
} -body {
    set w [$t column #0 -width]
    set edge [expr {[lindex [$t bbox a #0] 0] + $w}]
    mouse mousemove {*}[at $t $edge 8]
    set r [list [$t identify region $edge 8] [$t cget -cursor]]
    mouse mousedown 1
    mouse mousemove {*}[at $t [expr {$edge - 60}] 8]
    mouse mouseup 1
    lappend r [expr {$w - [$t column #0 -width]}]
    mouse mousemove {*}[at $t 60 100]
    lappend r [$t cget -cursor]
} -cleanup {
    destroy .top.t
} -result {separator sb_h_double_arrow 60 {}}

test treeinput-6 {the wheel scrolls the rows} -setup {
    set t [tree]
} -body {
    mouse mousemove {*}[rowAt $t c] click 5
    set r [list [expr {[lindex [$t yview] 0] > 0}]]
    mouse click 4
    lappend r [lindex [$t yview] 0]
} -cleanup {
    destroy .top.t
} -result {1 0.0}
