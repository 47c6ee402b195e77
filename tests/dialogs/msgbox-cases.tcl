# msgbox-cases.tcl -- the message box and zu_dialog driven by the mouse and
# the keyboard; sourced by msgbox.test (no window manager) and
# msgbox-wm.test (under one), which run the same cases.

source [file join [file dirname [info script]] drive.tcl]

wm geometry . 300x200+100+100
update
focus -force .
zutest::settle 200

proc box {} { return .__zu_msgbox }

test msgbox-click-1 {every button of every type answers with its name when clicked} -body {
    set r {}
    foreach {type buttons} {
        ok {ok} okcancel {ok cancel} yesno {yes no} yesnocancel {yes no cancel}
        retrycancel {retry cancel} abortretryignore {abort retry ignore}
    } {
        foreach b $buttons {
            set got [run [box] [list [list clickOn [box].$b]] \
                [list zu_messageBox -type $type -message "Pick $b"]]
            if {$got ne $b} { lappend r "$type $b: $got" }
        }
    }
    list $r $::zutest::dialog::log [winfo exists [box]] [grab current]
} -result {{} {} 0 {}}

test msgbox-keys-1 {Return takes the default, Escape the cancel button, arrows move along} -body {
    set r {}
    foreach {type keys options} {
        yesno Return {}
        yesno Escape {}
        yesnocancel Return {-default no}
        yesnocancel Escape {}
        okcancel {Right Return} {}
        abortretryignore {Left Return} {}
        abortretryignore Escape {-default ignore}
        ok Escape {}
        retrycancel {Tab Return} {}
    } {
        lappend r [run [box] [list [list key {*}$keys]] \
            [list zu_messageBox -type $type {*}$options -message "Keys $keys"]]
    }
    set r
} -result {yes no no cancel cancel ignore abort ok cancel}

test msgbox-keys-2 {Alt with the underlined letter presses that button} -body {
    list [run [box] {{key alt+n}} {zu_messageBox -type yesnocancel -message Alt}] \
        [run [box] {{key alt+i}} {zu_messageBox -type abortretryignore -message Alt}]
} -result {no ignore}

test msgbox-close-1 {closing from a script or from the parent's end cancels} -setup {
    toplevel .p
    wm geometry .p 200x100+400+100
    update
} -body {
    set r [run [box] {{destroy .__zu_msgbox}} {zu_messageBox -type yesno -message Gone}]
    lappend r [run .p.__zu_msgbox {{destroy .p}} \
        {zu_messageBox -type retrycancel -message "Parent goes" -parent .p}]
    lappend r [winfo exists .p] [grab current]
} -cleanup {destroy .p} -result {no cancel 0 {}}

test msgbox-close-2 {the window manager's close button cancels, as Alt+F4 asks it to} -constraints wm -body {
    list [run [box] {{key alt+F4}} {zu_messageBox -type yesnocancel -message "Close me"}] \
        [run [box] {{key alt+F4}} {zu_messageBox -type ok -message "Close me"}] \
        [run .d {{key alt+F4}} {zu_dialog .d Close "Close me" "" 0 One Two}] \
        [winfo exists [box]] [grab current]
} -result {cancel ok -1 0 {}}

test msgbox-parent-1 {centred over a visible parent; on the screen for a hidden one} -setup {
    toplevel .p
    wm geometry .p 400x300+300+200
    update
    zutest::settle 200
} -body {
    set at {}
    set check {
        set d .p.__zu_msgbox
        set cx [expr {[winfo rootx $d] + [winfo width $d] / 2}]
        set cy [expr {[winfo rooty $d] + [winfo height $d] / 2}]
        lappend ::at [expr {abs($cx - ([winfo rootx .p] + 200)) < 30
                            && abs($cy - ([winfo rooty .p] + 150)) < 40}]
        shot $d msgbox-warning
        key Return
    }
    run .p.__zu_msgbox [list $check] {zu_messageBox -parent .p -icon warning -type yesno \
        -message "Save the changes before closing?" -detail "Otherwise they are lost."}
    wm withdraw .p
    set check {
        set d .p.__zu_msgbox
        lappend ::at [expr {[winfo rootx $d] >= 0 && [winfo rooty $d] >= 0
            && [winfo rootx $d] + [winfo width $d] <= [winfo screenwidth $d]
            && [winfo rooty $d] + [winfo height $d] <= [winfo screenheight $d]}]
        key Return
    }
    run .p.__zu_msgbox [list $check] {zu_messageBox -parent .p -icon error -message "Hidden"}
    wm deiconify .p
    wm geometry .p 400x300+3000+3000
    update
    run .p.__zu_msgbox [list $check] {zu_messageBox -parent .p -icon question -message "Off screen"}
    set at
} -cleanup {destroy .p; unset -nocomplain ::at} -result {1 1 1}

test msgbox-focus-1 {the focus and an older grab come back afterwards} -setup {
    entry .e
    pack .e
    update
    focus .e
    zutest::settle
} -body {
    run [box] {{key Return}} {zu_messageBox -message "Focus"}
    update
    list [focus]
} -cleanup {destroy .e} -result {.e}

test msgbox-args-1 {bad options are refused before any window is made} -body {
    lmap args {
        {-type bogus} {-icon bogus} {-default maybe -type yesno} {-bogus 1} {-message}
        {-parent .nowhere}
    } { lindex [zutest::errinfo [list zu_messageBox {*}$args]] 1 }
} -result {{bad type value "bogus": must be ok, okcancel, yesno, yesnocancel, retrycancel, or abortretryignore} {bad icon value "bogus": must be error, info, question, or warning} {invalid default button "maybe"} {bad option "-bogus": must be -default, -detail, -icon, -message, -parent, -title, or -type} {value for "-message" missing} {bad window path name ".nowhere"}}

test dialog-1 {zu_dialog returns the index of the button, -1 when closed} -body {
    set r [run .d {{shot .d zu_dialog} {clickOn .d.button2}} \
        {zu_dialog .d Title "Three choices" questhead 0 One Two Three}]
    lappend r [run .d {{key Return}} {zu_dialog .d Title "Default" "" 1 One Two}]
    lappend r [run .d {{key Escape}} {zu_dialog .d Title "Escape" "" 1 One Two}]
    lappend r [run .d {{key Tab Return}} {zu_dialog .d Title "Tab" "" 0 One Two}]
    lappend r [run .d {{destroy .d}} {zu_dialog .d Title "Destroyed" "" 0 One}]
    lappend r [winfo exists .d]
} -result {2 1 -1 1 -1 0}

test dialog-2 {zu_dialog's arguments} -body {
    list [lindex [zutest::errinfo {zu_dialog .d t m {} 0}] 1] \
        [lindex [zutest::errinfo {zu_dialog .d t m {} x A}] 1] \
        [lindex [zutest::errinfo {zu_dialog .no.d t m {} 0 A}] 1]
} -result {{wrong # args: should be "zu_dialog window title text bitmap default string ?string ...?"} {expected integer but got "x"} {bad window path name ".no.d"}}
