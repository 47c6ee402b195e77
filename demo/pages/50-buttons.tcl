# Buttons: each class of the family in a row (plain, with a picture, without
# indicator, disabled), the three default rings, menubuttons with their
# bar, and a message paragraph. Alt with an underlined letter activates.

if {[info commands button] ne "" && [info commands grid] ne ""} {
    labelframe .buttons -text "Buttons" -padx 6 -pady 6
    set first [lindex [pack slaves .] 0]
    if {$first ne ""} {
        pack .buttons -side right -fill y -padx 8 -pady 8 -before $first
    } else {
        pack .buttons -side right -fill y -padx 8 -pady 8
    }

    # A picture for the compounds: a photo once images exist, else a bitmap.
    set ::demo::picture [list -bitmap questhead]
    if {[info commands image] ne "" && ![catch {image create photo ::demo::swatch -width 16 -height 16}]} {
        ::demo::swatch put #4a90d9 -to 0 0 16 16
        ::demo::swatch put #ffffff -to 4 4 12 12
        set ::demo::picture [list -image ::demo::swatch]
    }

    set b .buttons
    foreach {col title} {1 Plain 2 Picture 3 {No indicator} 4 Disabled} {
        grid [label $b.h$col -text $title -font ZuDefaultFont] -row 0 -column $col -padx 4
    }
    set row 1
    foreach class {label button checkbutton radiobutton menubutton} {
        grid [label $b.n$class -text [string totitle $class] -anchor w] -row $row -column 0 -sticky w
        set opts {}
        switch $class {
            checkbutton { set opts [list -variable ::demo::check$row] }
            radiobutton { set opts [list -variable ::demo::radio -value $row] }
            menubutton { set opts {-indicatoron 1 -relief raised} }
        }
        $class $b.a$class -text "Open" -underline 0 {*}$opts
        $class $b.b$class -text "Picture" {*}$::demo::picture -compound left {*}$opts
        $class $b.c$class -text "Flat" {*}$opts
        $class $b.d$class -text "Off" -state disabled {*}$opts
        switch $class {
            checkbutton { $b.c$class configure -indicatoron 0 -variable ::demo::flat }
            radiobutton { $b.c$class configure -indicatoron 0 -value flat }
            menubutton { $b.c$class configure -indicatoron 0 }
            button { $b.c$class configure -overrelief ridge -relief flat }
        }
        set col 1
        foreach w [list $b.a$class $b.b$class $b.c$class $b.d$class] {
            grid $w -row $row -column $col -sticky ew -padx 2 -pady 2
            incr col
        }
        incr row
    }
    set ::demo::check3 1
    set ::demo::flat 1
    set ::demo::radio 4

    frame $b.defaults
    foreach d {active normal disabled} {
        pack [button $b.defaults.$d -text "-default $d" -default $d] -side left -padx 2
    }
    grid $b.defaults -row $row -column 0 -columnspan 5 -pady 6
    incr row

    message $b.msg -width 320 -relief sunken -justify left -text "A message wraps its text to\
        the width it is given, or to the aspect ratio it is asked for. Every button above\
        answers the mouse and the keyboard: Tab moves between them, space presses the\
        focused one, and Alt with the underlined letter activates it."
    grid $b.msg -row $row -column 0 -columnspan 5 -sticky ew
}
