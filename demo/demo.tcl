# demo.tcl -- the Zu demonstration: one page per area of the toolkit.
#
# Usage: drev demo/demo.tcl ?-screenshot file.png?
# With -screenshot the demo waits until its window is drawn, writes the
# screen to the PNG file and exits (used when there is no display).

namespace eval ::demo {
    variable dir [file dirname [file normalize [info script]]]
    variable shot ""
}
if {[set i [lsearch -exact $argv -screenshot]] >= 0} {
    set ::demo::shot [lindex $argv [expr {$i + 1}]]
    set argv [lreplace $argv $i [expr {$i + 1}]]
}

# Page names on the command line (such as 55-themed-more) show only those
# pages.
set ::demo::only [lmap word $argv {
    expr {[file exists [file join $::demo::dir pages $word.tcl]] ? $word : [continue]}
}]

# Each page file adds itself when the commands it shows exist.
foreach ::demo::page [lsort [glob -nocomplain -directory $::demo::dir pages/*.tcl]] {
    if {[llength $::demo::only] &&
            [file rootname [file tail $::demo::page]] ni $::demo::only} {
        continue
    }
    source $::demo::page
}

if {$::demo::shot ne ""} {
    # Long enough for the embedded application of a page to draw too.
    after 1500 {
        update
        exec import -window root $::demo::shot
        destroy .
    }
}
