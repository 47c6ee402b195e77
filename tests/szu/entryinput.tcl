# entryinput.tcl -- the themed entry, combobox and spinbox with the real
# mouse and keyboard (xdotool): typing and editing keys, the combobox's
# list posted by mouse and by keys, chosen from, and taken down by Escape,
# a click outside and the combobox's destruction -- never leaving a grab
# behind -- and the spinbox's arrows and keys. Sourced by entryinput.test
# (no window manager) and entryinput-wm.test (under openbox); `suffix`
# names the tests apart.

source [file join [file dirname [info script]] .. widgets pointer.tcl]

wm geometry . 400x300+0+0
update

# The state that must hold whenever no list is up: no grab anywhere, no
# menu chain, no list mapped.
proc noGrab {{cb .c}} {
    list [grab current] [::zu::menu::Posted] \
        [expr {[winfo exists $cb.popdown] && [winfo ismapped $cb.popdown]}]
}

proc waitFor {script {ms 2000}} {
    for {set t 0} {$t < $ms && ![uplevel #0 $script]} {incr t 20} {
        after 20
        update
    }
}

proc posted {cb} {
    expr {[winfo exists $cb.popdown] && [winfo ismapped $cb.popdown]}
}

proc combo {args} {
    set ::selected 0
    szu::combobox .c -values {alpha beta gamma delta} {*}$args
    bind .c <<ComboboxSelected>> {incr ::selected}
    szu::button .other -text Other -command {incr ::others}
    place .c -x 20 -y 20 -width 160
    place .other -x 250 -y 200
    set ::others 0
    update
    after 100
    update
}

# The arrow of a combobox, in its own coordinates.
proc arrow {cb} {
    list [expr {[winfo width $cb] - 6}] [expr {[winfo height $cb] / 2}]
}

# A row of the posted list, in the listbox's coordinates.
proc row {cb i} {
    set l $cb.popdown.l
    lassign [$l bbox $i] x y w h
    list [expr {$x + 5}] [expr {$y + $h / 2}]
}

test entryinput-1$suffix {typing, moving and deleting in an entry} -setup {
    szu::entry .e
    place .e -x 20 -y 20 -width 200
    update
} -body {
    click .e 10 5
    waitFor {expr {[focus] eq ".e"}}
    key h e l l o space w o r l d
    set r [list [.e get] [.e index insert]]
    key BackSpace BackSpace Home
    key X Right Delete
    lappend r [.e get] [.e index insert]
    key shift+End
    lappend r [.e selection present] [.e index sel.first] [.e index sel.last]
    key Z
    lappend r [.e get]
} -cleanup {
    destroy .e
} -result {{hello world} 11 {Xhllo wor} 2 1 2 9 XhZ}

test entryinput-2$suffix {a readonly entry takes no typing but selects; a disabled one ignores clicks} -setup {
    szu::entry .e
    .e insert 0 fixed
    .e state readonly
    szu::entry .d
    .d insert 0 dead
    .d state disabled
    place .e -x 20 -y 20 -width 200
    place .d -x 20 -y 60 -width 200
    update
} -body {
    click .e 10 5
    waitFor {expr {[focus] eq ".e"}}
    key a b shift+End
    set r [list [.e get] [.e selection present]]
    click .d 10 5
    lappend r [focus] [.d selection present]
} -cleanup {
    destroy .e .d
} -result {fixed 1 .e 0}

test entryinput-3$suffix {typing into an editable combobox} -setup {
    combo
} -body {
    click .c 10 5
    waitFor {expr {[focus] eq ".c"}}
    key b e t a
    list [.c get] [.c current] [posted .c]
} -cleanup {
    destroy .c .other
} -result {beta 1 0}

test entryinput-4$suffix {the arrow posts the list under a grab; a click on a row chooses it} -setup {
    combo
} -body {
    click .c {*}[arrow .c]
    waitFor {posted .c}
    set pd .c.popdown
    set r [list [posted .c] [grab current] [.c instate pressed] \
        [expr {[winfo rooty $pd] >= [winfo rooty .c] + [winfo height .c] - 1}] \
        [$pd.l size]]
    waitFor {expr {[grab current] ne ""}}
    click $pd.l {*}[row .c 2]
    waitFor {expr {![posted .c]}}
    update
    lappend r [.c get] [.c current] $::selected [.c instate pressed] [noGrab] [focus]
} -cleanup {
    destroy .c .other
} -result {1 .c.popdown 1 1 4 gamma 2 1 0 {{} 0 0} .c}

test entryinput-5$suffix {Down posts, Down moves, Return chooses; the focus comes back} -setup {
    combo
    .c current 0
    focus -force .c
    waitFor {expr {[focus] eq ".c"}}
} -body {
    key Down
    waitFor {expr {[posted .c] && [focus] eq ".c.popdown.l"}}
    set r [list [posted .c] [focus]]
    key Down Down Return
    waitFor {expr {![posted .c]}}
    update
    lappend r [.c get] $::selected [noGrab] [focus]
} -cleanup {
    destroy .c .other
} -result {1 .c.popdown.l gamma 1 {{} 0 0} .c}

test entryinput-6$suffix {Escape takes the list down and chooses nothing} -setup {
    combo
    .c set beta
    focus -force .c
    waitFor {expr {[focus] eq ".c"}}
} -body {
    key alt+Down
    waitFor {expr {[posted .c] && [focus] eq ".c.popdown.l"}}
    key Down Escape
    waitFor {expr {![posted .c]}}
    update
    list [.c get] $::selected [noGrab] [focus]
} -cleanup {
    destroy .c .other
} -result {beta 0 {{} 0 0} .c}

test entryinput-7$suffix {a click outside takes the list down, and the next click works as usual} -setup {
    combo
} -body {
    click .c {*}[arrow .c]
    waitFor {expr {[posted .c] && [grab current] ne ""}}
    click .other 5 5
    waitFor {expr {![posted .c]}}
    update
    set r [list [noGrab] $::others $::selected]
    click .other 5 5
    lappend r $::others
} -cleanup {
    destroy .c .other
} -result {{{} 0 0} 0 0 1}

test entryinput-8$suffix {the arrow clicked again takes the list down} -setup {
    combo
} -body {
    click .c {*}[arrow .c]
    waitFor {expr {[posted .c] && [grab current] ne ""}}
    click .c {*}[arrow .c]
    waitFor {expr {![posted .c]}}
    update
    list [noGrab] [.c instate pressed]
} -cleanup {
    destroy .c .other
} -result {{{} 0 0} 0}

test entryinput-9$suffix {destroying a combobox whose list is up leaves no grab and no chain} -setup {
    combo
} -body {
    click .c {*}[arrow .c]
    waitFor {expr {[posted .c] && [grab current] ne ""}}
    destroy .c
    update
    set r [list [grab current] [::zu::menu::Posted]]
    click .other 5 5
    lappend r $::others
} -cleanup {
    destroy .other
} -result {{} 0 1}

test entryinput-10$suffix {a readonly combobox posts on any click; the wheel steps its value} -setup {
    combo -state readonly
    .c current 1
} -body {
    click .c 10 5
    waitFor {expr {[posted .c] && [grab current] ne ""}}
    set r [list [posted .c]]
    key Escape
    waitFor {expr {![posted .c]}}
    click .c 10 5 5
    lappend r [.c get] $::selected
    click .c 10 5 4
    click .c 10 5 4
    lappend r [.c get] $::selected [noGrab]
} -cleanup {
    destroy .c .other
} -result {1 gamma 1 alpha 3 {{} 0 0}}

test entryinput-11$suffix {-postcommand runs before the list shows and may change the values} -setup {
    combo -postcommand {.c configure -values {one two}}
} -body {
    click .c {*}[arrow .c]
    waitFor {expr {[posted .c] && [grab current] ne ""}}
    set r [list [.c.popdown.l get 0 end]]
    key Escape
    waitFor {expr {![posted .c]}}
    lappend r [noGrab]
} -cleanup {
    destroy .c .other
} -result {{one two} {{} 0 0}}

test entryinput-12$suffix {spinbox arrows, Up and Down step the value through <<Increment>> and <<Decrement>>} -setup {
    set ::events {}
    szu::spinbox .s -from 0 -to 10
    bind .s <<Increment>> {+lappend ::events up}
    bind .s <<Decrement>> {+lappend ::events down}
    place .s -x 20 -y 20 -width 120
    update
} -body {
    set h [winfo height .s]
    set w [winfo width .s]
    click .s [expr {$w - 5}] 3
    click .s [expr {$w - 5}] 3
    set r [list [.s get]]
    click .s [expr {$w - 5}] [expr {$h - 3}]
    lappend r [.s get] [focus]
    key Up Up Up
    lappend r [.s get]
    key Down
    lappend r [.s get] [.s selection present] $::events
} -cleanup {
    destroy .s
} -result {1 0 .s 3 2 1 {up up down up up up down}}
