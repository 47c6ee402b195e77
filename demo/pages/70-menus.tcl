# Menus: a window's menubar with accelerators, check and radio entries,
# pictures, a cascade and a tear-off line; a pop-up menu and an option
# menu.
# Area: Menus
#
# The window "Menus" in front has the menubar: click its menus or press
# Alt with an underlined letter, then the arrows and Return. Right-click
# the box below for the pop-up. The dashed line at the top of "File"
# tears the menu off into a window of its own.

set said "Pick something from the menus, or right-click here"
set bold 1
set italic 0
set align left
set size Medium
proc say {what} {
    set ::said $what
}

label .said -textvariable said -anchor w -relief sunken -width 50 -padx 4 -pady 8
pack .said -side top -fill x -padx 8 -pady 8

# The pop-up: right-click anywhere in the box.
menu .popup -tearoff 0
foreach what {Cut Copy Paste} {
    .popup add command -label $what -command [list say "Pop-up: $what"]
}
.popup add separator
.popup add checkbutton -label Bold -variable bold
bind .said <ButtonPress-3> {zu_popup .popup %X %Y}

# An option menu: a menubutton showing the value chosen.
frame .size
label .size.l -text "Size:"
zu_optionMenu .size.m size Small Medium Large
pack .size.l .size.m -side left -padx 2
pack .size -side top -anchor w -padx 8

# The menubar belongs to a toplevel window of its own.
toplevel .app -menu .app.bar -borderwidth 2 -relief ridge
wm title .app "Menus"
label .app.text -text "This window has a menubar.\nPress Alt+F for the File menu." \
    -padx 20 -pady 20
pack .app.text
menu .app.bar -tearoff 0
.app.bar add cascade -label File -underline 0 -menu .app.bar.file
.app.bar add cascade -label Format -underline 1 -menu .app.bar.format
.app.bar add cascade -label Help -underline 0 -menu .app.bar.help

# File: accelerators, a cascade, and the tear-off line at the top.
menu .app.bar.file -title "File"
.app.bar.file add command -label New -underline 0 -accelerator Ctrl+N \
    -command {say "File > New"}
.app.bar.file add command -label Open... -underline 0 -accelerator Ctrl+O \
    -command {say "File > Open..."}
.app.bar.file add command -label Save -underline 0 -accelerator Ctrl+S \
    -command {say "File > Save"}
.app.bar.file add separator
.app.bar.file add cascade -label "Open Recent" -underline 5 -menu .app.bar.file.recent
menu .app.bar.file.recent -tearoff 0
foreach name {notes.txt report.tcl picture.png} {
    .app.bar.file.recent add command -label $name -command [list say "Open Recent > $name"]
}
.app.bar.file add separator
.app.bar.file add command -label Close -state disabled -accelerator Ctrl+W

# Format: check and radio entries, and pictures beside their labels.
menu .app.bar.format -tearoff 0
.app.bar.format add checkbutton -label Bold -underline 0 -accelerator Ctrl+B \
    -variable bold -command {say "Bold: $bold"}
.app.bar.format add checkbutton -label Italic -underline 0 \
    -variable italic -command {say "Italic: $italic"}
.app.bar.format add separator
foreach side {Left Center Right} {
    .app.bar.format add radiobutton -label $side -value [string tolower $side] \
        -variable align -command [list say "Align $side"]
}
.app.bar.format add separator
.app.bar.format add command -bitmap info -label "Information" -compound left \
    -command {say "Information"}
image create photo swatch -width 14 -height 14
swatch put #4a90d9 -to 0 0 14 14
swatch put #ffffff -to 3 3 11 11
.app.bar.format add command -image swatch -label "Colour" -compound left \
    -command {say "Colour"}

menu .app.bar.help -tearoff 0
.app.bar.help add command -label "About menus" -underline 0 \
    -command {say "Menus, menubars, cascades, tear-offs and pop-ups"}

foreach {key entry} {n New o Open... s Save} {
    bind all <Control-$key> [list .app.bar.file invoke $entry]
}
bind all <Control-b> {.app.bar.format invoke Bold}

# Put the window over the lower part of the page.
update idletasks
wm geometry .app +[expr {[winfo rootx .] + 40}]+[expr {[winfo rooty .] + 140}]
