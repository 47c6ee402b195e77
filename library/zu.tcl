# zu.tcl -- the toolkit's script library, loaded at start-up by zuInit.
#
# Sets up the ::zu namespace and sources the library's other files: class
# bindings of the widgets, keyboard traversal, dialogs and the console, as
# each arrives.

package require Tcl 8.6

namespace eval ::zu {
    variable library $::zu_library
    # Files of the library, sourced in this order when present.
    variable files {}
}

if {[lsearch -exact $::auto_path $::zu_library] < 0} {
    lappend ::auto_path $::zu_library
}

apply {{} {
    foreach file $::zu::files {
        uplevel #0 [list source -encoding utf-8 [file join $::zu_library $file]]
    }
}}
