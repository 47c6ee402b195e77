# More themed widgets: one tab per section file of the themed/ folder
# (entries, the treeview, the notebook, panedwindow, progress bars,
# scales, scrollbars, separators and the size grip), under a row of radio
# buttons that switches the theme live. "-theme name" picks the theme
# shown first, "-section name" the section.

if {[info commands szu::notebook] ne "" && [info commands pack] ne ""} {
    namespace eval ::demo::themed::section {}
    namespace eval ::demo::themedmore {
        variable theme [szu::style theme use]
    }
    if {[set i [lsearch -exact $argv -theme]] >= 0} {
        set ::demo::themedmore::theme [lindex $argv [expr {$i + 1}]]
        szu::setTheme $::demo::themedmore::theme
    }

    toplevel .themedmore
    if {[info commands wm] ne ""} {
        wm title .themedmore "Zu demo: more themed widgets"
        wm geometry .themedmore +0-0
    }
    szu::frame .themedmore.bg -padding 8
    pack .themedmore.bg -fill both -expand 1
    set f .themedmore.bg

    # Theme switcher.
    szu::frame $f.themes
    szu::label $f.themes.l -text "Theme:"
    pack $f.themes.l -side left
    foreach name [szu::themes] {
        szu::radiobutton $f.themes.$name -text $name -value $name \
            -variable ::demo::themedmore::theme -command [list szu::setTheme $name]
        pack $f.themes.$name -side left -padx 2
    }
    pack $f.themes -side top -anchor w -pady {0 6}

    # One tab per section file; each defines ::demo::themed::section::<name>.
    szu::notebook $f.sections
    pack $f.sections -side top -fill both -expand 1
    foreach file [lsort [glob -nocomplain -directory [file join $::demo::dir pages themed] *.tcl]] {
        set name [file rootname [file tail $file]]
        source $file
        if {[info commands ::demo::themed::section::$name] eq ""} {
            continue
        }
        szu::frame $f.sections.$name -padding 6
        ::demo::themed::section::$name $f.sections.$name
        $f.sections add $f.sections.$name -text [string totitle $name]
    }
    if {[set i [lsearch -exact $argv -section]] >= 0 &&
            [winfo exists $f.sections.[lindex $argv [expr {$i + 1}]]]} {
        $f.sections select $f.sections.[lindex $argv [expr {$i + 1}]]
    }
    szu::notebook::enableTraversal $f.sections
    unset -nocomplain f i name file
}
