# Dialogs: the message box, zu_dialog, the file and folder choosers, the
# colour chooser, the font chooser, the background error report and the
# palette.
# Area: Dialogs
#
# Each button opens a dialog; what it returns is shown at the bottom.
# Every dialog answers the keyboard: Return for the default button, Escape
# to cancel, Tab between the fields, Alt with an underlined letter.

set result "Nothing chosen yet"
proc show {what value} {
    set ::result "$what returned: [expr {$value eq "" ? "(nothing: cancelled)" : $value}]"
}

labelframe .msg -text "Messages" -padx 6 -pady 4
pack .msg -side top -fill x -padx 8 -pady 4
foreach {name type icon text} {
    info    ok                info     "The file was saved."
    ask     yesnocancel       question "Save the changes before closing?"
    warn    retrycancel       warning  "The printer is not answering."
    error   abortretryignore  error    "The disk is full."
} {
    button .msg.$name -text "$type ($icon)" -command [list apply {{type icon text} {
        show zu_messageBox [zu_messageBox -parent . -title "Message box" -type $type \
            -icon $icon -message $text -detail "A line of detail under the message."]
    }} $type $icon $text]
    pack .msg.$name -side left -padx 2 -pady 2
}
button .msg.general -text "zu_dialog" -command {
    show zu_dialog [zu_dialog .d "zu_dialog" "Three buttons, the second the default.\
        The result is the index of the button." questhead 1 First Second Third]
}
pack .msg.general -side left -padx 2

labelframe .files -text "Files" -padx 6 -pady 4
pack .files -side top -fill x -padx 8 -pady 4
set types {{{Tcl scripts} {.tcl}} {{Text files} {.txt .md}} {{All files} *}}
button .files.open -text "Open..." -underline 0 -command {
    show zu_getOpenFile [zu_getOpenFile -parent . -filetypes $types -multiple 1]
}
button .files.save -text "Save as..." -underline 0 -command {
    show zu_getSaveFile [zu_getSaveFile -parent . -filetypes $types \
        -initialfile untitled.tcl -defaultextension .tcl]
}
button .files.dir -text "Folder..." -underline 0 -command {
    show zu_chooseDirectory [zu_chooseDirectory -parent . -mustexist 1]
}
pack .files.open .files.save .files.dir -side left -padx 2 -pady 2

labelframe .looks -text "Colours and fonts" -padx 6 -pady 4
pack .looks -side top -fill x -padx 8 -pady 4
frame .looks.swatch -width 40 -height 24 -relief sunken -borderwidth 2 -background #4a90d9
button .looks.colour -text "Colour..." -underline 0 -command {
    set c [zu_chooseColor -parent . -initialcolor [.looks.swatch cget -background] \
        -title "Colour of the swatch"]
    show zu_chooseColor $c
    if {$c ne ""} { .looks.swatch configure -background $c }
}
label .looks.sample -text "Sample" -font {Helvetica 12}
button .looks.font -text "Font..." -underline 0 -command {
    zu fontchooser configure -parent . -font [.looks.sample cget -font] \
        -command {apply {{font} {
            .looks.sample configure -font $font
            show "zu fontchooser" $font
        }}}
    zu fontchooser show
}
pack .looks.colour .looks.swatch .looks.font .looks.sample -side left -padx 4 -pady 2

labelframe .more -text "Errors and palettes" -padx 6 -pady 4
pack .more -side top -fill x -padx 8 -pady 4
button .more.error -text "Fail in the background" -command {
    after 0 {error "an error in an after script, on purpose"}
}
pack .more.error -side left -padx 2 -pady 2
foreach {label script} {Bisque zu_bisque Dark {zu_setPalette #34383f} Grey {zu_setPalette #d9d9d9}} {
    button .more.p$label -text $label -command $script
    pack .more.p$label -side left -padx 2
}

label .result -textvariable result -anchor w -relief sunken -borderwidth 1 -padx 4 \
    -wraplength 500 -justify left
pack .result -side bottom -fill x -padx 8 -pady 8
