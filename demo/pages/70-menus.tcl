# Menus: the main window's menubar (accelerators, check and radio entries,
# pictures, a cascade, a tear-off line), a pop-up menu on the right button
# and an option menu.

if {[info commands menu] ne ""} {
    namespace eval ::demo::menus {
        variable said "Pick something from the menus, or right-click here"
        variable bold 1
        variable italic 0
        variable align left
        variable size Medium
        proc say {what} {
            variable said $what
            if {[winfo exists .menus.said] && [winfo class .menus.said] eq "Label"} {
                .menus.said configure -text $what
            }
        }
    }

    menu .demobar -tearoff 0
    .demobar add cascade -label File -underline 0 -menu .demobar.file
    .demobar add cascade -label Format -underline 1 -menu .demobar.format
    .demobar add cascade -label Help -underline 0 -menu .demobar.help

    # File: accelerators, a cascade, and the tear-off line at the top.
    menu .demobar.file -title "File"
    .demobar.file add command -label New -underline 0 -accelerator Ctrl+N \
        -command {::demo::menus::say "File > New"}
    .demobar.file add command -label Open... -underline 0 -accelerator Ctrl+O \
        -command {::demo::menus::say "File > Open..."}
    .demobar.file add command -label Save -underline 0 -accelerator Ctrl+S \
        -command {::demo::menus::say "File > Save"}
    .demobar.file add separator
    .demobar.file add cascade -label "Open Recent" -underline 5 -menu .demobar.file.recent
    menu .demobar.file.recent -tearoff 0
    foreach name {notes.txt report.tcl picture.png} {
        .demobar.file.recent add command -label $name \
            -command [list ::demo::menus::say "Open Recent > $name"]
    }
    .demobar.file add separator
    .demobar.file add command -label Close -state disabled -accelerator Ctrl+W

    # Format: check and radio entries, and pictures beside their labels.
    menu .demobar.format -tearoff 0
    .demobar.format add checkbutton -label Bold -underline 0 -accelerator Ctrl+B \
        -variable ::demo::menus::bold -command {::demo::menus::say "Bold: $::demo::menus::bold"}
    .demobar.format add checkbutton -label Italic -underline 0 \
        -variable ::demo::menus::italic -command {::demo::menus::say "Italic: $::demo::menus::italic"}
    .demobar.format add separator
    foreach side {Left Center Right} {
        .demobar.format add radiobutton -label $side -value [string tolower $side] \
            -variable ::demo::menus::align -command [list ::demo::menus::say "Align $side"]
    }
    .demobar.format add separator
    .demobar.format add command -bitmap info -label "Information" -compound left \
        -command {::demo::menus::say "Information"}
    .demobar.format add command -bitmap questhead -label "Question" -compound left \
        -command {::demo::menus::say "Question"}
    if {[info commands image] ne "" &&
            ![catch {image create photo ::demo::menus::swatch -width 14 -height 14}]} {
        ::demo::menus::swatch put #4a90d9 -to 0 0 14 14
        ::demo::menus::swatch put #ffffff -to 3 3 11 11
        .demobar.format add command -image ::demo::menus::swatch -label "Colour" \
            -compound left -command {::demo::menus::say "Colour"}
    }

    menu .demobar.help -tearoff 0
    .demobar.help add command -label "About menus" -underline 0 \
        -command {::demo::menus::say "Menus, menubars, cascades, tear-offs and pop-ups"}

    . configure -menu .demobar
    foreach {key entry} {n New o Open... s Save} {
        bind all <Control-$key> [list .demobar.file invoke $entry]
    }
    bind all <Control-b> {.demobar.format invoke Bold}

    # The pop-up: right-click anywhere in the box.
    menu .demopopup -tearoff 0
    foreach what {Cut Copy Paste} {
        .demopopup add command -label $what -command [list ::demo::menus::say "Pop-up: $what"]
    }
    .demopopup add separator
    .demopopup add checkbutton -label Bold -variable ::demo::menus::bold

    labelframe .menus -text "Menus" -padx 6 -pady 6
    pack .menus -side top -fill x -padx 8 -pady 8
    if {[info commands label] ne ""} {
        label .menus.said -text $::demo::menus::said -anchor w -width 50 -relief sunken
    } else {
        frame .menus.said -width 360 -height 24 -relief sunken -borderwidth 1
    }
    pack .menus.said -side left -fill x -expand 1 -padx 4
    bind .menus <ButtonPress-3> {zu_popup .demopopup %X %Y}
    bind .menus.said <ButtonPress-3> {zu_popup .demopopup %X %Y}
    if {[info commands menubutton] ne ""} {
        zu_optionMenu .menus.size ::demo::menus::size Small Medium Large
        pack .menus.size -side right -padx 4
    }
}
