# clam.tcl -- style settings of the "clam" theme: warm light grey
# surfaces outlined in #9e9a91, buttons that darken when pressed, a dark
# outline on the default button, labelframe labels above their border.

namespace eval ::szu::theme::clam {
    variable colors {
        frame       #dcdad5
        lighter     #eeebe7
        darker      #bab5ab
        border      #9e9a91
        dark        #cfcdc8
        light       #ffffff
        disabledfg  #999999
        selectbg    #4a6984
        selectfg    #ffffff
    }
}

# szu::theme::clam::settings --
#   Makes the settings in the current theme (so that a theme of a script's
#   own can start from them too).
proc ::szu::theme::clam::settings {} {
    array set c $::szu::theme::clam::colors
    szu::style configure . \
        -background $c(frame) -foreground black -bordercolor $c(border) \
        -darkcolor $c(dark) -lightcolor $c(lighter) -troughcolor $c(darker) \
        -font ZuDefaultFont -focuscolor black \
        -selectbackground $c(selectbg) -selectforeground $c(selectfg)
    szu::style map . \
        -background [list disabled $c(frame) active $c(lighter)] \
        -foreground [list disabled $c(disabledfg)] \
        -arrowcolor [list disabled $c(disabledfg)]

    szu::style configure SButton -anchor center -width -11 -padding 5 \
        -relief raised -borderwidth 2
    szu::style map SButton \
        -background [list disabled $c(frame) pressed $c(darker) active $c(lighter)] \
        -lightcolor [list pressed $c(darker)] \
        -darkcolor [list pressed $c(darker)] \
        -bordercolor {alternate #000000}

    foreach class {SCheckbutton SRadiobutton} {
        szu::style configure $class -indicatorbackground #ffffff \
            -indicatormargin {1 1 4 1} -padding 2
        szu::style map $class \
            -indicatorbackground [list pressed $c(frame) disabled $c(frame)] \
            -indicatorforeground [list disabled $c(disabledfg)]
    }

    szu::style configure SMenubutton -width -11 -padding 5 -relief raised \
        -borderwidth 2

    szu::style configure SLabelframe -relief groove -borderwidth 2 \
        -labeloutside 1 -labelmargins {0 0 0 4}
    # Every other widget family adds its own.
    ::szu::theme::familySettings clam
}

szu::style theme settings clam ::szu::theme::clam::settings
