# zu.tcl -- the toolkit's script library, loaded at start-up by zuInit.
#
# Sets up the ::zu namespace and sources every other .tcl file of the
# library folder in sorted order: class bindings of the widgets, keyboard
# traversal, dialogs and the console. Each file only defines procedures,
# variables and bindings, so the order among them does not matter.

package require Tcl 8.6
# The dialogs keep their texts in message catalogues.
package require msgcat

namespace eval ::zu {
    variable library $::zu_library
}

if {[lsearch -exact $::auto_path $::zu_library] < 0} {
    lappend ::auto_path $::zu_library
}

apply {{} {
    foreach file [lsort [glob -nocomplain -directory $::zu_library *.tcl]] {
        # console.tcl builds the console window in the console's own
        # interpreter (Zu_CreateConsoleWindow sources it there).
        if {[file tail $file] in {zu.tcl pkgIndex.tcl console.tcl}} continue
        uplevel #0 [list source -encoding utf-8 $file]
    }
}}
