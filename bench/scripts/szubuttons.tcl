# szubuttons.tcl -- themed buttons for bench/szubuttons.sh.
#
# Usage: drev szubuttons.tcl create N   -- N buttons created, gridded in rows
#                                          of 20 and shown; prints seconds
#        drev szubuttons.tcl redraw N   -- one shown button, N state changes
#                                          each redrawn and synced; prints
#                                          seconds and the X resources made
#        drev szubuttons.tcl theme N    -- N buttons shown; prints the seconds
#                                          of a theme switch to the last redraw
#                                          (to a twin of the current theme, which
#                                          keeps every size, then to "alt", which
#                                          changes them all) and of redrawing all
#                                          by a state change

lassign $argv mode n
wm withdraw .
update
set xids [expr {![catch {load [file join [pwd] libzutest.so] Zutest}]}]

# show --
#   N buttons packed in rows of 20 (row frames packed from the top), or
#   small ones in rows of 40, so that a thousand fit on the screen and
#   every one is redrawn.
proc show {n {small 0}} {
    toplevel .t
    set columns [expr {$small ? 40 : 20}]
    for {set i 0} {$i < $n} {incr i} {
        set row .t.r[expr {$i / $columns}]
        if {$i % $columns == 0} {
            frame $row
            pack $row -side top -anchor w
        }
        if {$small} {
            szu::button $row.b$i -text $i -width 3 -padding 1
        } else {
            szu::button $row.b$i -text "Button $i"
        }
        pack $row.b$i -side left
    }
    update
}

proc seconds {script} {
    set start [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $start) / 1e6}
}

# One button made and shown before the clock runs: fonts, colours and the
# theme's first use are one-time costs, as the raw client's font and GCs.
toplevel .warm
szu::button .warm.b -text warm
pack .warm.b
update
destroy .warm
update

switch -- $mode {
    create {
        puts [seconds { show $n }]
    }
    redraw {
        toplevel .t
        szu::button .t.b -text Button
        pack .t.b
        update
        set before [expr {$xids ? [zutest::xid .t.b] : 0}]
        set t [seconds {
            for {set i 0} {$i < $n} {incr i} {
                .t.b state [expr {$i & 1 ? "!pressed" : "pressed"}]
                update idletasks
            }
        }]
        set made [expr {$xids ? [zutest::xid .t.b] - $before - 1 : "?"}]
        puts "$t $made"
    }
    theme {
        szu::style theme create twin -settings ::szu::theme::default::settings
        show $n 1
        set buttons [concat {*}[lmap row [winfo children .t] {winfo children $row}]]
        set twin [seconds { szu::style theme use twin; update }]
        set alt [seconds { szu::style theme use alt; update }]
        szu::style theme use twin
        update
        set state [seconds { foreach b $buttons { $b state pressed }; update }]
        puts "$twin $alt $state"
    }
}
exit
