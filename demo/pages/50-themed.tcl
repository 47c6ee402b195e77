# Themed widgets: labels, buttons, check and radio buttons, menubuttons,
# frames and labelframes in each of their states, in any theme.
# Area: Themes
#
# Pick a theme at the top: every themed widget redraws in it. The rows
# show the states normal, active, pressed, focus and disabled.

set theme [szu::style theme use]
set check1 1
set check2 0
set radio b

szu::frame .bg -padding 8
pack .bg -fill both -expand 1
szu::labelframe .bg.lf -text "Themed widgets" -padding 6
pack .bg.lf -fill both -expand 1
set f .bg.lf

# The theme switcher.
szu::frame $f.themes
szu::label $f.themes.l -text "Theme:"
pack $f.themes.l -side left
foreach name [szu::themes] {
    szu::radiobutton $f.themes.$name -text $name -value $name -variable theme \
        -command [list szu::setTheme $name]
    pack $f.themes.$name -side left -padx 2
}
grid $f.themes -row 0 -column 0 -columnspan 5 -sticky w -pady {0 6}

# One row per state.
set row 1
foreach {label state} {normal {} active active pressed {pressed active} focus focus
        disabled disabled} {
    szu::label $f.h$row -text $label
    grid $f.h$row -row $row -column 0 -sticky w -padx 3
    szu::button $f.b$row -text Button
    szu::checkbutton $f.c$row -text Check -variable check1
    szu::radiobutton $f.r$row -text Radio -value b -variable radio
    szu::menubutton $f.m$row -text Menu
    foreach w [list $f.b$row $f.c$row $f.r$row $f.m$row] col {1 2 3 4} {
        if {$state ne ""} { $w state $state }
        grid $w -row $row -column $col -sticky w -padx 3 -pady 2
    }
    incr row
}
szu::checkbutton $f.off -text "Unchecked" -variable check2
szu::checkbutton $f.tri -text "Tri-state" -variable unset
szu::radiobutton $f.roff -text "Other" -value a -variable radio
szu::button $f.def -text "Default" -default active
szu::label $f.hmore -text other
grid $f.hmore $f.def $f.off $f.roff $f.tri -row 6 -sticky w -padx 3 -pady 2

# Pictures beside the text, and disabled.
image create photo dot -width 14 -height 14
dot put #2e7d32 -to 0 0 14 14
dot put #a5d6a7 -to 3 3 11 11
szu::label $f.himg -text images
szu::button $f.img -text Image -image dot -compound left
szu::button $f.imgoff -text Disabled -image dot -compound left
$f.imgoff state disabled
szu::label $f.imgtop -text Above -image dot -compound top
grid $f.himg $f.img $f.imgoff $f.imgtop -row 7 -sticky w -padx 3 -pady 2

# A real menu on the menubuttons.
menu .menu -tearoff 0
foreach item {Open Save Close} { .menu add command -label $item }
for {set i 1} {$i < 6} {incr i} { $f.m$i configure -menu .menu }

szu::frame $f.frames
foreach relief {flat raised sunken groove ridge solid} {
    szu::frame $f.frames.$relief -width 40 -height 24 -borderwidth 2 -relief $relief
    pack $f.frames.$relief -side left -padx 3
}
szu::labelframe $f.frames.lf -text "Label" -width 70 -height 30
pack $f.frames.lf -side left -padx 3
grid $f.frames -row 8 -column 0 -columnspan 5 -sticky w -pady {6 0}
