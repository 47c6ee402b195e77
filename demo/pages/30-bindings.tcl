# Bindings: scripts bound to the pointer and the keyboard, and the events
# they see.
# Area: Events
#
# Move over the tiles and click them; press keys while the pointer is in
# the window. The line at the bottom shows the last event and its fields.

label .help -text "Tiles rise under the pointer and sink when pressed." -anchor w
pack .help -side top -fill x -padx 8 -pady {8 0}
frame .tiles -borderwidth 2 -relief groove -padx 6 -pady 6
pack .tiles -side top -fill x -padx 8 -pady 8
foreach name {one two three four five} {
    set t [frame .tiles.$name -width 70 -height 50 -borderwidth 3 -relief flat \
        -background #d9d9d9]
    pack $t -side left -padx 4 -pady 4 -expand 1
    bind $t <Enter> {%W configure -background #e8e8e8 -relief raised}
    bind $t <Leave> {%W configure -background #d9d9d9 -relief flat}
    bind $t <ButtonPress-1> {%W configure -relief sunken}
    bind $t <ButtonRelease-1> {%W configure -relief raised}
    bind $t <Double-ButtonPress-1> {%W configure -background #ffd27f}
}

# Every event the window sees, as the bindings' % fields give it.
set ::last "No event yet"
label .last -textvariable ::last -anchor w -relief sunken -borderwidth 1 -font ZuFixedFont
pack .last -side bottom -fill x -padx 8 -pady 8
bind all <Motion> {set ::last "Motion  %%W=%W  %%x=%x %%y=%y  %%X=%X %%Y=%Y"}
bind all <ButtonPress> {set ::last "ButtonPress  %%W=%W  %%b=%b  %%x=%x %%y=%y  %%s=%s"}
bind all <KeyPress> {set ::last "KeyPress  %%K=%K  %%A={%A}  %%N=%N  %%s=%s"}
bind all <MouseWheel> {set ::last "MouseWheel  %%D=%D"}

# Virtual events: <<Hello>> is bound once and fired by two key sequences.
event add <<Hello>> <Control-h> <Key-F1>
bind . <<Hello>> {set ::last "<<Hello>> from Control-h or F1"}
label .virtual -text "Press Control-h or F1 for the virtual event <<Hello>>." -anchor w
pack .virtual -side bottom -fill x -padx 8
focus .
