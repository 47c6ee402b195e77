# classic.tcl -- style settings of the "classic" theme, the look of the
# classic widgets: a highlight ring that turns black with the focus,
# indicators that sink and turn maroon when selected.

namespace eval ::szu::theme::classic {
    variable colors {
        frame       #d9d9d9
        active      #ececec
        darker      #c3c3c3
        disabledfg  #a3a3a3
        selectbg    #c3c3c3
        selectfg    #000000
        select      #b03060
    }
}

# szu::theme::classic::settings --
#   Makes the settings in the current theme (so that a theme of a script's
#   own can start from them too).
proc ::szu::theme::classic::settings {} {
    array set c $::szu::theme::classic::colors
    szu::style configure . \
        -background $c(frame) -foreground black -troughcolor $c(darker) \
        -font ZuDefaultFont -borderwidth 1 \
        -highlightcolor $c(frame) -highlightthickness 1 \
        -selectbackground $c(selectbg) -selectforeground $c(selectfg)
    szu::style map . \
        -background [list disabled $c(frame) active $c(active)] \
        -foreground [list disabled $c(disabledfg)] \
        -highlightcolor {focus black}

    szu::style configure SButton -anchor center -padding {3m 1m} -relief raised \
        -borderwidth 2 -shiftrelief 1
    szu::style map SButton -relief {{pressed !disabled} sunken}

    foreach class {SCheckbutton SRadiobutton} {
        szu::style configure $class -indicatorrelief raised -borderwidth 2 \
            -indicatorcolor $c(frame) -indicatordiameter 12 \
            -indicatormargin {0 2 6 2} -padding 1
        szu::style map $class \
            -indicatorcolor [list pressed $c(frame) selected $c(select)] \
            -indicatorrelief {selected sunken pressed sunken}
    }

    szu::style configure SMenubutton -relief raised -borderwidth 2 -padding {3m 1m} \
        -indicatorrelief raised
    szu::style map SMenubutton -relief {{pressed !disabled} sunken}

    szu::style configure SLabelframe -relief groove -borderwidth 2
    # Every other widget family adds its own.
    ::szu::theme::familySettings classic
}

szu::style theme settings classic ::szu::theme::classic::settings
