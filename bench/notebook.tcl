# notebook.tcl -- switching the pages of a themed notebook against showing
# the same pages by hand with the packer.
#
# 50 frames of 100 labels each (children of ".", made after the notebook
# and the baseline's frame so that they show above both; the same frames
# serve both ways). Baseline: "pack forget" of the page shown and "pack"
# of the next one into a frame of the notebook's pane size, update after
# each. Notebook: "select" of the next tab, update after each (the tab row
# is redrawn too). Rounds of 50 switches, the two ways taking turns, 20
# rounds each (so that a busy machine slows both alike). Goal: at most 1.5.
#
# Usage: build/drev bench/notebook.tcl ?build-directory? (or bench/run).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest
wm geometry . 700x600+0+0

set pages 50
set widgets 100
set rounds 20
set perRound 50

frame .host -width 650 -height 500
pack propagate .host 0
szu::notebook .nb -width 650 -height 500

for {set p 0} {$p < $pages} {incr p} {
    frame .page$p
    for {set i 0} {$i < $widgets} {incr i} {
        label .page$p.l$i -text "p$p w$i"
        grid .page$p.l$i -row [expr {$i / 10}] -column [expr {$i % 10}]
    }
}

# Microseconds of n switches by pack forget and pack.
proc packRound {n} {
    global pages
    pack .host
    pack .page0 -in .host -fill both -expand 1
    update
    set shown 0
    set t0 [clock microseconds]
    for {set k 1} {$k <= $n} {incr k} {
        set next [expr {$k % $pages}]
        pack forget .page$shown
        pack .page$next -in .host -fill both -expand 1
        update
        set shown $next
    }
    zutest::sync .
    set t [expr {[clock microseconds] - $t0}]
    pack forget .page$shown .host
    return $t
}

# Microseconds of n switches by selecting tabs.
proc notebookRound {n} {
    global pages
    for {set p 0} {$p < $pages} {incr p} { .nb add .page$p -text "Page $p" }
    pack .nb
    update
    set t0 [clock microseconds]
    for {set k 1} {$k <= $n} {incr k} {
        .nb select [expr {$k % $pages}]
        update
    }
    zutest::sync .
    set t [expr {[clock microseconds] - $t0}]
    foreach tab [.nb tabs] { .nb forget $tab }
    pack forget .nb
    return $t
}

packRound 10
notebookRound 10
set tp 0
set tn 0
for {set r 0} {$r < $rounds} {incr r} {
    incr tp [packRound $perRound]
    incr tn [notebookRound $perRound]
}
set switches [expr {$rounds * $perRound}]
puts "notebook: $switches switches among $pages tabs of $widgets labels each, update after each,"
puts "          against pack forget/pack of the same frames"
puts [format "%9s %11s %6s | %13s %17s" pack(s) notebook(s) ratio pack(us/step) notebook(us/step)]
puts [format "%9.4f %11.4f %6.2f | %13.1f %17.1f" [expr {$tp / 1e6}] [expr {$tn / 1e6}] \
    [expr {double($tn) / $tp}] [expr {double($tp) / $switches}] [expr {double($tn) / $switches}]]
exit
