# Themed widgets: labels, buttons, check and radio buttons, menubuttons,
# frames and labelframes in their states, and a row of radio buttons that
# switches the theme. "-theme name" on the command line picks the theme
# shown first.

if {[info commands szu::style] ne "" && [info commands pack] ne ""} {
    namespace eval ::demo::themed {
        variable theme [szu::style theme use]
        variable check1 1
        variable check2 0
        variable radio b
    }
    if {[set i [lsearch -exact $argv -theme]] >= 0} {
        set ::demo::themed::theme [lindex $argv [expr {$i + 1}]]
        szu::setTheme $::demo::themed::theme
    }

    # A window of its own beside the main one, so it shows in full.
    toplevel .themed
    if {[info commands wm] ne ""} {
        wm title .themed "Zu demo: themed widgets"
        wm geometry .themed -0-0
    }
    szu::frame .themed.bg -padding 8
    pack .themed.bg -fill both -expand 1
    szu::labelframe .themed.bg.lf -text "Themed widgets" -padding 6
    pack .themed.bg.lf -fill both -expand 1
    set f .themed.bg.lf

    # Theme switcher.
    szu::frame $f.themes
    szu::label $f.themes.l -text "Theme:"
    pack $f.themes.l -side left
    foreach name [szu::themes] {
        szu::radiobutton $f.themes.$name -text $name -value $name \
            -variable ::demo::themed::theme -command [list szu::setTheme $name]
        pack $f.themes.$name -side left -padx 2
    }
    grid $f.themes -row 0 -column 0 -columnspan 5 -sticky w -pady {0 6}

    # One row per state: normal, active, pressed, focus, disabled.
    set states {normal {} active active pressed {pressed active} focus focus disabled disabled}
    set row 1
    foreach {label state} $states {
        szu::label $f.h$row -text $label
        grid $f.h$row -row $row -column 0 -sticky w -padx 3
        szu::button $f.b$row -text Button
        szu::checkbutton $f.c$row -text Check -variable ::demo::themed::check1
        szu::radiobutton $f.r$row -text Radio -value b -variable ::demo::themed::radio
        szu::menubutton $f.m$row -text Menu
        foreach w [list $f.b$row $f.c$row $f.r$row $f.m$row] col {1 2 3 4} {
            if {$state ne ""} { $w state $state }
            grid $w -row $row -column $col -sticky w -padx 3 -pady 2
        }
        incr row
    }
    szu::checkbutton $f.off -text "Unchecked" -variable ::demo::themed::check2
    szu::checkbutton $f.tri -text "Tri-state" -variable ::demo::themed::unset
    szu::radiobutton $f.roff -text "Other" -value a -variable ::demo::themed::radio
    szu::button $f.def -text "Default" -default active
    szu::label $f.hmore -text other
    grid $f.hmore $f.def $f.off $f.roff $f.tri -row 6 -sticky w -padx 3 -pady 2

    # Images, when the toolkit has them: beside the text, and disabled.
    if {[info commands image] ne ""} {
        set photo [image create photo ::demo::themed::dot -width 14 -height 14]
        $photo put #2e7d32 -to 0 0 14 14
        $photo put #a5d6a7 -to 3 3 11 11
        szu::label $f.himg -text images
        szu::button $f.img -text Image -image $photo -compound left
        szu::button $f.imgoff -text Disabled -image $photo -compound left
        $f.imgoff state disabled
        szu::label $f.imgtop -text Above -image $photo -compound top
        grid $f.himg $f.img $f.imgoff $f.imgtop -row 7 -sticky w -padx 3 -pady 2
    }

    szu::frame $f.frames
    foreach relief {flat raised sunken groove ridge solid} {
        szu::frame $f.frames.$relief -width 40 -height 24 -borderwidth 2 -relief $relief
        pack $f.frames.$relief -side left -padx 3
    }
    szu::labelframe $f.frames.lf -text "Label" -width 70 -height 30
    pack $f.frames.lf -side left -padx 3
    grid $f.frames -row 8 -column 0 -columnspan 5 -sticky w -pady {6 0}
    unset -nocomplain f row col label state w name relief states photo
}
