# entrystyles.tcl -- how the themed entry, combobox and spinbox look in
# each built-in theme: a white field that turns to the frame colour when
# readonly or disabled, the theme's selection colours, arrows sized to
# the text, and the theme's way of showing the focus (a highlight ring in
# "classic", a blue outline in "clam").

namespace eval ::szu::theme::entries {}

# szu::theme::entries::settings --
#   Makes the settings of the three widgets in the current theme, which is
#   (or starts from) the built-in theme named.
proc ::szu::theme::entries::settings {theme} {
    set frame [szu::style lookup . -background {} #d9d9d9]
    foreach class {SEntry SCombobox SSpinbox} {
        szu::style configure $class -fieldbackground white -padding 1 -insertwidth 1
        szu::style map $class \
            -fieldbackground [list readonly $frame disabled $frame] \
            -selectbackground [list !focus [szu::style lookup . -selectbackground {} #4a6984]]
    }
    szu::style configure SCombobox -arrowsize 12
    szu::style configure SSpinbox -arrowsize 10 -padding {1 0}
    # Pressing an arrow sinks it; the spinbox's arrow elements tell which
    # of its two is held.
    szu::style map SCombobox -relief {{pressed !disabled} sunken}
    switch -- $theme {
        alt {
            szu::style configure SEntry -padding 2
            szu::style configure SCombobox -padding 2
            szu::style configure SSpinbox -padding {2 1}
        }
        classic {
            foreach class {SEntry SCombobox SSpinbox} {
                szu::style configure $class -borderwidth 2 -insertwidth 2
            }
            szu::style configure SCombobox -arrowsize 14
            szu::style configure SSpinbox -arrowsize 11
        }
        clam {
            foreach class {SEntry SCombobox SSpinbox} {
                szu::style configure $class -padding 2
                szu::style map $class -bordercolor {focus #4a6984} \
                    -lightcolor {focus #6f9dc6} -darkcolor {focus #6f9dc6}
            }
            szu::style configure SCombobox -arrowsize 14
            szu::style configure SSpinbox -arrowsize 12 -padding {2 0}
        }
    }
}

::szu::theme::addFamily entries ::szu::theme::entries::settings
