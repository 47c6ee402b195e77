# default.tcl -- style settings of the "default" theme, the root of every
# other theme: grey surfaces, raised buttons that sink when pressed, square
# and diamond indicators filled when selected.

namespace eval ::szu::theme::default {
    variable colors {
        frame       #d9d9d9
        active      #ececec
        darker      #c3c3c3
        disabledfg  #a3a3a3
        selectbg    #4a6984
        selectfg    #ffffff
        indicator   #ffffff
        alternate   #8e8e8e
    }
}

# szu::theme::default::settings --
#   Makes the settings in the current theme (so that a theme of a script's
#   own can start from them too).
proc ::szu::theme::default::settings {} {
    array set c $::szu::theme::default::colors
    szu::style configure . \
        -background $c(frame) -foreground black -troughcolor $c(darker) \
        -font ZuDefaultFont -borderwidth 1 -focuscolor black -focusthickness 1 \
        -selectbackground $c(selectbg) -selectforeground $c(selectfg) \
        -indicatordiameter 10
    szu::style map . \
        -background [list disabled $c(frame) active $c(active)] \
        -foreground [list disabled $c(disabledfg)] \
        -arrowcolor [list disabled $c(disabledfg)]

    szu::style configure SButton -anchor center -padding {3 3} -width -9 \
        -relief raised -shiftrelief 1
    szu::style map SButton -relief {{pressed !disabled} sunken}

    foreach class {SCheckbutton SRadiobutton} {
        szu::style configure $class -indicatorcolor $c(indicator) \
            -indicatorrelief sunken -indicatormargin {0 2 4 2} -padding 1
        szu::style map $class -indicatorcolor [list \
            pressed $c(frame) alternate $c(alternate) \
            {disabled selected} $c(disabledfg) disabled $c(frame) \
            selected $c(selectbg)]
    }

    szu::style configure SMenubutton -relief raised -padding {10 3}
    szu::style map SMenubutton -relief {{pressed !disabled} sunken}

    szu::style configure SLabelframe -relief groove -borderwidth 2
    # Every other widget family adds its own.
    ::szu::theme::familySettings default
}

szu::style theme settings default ::szu::theme::default::settings
