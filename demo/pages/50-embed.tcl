# Embedding, busy windows and the console: a container running a second
# program, a frame that zu busy covers and uncovers, and a console.
# Area: Embedding
#
# The cells on the left belong to another drev process living in the
# container; click them. The cells on the right light up under the
# pointer, except while the frame is busy (every other two seconds): then
# they ignore the pointer and show a watch. "Open the console" opens a
# console on this page's application (package ZuConsole): type commands
# at its prompt, such as "winfo children .", or press the button that
# prints. Leaving the page closes it.

labelframe .embed -text "A container with another application in it" -padx 6 -pady 6
pack .embed -side top -fill x -padx 8 -pady 8
frame .embed.c -container 1 -width 220 -height 90 -relief sunken -borderwidth 2
pack .embed.c -side left -padx 4 -pady 4
update idletasks
# The other program ends when its container goes. It takes a moment to
# start: a tour taking pictures waits this long (milliseconds) for it.
set ::demo::settle 4000
exec [info nameofexecutable] [file join $::demo::dir embedded-app.tcl] \
    -use [winfo id .embed.c] &

labelframe .busy -text "zu busy hold / zu busy forget" -padx 6 -pady 6
pack .busy -side top -fill x -padx 8 -pady 8
frame .busy.b -relief groove -borderwidth 2
pack .busy.b -side left -padx 12 -pady 4
for {set i 0} {$i < 6} {incr i} {
    frame .busy.b.c$i -width 30 -height 30 -relief raised -borderwidth 2 -background #d0d0d0
    grid .busy.b.c$i -row [expr {$i / 3}] -column [expr {$i % 3}] -padx 2 -pady 2
    bind .busy.b.c$i <Enter> {%W configure -background #ffd27f}
    bind .busy.b.c$i <Leave> {%W configure -background #d0d0d0}
}
label .busy.state -width 12 -anchor w
pack .busy.state -side left -padx 8
proc toggleBusy {} {
    if {![winfo exists .busy.b]} return
    if {[zu busy status .busy.b]} {
        zu busy forget .busy.b
        .busy.b configure -background #e8e8e8
        .busy.state configure -text "free"
    } else {
        zu busy hold .busy.b
        .busy.b configure -background #c08080
        .busy.state configure -text "busy"
    }
    after 2000 toggleBusy
}
toggleBusy

labelframe .console -text "package require ZuConsole" -padx 6 -pady 6
pack .console -side top -fill x -padx 8 -pady 8
button .console.open -text "Open the console" -command openConsole
button .console.print -text "Print something" -state disabled -command {
    puts "[clock format [clock seconds] -format %T]: printed on stdout"
    puts stderr "and this on stderr"
}
label .console.note -anchor w -justify left -wraplength 360
pack .console.open .console.print -side left -padx 4
pack .console.note -side left -padx 8 -fill x -expand 1
proc openConsole {} {
    if {[catch {package require ZuConsole} message]} {
        .console.note configure -text "No console: $message"
        return
    }
    console show
    .console.print configure -state normal
    .console.note configure -text "Standard output and errors now go to the console."
    puts "This page's output now comes here."
}
