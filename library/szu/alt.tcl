# alt.tcl -- style settings of the "alt" theme: two-ring borders with a
# black outline, a default ring on default buttons, check marks and radio
# dots painted on white, embossed disabled text.

namespace eval ::szu::theme::alt {
    variable colors {
        frame       #d9d9d9
        active      #ececec
        darker      #c3c3c3
        disabledfg  #a3a3a3
        selectbg    #4a6984
        selectfg    #ffffff
    }
}

# szu::theme::alt::settings --
#   Makes the settings in the current theme (so that a theme of a script's
#   own can start from them too).
proc ::szu::theme::alt::settings {} {
    array set c $::szu::theme::alt::colors
    szu::style configure . \
        -background $c(frame) -foreground black -troughcolor $c(darker) \
        -bordercolor black -font ZuDefaultFont -focuscolor black \
        -selectbackground $c(selectbg) -selectforeground $c(selectfg)
    szu::style map . \
        -background [list disabled $c(frame) active $c(active)] \
        -foreground [list disabled $c(disabledfg)] \
        -embossed {disabled 1} \
        -arrowcolor [list disabled $c(disabledfg)]

    szu::style configure SButton -anchor center -width -11 -padding {1 1} \
        -relief raised -borderwidth 2 -shiftrelief 1
    szu::style map SButton -relief {{pressed !disabled} sunken}

    foreach class {SCheckbutton SRadiobutton} {
        szu::style configure $class -indicatorcolor #ffffff -padding 2 \
            -indicatormargin {0 2 4 2}
        szu::style map $class -indicatorcolor [list \
            pressed $c(frame) disabled $c(frame)]
    }

    szu::style configure SMenubutton -width -11 -padding {3 3} -relief raised \
        -borderwidth 2
    szu::style map SMenubutton -relief {{pressed !disabled} sunken}

    szu::style configure SLabelframe -relief groove -borderwidth 2
    # Every other widget family adds its own.
    ::szu::theme::familySettings alt
}

szu::style theme settings alt ::szu::theme::alt::settings
