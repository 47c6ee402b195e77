# Buttons: labels, buttons, check and radio buttons and menubuttons, plain,
# with a picture, without indicator and disabled; default rings, every
# compound placement, pictures that follow the selection, and a message.
# Area: Widgets
#
# Tab moves between the buttons, space presses the focused one, and Alt
# with an underlined letter activates it.

# The pictures of the compounds: a blue square, and an amber one for the
# selected state.
image create photo swatch -width 16 -height 16
swatch put #4a90d9 -to 0 0 16 16
swatch put #ffffff -to 4 4 12 12
image create photo lit -width 16 -height 16
lit put #e0a020 -to 0 0 16 16
lit put #fff4c0 -to 4 4 12 12

set b [frame .buttons -padx 8 -pady 8]
pack $b -fill both -expand 1
foreach {col title} {1 Plain 2 Picture 3 {No indicator} 4 Disabled} {
    grid [label $b.h$col -text $title -font {Helvetica 10 bold}] -row 0 -column $col -padx 4
}
set row 1
foreach class {label button checkbutton radiobutton menubutton} {
    grid [label $b.n$class -text [string totitle $class] -anchor w] -row $row -column 0 -sticky w
    set opts {}
    switch $class {
        checkbutton { set opts [list -variable check$row] }
        radiobutton { set opts [list -variable radio -value $row] }
        menubutton { set opts {-indicatoron 1 -relief raised} }
    }
    $class $b.a$class -text "Open" -underline 0 {*}$opts
    $class $b.b$class -text "Picture" -image swatch -compound left {*}$opts
    $class $b.c$class -text "Flat" {*}$opts
    $class $b.d$class -text "Off" -state disabled {*}$opts
    switch $class {
        checkbutton { $b.c$class configure -indicatoron 0 -variable flat }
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
set check3 1
set flat 1
set radio 4
# The menubuttons post a small menu.
menu $b.menu -tearoff 0
foreach item {First Second Third} { $b.menu add command -label $item }
foreach w [list $b.amenubutton $b.bmenubutton $b.cmenubutton] {
    $w configure -menu $b.menu
}

frame $b.defaults
foreach d {active normal disabled} {
    pack [button $b.defaults.$d -text "-default $d" -default $d] -side left -padx 2
}
grid $b.defaults -row $row -column 0 -columnspan 5 -pady 6
incr row

# Compounds: the picture beside, above, below or under the text; a button
# that is only a picture, a disabled one with its picture stippled; and
# pictures that change with the selection (-selectimage).
frame $b.compounds
foreach compound {left right top bottom center} {
    pack [button $b.compounds.$compound -text $compound -image swatch \
        -compound $compound] -side left -padx 2
}
pack [button $b.compounds.only -image swatch] -side left -padx 2
pack [button $b.compounds.off -text off -image swatch -compound left -state disabled] \
    -side left -padx 2
grid $b.compounds -row $row -column 0 -columnspan 5 -pady 2
incr row
frame $b.pictures
pack [checkbutton $b.pictures.lamp -text "Lamp" -image swatch -selectimage lit \
    -compound left -indicatoron 0 -variable lamp] -side left -padx 2
pack [checkbutton $b.pictures.boxed -text "With indicator" -image swatch \
    -selectimage lit -compound left -variable lamp] -side left -padx 2
foreach {value text} {1 One 2 Two 3 Three} {
    pack [radiobutton $b.pictures.r$value -text $text -image swatch -selectimage lit \
        -compound top -indicatoron 0 -value $value -variable pick] -side left -padx 2
}
grid $b.pictures -row $row -column 0 -columnspan 5 -pady 2
incr row
set lamp 1
set pick 2

message $b.msg -width 420 -relief sunken -justify left -text "A message wraps its text to\
    the width it is given, or to the aspect ratio it is asked for. Every button above\
    answers the mouse and the keyboard: Tab moves between them, space presses the\
    focused one, and Alt with the underlined letter activates it."
grid $b.msg -row $row -column 0 -columnspan 5 -sticky ew -pady {6 0}
