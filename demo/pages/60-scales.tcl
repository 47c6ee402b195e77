# Scales: two scales on one variable, a long list with both scrollbars,
# and panes with handles to drag.
# Area: Widgets
#
# Drag a slider or click in its trough: the other scale follows. Drag the
# sashes between the panes; the last pane takes the extra width.

panedwindow .pw -showhandle 1 -sashrelief raised -sashwidth 4
pack .pw -fill both -expand 1 -padx 8 -pady 8

# Two scales on one variable: moving either moves the other.
frame .pw.values -relief sunken -borderwidth 1
set level 40
scale .pw.values.h -orient horizontal -from 0 -to 100 -tickinterval 25 \
    -label "Level" -variable level -length 180
scale .pw.values.v -from 100 -to 0 -resolution 0.5 -variable level -length 140 \
    -showvalue 1
label .pw.values.show -textvariable level -width 6 -relief sunken
pack .pw.values.h -side top -fill x -padx 4 -pady 2
pack .pw.values.v -side left -padx 4
pack .pw.values.show -side left -padx 4

# A long list and both scrollbars.
frame .pw.list -relief sunken -borderwidth 1
listbox .pw.list.l -width 24 -height 10 -yscrollcommand {.pw.list.y set} \
    -xscrollcommand {.pw.list.x set}
scrollbar .pw.list.y -command {.pw.list.l yview}
scrollbar .pw.list.x -orient horizontal -command {.pw.list.l xview}
for {set i 1} {$i <= 1000} {incr i} {
    .pw.list.l insert end "Row $i of a long list that is wider than its window"
}
grid .pw.list.l .pw.list.y -sticky nsew
grid .pw.list.x -sticky ew
grid rowconfigure .pw.list 0 -weight 1
grid columnconfigure .pw.list 0 -weight 1

# A vertical paned window in the last pane.
panedwindow .pw.notes -orient vertical -sashrelief groove -sashwidth 4
foreach {name colour} {top #fff8dc bottom #e0f0ff} {
    label .pw.notes.$name -text "$name pane" -background $colour
    .pw.notes add .pw.notes.$name -minsize 30
}
.pw add .pw.values .pw.list .pw.notes -minsize 60
.pw paneconfigure .pw.notes -stretch always
