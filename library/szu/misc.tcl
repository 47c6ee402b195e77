# misc.tcl -- the script side of the themed notebook, panedwindow,
# progressbar, scale, scrollbar, separator and sizegrip: loads their class
# bindings and makes their style settings in each built-in theme (tabs
# darker than the selected one, which reaches out a little; progress bars
# in the selection colour; sashes of a useful width).

apply {{} {
    foreach file {scrollbar.tcl scale.tcl notebook.tcl panedwindow.tcl sizegrip.tcl} {
        uplevel #0 [list source -encoding utf-8 [file join $::szu::library $file]]
    }
}}

namespace eval ::szu::theme::misc {}

# szu::theme::misc::settings --
#   The settings of these widgets in the current theme, in the look of the
#   built-in theme named (its colours, and its own touches).
proc ::szu::theme::misc::settings {theme} {
    set c {frame #d9d9d9 active #ececec darker #c3c3c3 selectbg #4a6984}
    if {[info exists ::szu::theme::${theme}::colors]} {
        set c [dict merge $c [set ::szu::theme::${theme}::colors]]
    }
    set frame [dict get $c frame]
    set darker [dict get $c darker]
    set active [dict get $c active]
    if {[dict exists $c lighter]} {
        set active [dict get $c lighter]
    }
    szu::style configure SNotebook -tabmargins {2 4 2 0}
    szu::style configure SNotebook.Tab -padding {6 2} -background $darker
    szu::style map SNotebook.Tab \
        -background [list selected $frame active $active] \
        -expand {selected {2 2 2 0}}
    szu::style configure SProgressbar -background [dict get $c selectbg] \
        -thickness 15 -barsize 30
    szu::style configure Sash -sashthickness 5
    switch -- $theme {
        classic {
            # The bar is a raised piece of the surface, as the scale's
            # slider is.
            szu::style configure SProgressbar -background $frame
        }
        clam {
            # Tabs framed in the border colour, a grip on the sashes that
            # needs a little more room.
            szu::style configure Sash -sashthickness 6 -gripcount 5
            szu::style configure SNotebook -tabmargins {2 2 2 0}
        }
    }
}

::szu::theme::addFamily misc ::szu::theme::misc::settings
