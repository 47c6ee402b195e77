# fontchooser-cases.tcl -- zu fontchooser: its options, showing and hiding
# with their events, and fonts chosen with the mouse and the keyboard;
# sourced by fontchooser.test (no window manager) and fontchooser-wm.test.

source [file join [file dirname [info script]] drive.tcl]

wm geometry . 300x200+100+100
update
focus -force .
zutest::settle 200

set fc .__zu_fontchooser

# showUp --
#   Shows the font dialog and waits until it has the keyboard.
proc showUp {} {
    zu fontchooser show
    for {set i 0} {$i < 100 && [focus] ne "$::fc.family.entry"} {incr i} {
        zutest::pause 20
    }
    zutest::settle 150
}

proc logEvents {w} {
    focus -force .
    zutest::settle
    set ::events {}
    bind $w <<ZuFontchooserVisibility>> {lappend ::events vis=[zu fontchooser configure -visible]}
    bind $w <<ZuFontchooserFontChanged>> {lappend ::events changed}
}

test fc-config-1 {configure lists, reads and sets the options; -visible is read-only} -body {
    set r [list [zu fontchooser configure]]
    zu fontchooser configure -title "Pick" -font {times 14} -command {lappend ::got}
    lappend r [zu fontchooser configure -title] [zu fontchooser configure -com]
    foreach args {{-visible 1} {-bogus 1} {-parent .nowhere} {-title x -font}} {
        lappend r [lindex [zutest::errinfo [list zu fontchooser configure {*}$args]] 1]
    }
    lappend r [lindex [zutest::errinfo {zu fontchooser bogus}] 1] \
        [lindex [zutest::errinfo {zu fontchooser show now}] 1]
} -cleanup {
    zu fontchooser configure -title "" -font "" -command ""
} -result {{-command {} -font {} -parent . -title {} -visible 0} Pick {lappend ::got} {cannot change read-only option -visible} {bad option "-bogus": must be -command, -font, -parent, -title, or -visible} {bad window path name ".nowhere"} {value for "-font" missing} {bad subcommand "bogus": must be configure, hide, or show} {wrong # args: should be "zu fontchooser show"}}

test fc-show-1 {show and hide tell the parent, as Cancel and Escape do; the parent's end hides it} -setup {
    toplevel .p
    wm geometry .p 200x100+500+100
    update
    logEvents .p
} -body {
    zu fontchooser configure -parent .p
    set r {}
    showUp
    lappend r [winfo ismapped .p.__zu_fontchooser] [wm title .p.__zu_fontchooser]
    zu fontchooser hide
    zu fontchooser hide
    lappend r [winfo exists .p.__zu_fontchooser]
    showUp
    key Escape
    showUp
    clickOn .p.__zu_fontchooser.buttons.cancel
    showUp
    set events $::events
    destroy .p
    update
    lappend r [zu fontchooser configure -visible] $events
} -cleanup {
    destroy .p
    zu fontchooser configure -parent .
} -result {1 Font 0 0 {vis=1 vis=0 vis=1 vis=0 vis=1 vis=0 vis=1}}

test fc-close-1 {the window manager's close button hides it and tells the parent} -constraints wm -setup {
    logEvents .
} -body {
    showUp
    key alt+F4
    for {set i 0} {$i < 50 && [winfo exists $fc]} {incr i} { zutest::pause 20 }
    list [winfo exists $fc] [zu fontchooser configure -visible] $::events
} -result {0 0 {vis=1 vis=0}}

test fc-choose-1 {a font chosen with the keyboard reaches -command and the parent} -setup {
    logEvents .
    set ::got {}
    zu fontchooser configure -font {courier 12} -command {lappend ::got}
} -body {
    showUp
    type helv
    key alt+s
    key Down Down Down
    key alt+i
    key ctrl+a
    type 20
    key alt+u
    shot $fc fontchooser
    key Return
    update
    list $::got $::events [zu fontchooser configure -font] [winfo exists $fc]
} -cleanup {
    zu fontchooser configure -command "" -font ""
} -result {{{helvetica 20 bold italic underline}} {vis=1 changed vis=0} {helvetica 20 bold italic underline} 0}

test fc-choose-2 {the mouse: rows of the lists, Apply keeps the dialog up} -setup {
    logEvents .
    set ::got {}
    zu fontchooser configure -font {helvetica 12} -command {lappend ::got}
} -body {
    showUp
    set sizes [$fc.size.list get 0 end]
    row $fc.size.list [lsearch $sizes 18]
    row $fc.style.list 1
    clickOn $fc.effects.overstrike
    clickOn $fc.buttons.apply
    set r [list [winfo exists $fc] [$fc.sample.box.text cget -font]]
    row $fc.style.list 0
    clickOn $fc.buttons.ok
    update
    lappend r $::got $::events
} -cleanup {
    zu fontchooser configure -command "" -font ""
} -result {1 {helvetica 18 bold overstrike} {{helvetica 18 bold overstrike} {helvetica 18 overstrike}} {vis=1 changed changed vis=0}}

test fc-initial-1 {a font in pixels shows as the points it stands for; a failing -command is a background error} -setup {
    set ::bg {}
    proc bgerror {msg} { lappend ::bg $msg }
    font create fcTest -family helvetica -size [expr {-round(24 * [zu scaling])}]
    zu fontchooser configure -font fcTest -command {error oops}
} -body {
    showUp
    set r [list [$fc.size.entry get]]
    key Return
    update
    lappend r $::bg
} -cleanup {
    rename bgerror {}
    font delete fcTest
    zu fontchooser configure -command "" -font ""
} -result {24 oops}
