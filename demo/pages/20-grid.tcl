# Grid: a form laid out in rows and columns, with weights and spanning cells.
# Area: Geometry
#
# Resize the window: the column with weight 1 and the notes row take the
# extra space; the coloured cells below span columns and rows.

labelframe .form -text "A form" -padx 6 -pady 6
pack .form -side top -fill x -padx 8 -pady 8
set row 0
foreach {label value} {Name "Ada Lovelace" Town London Language Tcl} {
    label .form.l$row -text "$label:" -anchor e
    entry .form.e$row
    .form.e$row insert end $value
    grid .form.l$row .form.e$row -row $row -sticky ew -padx 2 -pady 2
    incr row
}
label .form.ln -text "Notes:" -anchor ne
frame .form.notes -relief sunken -borderwidth 2 -background white -height 60
grid .form.ln .form.notes -row $row -sticky nsew -padx 2 -pady 2
grid columnconfigure .form 1 -weight 1

labelframe .cells -text "Cells, spans and weights" -padx 6 -pady 6
pack .cells -side top -fill both -expand 1 -padx 8 -pady 8
set colours {#ffb3ba #ffdfba #ffffba #baffc9 #bae1ff #e0bbff}
for {set r 0} {$r < 2} {incr r} {
    for {set c 0} {$c < 3} {incr c} {
        set f [frame .cells.c$r$c -width 60 -height 30 -relief ridge -borderwidth 2 \
            -background [lindex $colours [expr {$r * 3 + $c}]]]
        grid $f -row $r -column $c -sticky nsew -padx 2 -pady 2
    }
}
# One cell across all three columns, and one down both rows.
frame .cells.wide -height 20 -relief sunken -borderwidth 2 -background #c0c0c0
grid .cells.wide -row 2 -column 0 -columnspan 3 -sticky ew -padx 2 -pady 2
frame .cells.tall -width 30 -relief sunken -borderwidth 2 -background #a0a0c0
grid .cells.tall -row 0 -column 3 -rowspan 3 -sticky ns -padx 2 -pady 2
grid columnconfigure .cells {0 1 2} -weight 1
grid rowconfigure .cells {0 1} -weight 1
