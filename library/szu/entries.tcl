# entries.tcl -- the themed entry, combobox and spinbox in the script
# library: their class bindings and their style settings in every
# built-in theme.

apply {{} {
    foreach file {entry.tcl combobox.tcl spinbox.tcl entrystyles.tcl} {
        uplevel #0 [list source -encoding utf-8 [file join $::szu::library $file]]
    }
}}
