# szu.tcl -- the themed widgets' script library, sourced at start-up.
#
# Loads the files of the szu folder: the helpers the compiled code relies
# on (szu::ThemeChanged, szu::takefocus), the class bindings of the themed
# buttons, and the style settings that make each built-in theme complete.
# Then makes the start-up theme current. Nothing here runs when the themed
# layer is not part of the toolkit.

if {[llength [info commands ::szu::style]] == 0} {
    return
}

namespace eval ::szu {
    variable library [file join [file dirname [file normalize [info script]]] szu]
}

apply {{} {
    foreach file {utils.tcl button.tcl menubutton.tcl
                  default.tcl alt.tcl classic.tcl clam.tcl} {
        uplevel #0 [list source -encoding utf-8 [file join $::szu::library $file]]
    }
}}

source -encoding utf-8 [file join $::szu::library entries.tcl]
source -encoding utf-8 [file join $::szu::library treeview.tcl]

# The start-up theme: the option database may name one ("*SzuTheme").
apply {{} {
    set theme default
    if {[llength [info commands ::option]]} {
        set wanted [option get . szuTheme SzuTheme]
        if {$wanted in [szu::style theme names]} {
            set theme $wanted
        }
    }
    szu::setTheme $theme
}}
uplevel #0 [list source -encoding utf-8 [file join $::szu::library misc.tcl]]
