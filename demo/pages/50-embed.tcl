# Embedding and busy windows: a container running a second drev, a frame
# that zu busy covers and uncovers, its cells deaf to the pointer while it
# is busy, and a button that opens the console (package ZuConsole): from
# then on the demo's standard output and errors show there, and commands
# typed at its prompt run in the demo.

if {[info commands frame] ne "" && [info commands zu] ne ""} {
    labelframe .embed -text "Embedding and busy windows" -padx 6 -pady 6
    pack .embed -side top -fill x -padx 8 -pady 8

    # Another drev lives in the container; it ends when the container goes.
    frame .embed.c -container 1 -width 220 -height 90 -relief sunken -borderwidth 2
    pack .embed.c -side left -padx 4 -pady 4
    update idletasks
    exec [info nameofexecutable] [file join $::demo::dir embedded-app.tcl] \
        -use [winfo id .embed.c] &

    # A frame of cells that light up under the pointer, busy every other
    # two seconds: then they ignore the pointer and show a watch.
    frame .embed.b -relief groove -borderwidth 2
    pack .embed.b -side left -padx 12 -pady 4
    for {set i 0} {$i < 6} {incr i} {
        frame .embed.b.c$i -width 30 -height 30 -relief raised -borderwidth 2 \
            -background #d0d0d0
        grid .embed.b.c$i -row [expr {$i / 3}] -column [expr {$i % 3}] -padx 2 -pady 2
        bind .embed.b.c$i <Enter> {%W configure -background #ffd27f}
        bind .embed.b.c$i <Leave> {%W configure -background #d0d0d0}
    }
    proc ::demo::toggleBusy {} {
        if {![winfo exists .embed.b]} return
        if {[zu busy status .embed.b]} {
            zu busy forget .embed.b
            .embed.b configure -background #e8e8e8
        } else {
            zu busy hold .embed.b
            .embed.b configure -background #c08080
        }
        after 2000 ::demo::toggleBusy
    }
    ::demo::toggleBusy

    frame .embed.con
    pack .embed.con -side left -padx 12 -pady 4
    button .embed.con.open -text "Open the console" -command ::demo::openConsole
    label .embed.con.note -text "" -wraplength 200 -justify left
    pack .embed.con.open .embed.con.note -side top -anchor w
    proc ::demo::openConsole {} {
        if {[catch {package require ZuConsole} message]} {
            .embed.con.note configure -text "No console: $message"
            return
        }
        console show
        .embed.con.note configure -text "Try: winfo children .embed"
        puts "The demo's output now comes here."
    }
}
