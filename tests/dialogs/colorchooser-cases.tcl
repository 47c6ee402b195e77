# colorchooser-cases.tcl -- the colour dialog driven by the mouse and the
# keyboard; sourced by colorchooser.test (no window manager) and
# colorchooser-wm.test (under one).

source [file join [file dirname [info script]] drive.tcl]

wm geometry . 300x200+100+100
update
focus -force .
zutest::settle 200

set cc .__zu_color

# The "#rrggbb" the toolkit makes of a colour name.
proc hex {name} {
    format #%02x%02x%02x {*}[lmap c [winfo rgb . $name] { expr {$c >> 8} }]
}

test cc-names-1 {every colour name the toolkit accepts comes back as #rrggbb} -body {
    set r {}
    foreach name {navy #123456 red {light goldenrod} #abc #fff000111 DarkSlateGray4 white} {
        set got [run $cc [list [list type $name] {key Return}] {zu_chooseColor -initialcolor gray}]
        if {$got ne [hex $name]} { lappend r "$name: $got, not [hex $name]" }
    }
    set r
} -result {}

test cc-initial-1 {the initial colour comes back unchanged, in both modes} -body {
    set r [list [run $cc {{shot $cc colorchooser} {key Return}} {zu_chooseColor -initialcolor #123456}]]
    lappend r [run $cc {{clickOn $cc.sliders.mode.hsv} {pause 200} {shot $cc colorchooser-hsv}
        {key Return}} {zu_chooseColor -initialcolor #7f3a91}]
    lappend r [run $cc {{clickOn $cc.sliders.mode.rgb} {key Return}} {zu_chooseColor -initialcolor #010203}]
    join $r
} -result {#123456 #7f3a91 #010203}

test cc-sliders-1 {Alt and a slider's letter takes the keyboard there; arrows move it} -body {
    set r [list [run $cc {{key alt+g} {key Right Right Right} {key Return}} \
        {zu_chooseColor -initialcolor #102030}]]
    lappend r [run $cc {{key alt+b} {key Left} {clickOn $cc.buttons.ok}} \
        {zu_chooseColor -initialcolor #102030}]
    # In the other mode: value up from black gives a grey.
    lappend r [run $cc {{clickOn $cc.sliders.mode.hsv} {pause 100} {key alt+v}
        {set ::seen [$cc.sliders.l2 cget -text]} {key End} {key Return}} \
        {zu_chooseColor -initialcolor #000000}]
    lappend r $::seen
    join $r
} -cleanup {
    unset -nocomplain ::seen
    # Later dialogs start in the mode the last one chose.
    run $cc {{clickOn $cc.sliders.mode.rgb} {key Return}} {zu_chooseColor}
} -result {#102330 #10202f #ffffff Value}

test cc-mouse-1 {clicking a common colour or the old swatch; dragging a slider} -body {
    set r [list [run $cc {{clickOn $cc.common.c6} {clickOn $cc.buttons.ok}} \
        {zu_chooseColor -initialcolor #123456}]]
    lappend r [run $cc {{clickOn $cc.common.c6} {clickOn $cc.swatch.old} {key Return}} \
        {zu_chooseColor -initialcolor #123456}]
    # The slider is dragged to beyond the trough's right end.
    set drag {
        set s $cc.sliders.s0
        set y [expr {[winfo height $s] - 12}]
        drag $s 40 $y [expr {[winfo width $s] + 40}] $y
    }
    lappend r [run $cc [list $drag {key Return}] {zu_chooseColor -initialcolor #123456}]
    join $r
} -result {#ff0000 #123456 #ff3456}

test cc-unknown-1 {an unknown name is told in the dialog, which stays up} -body {
    set ::seen {}
    set r [run $cc {{type {no such colour}} {key Return}
        {lappend ::seen [$cc.status cget -text] [winfo exists $cc] [focus]} {key Escape}} \
        {zu_chooseColor -initialcolor #123456}]
    list $r $::seen
} -cleanup {unset -nocomplain ::seen} -result {{} {{Unknown colour "no such colour".} 1 .__zu_color.name.entry}}

test cc-cancel-1 {Cancel, Escape, closing and the parent's end give ""} -setup {
    toplevel .p
    wm geometry .p 200x100+500+100
    update
} -body {
    set r [list [run $cc {{clickOn $cc.buttons.cancel}} {zu_chooseColor -initialcolor red}]]
    lappend r [run $cc {{type blue} {key Escape}} {zu_chooseColor -initialcolor red}]
    lappend r [run .p.__zu_color {{destroy .p}} {zu_chooseColor -parent .p}]
    lappend r [winfo exists .p] [grab current]
} -cleanup {destroy .p} -result {{} {} {} 0 {}}

test cc-close-1 {the window manager's close button cancels} -constraints wm -body {
    list [run $cc {{key alt+F4}} {zu_chooseColor -initialcolor red}] [grab current]
} -result {{} {}}

test cc-args-1 {bad options and colours are refused} -body {
    lmap args {{-initialcolor nocolour} {-bogus 1} {-parent .nowhere} {-title}} {
        lindex [zutest::errinfo [list zu_chooseColor {*}$args]] 1
    }
} -result {{unknown color name "nocolour"} {bad option "-bogus": must be -initialcolor, -parent, or -title} {bad window path name ".nowhere"} {value for "-title" missing}}
