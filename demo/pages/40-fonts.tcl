# Fonts: the standard named fonts, families, sizes and styles, and the font
# chooser.
# Area: Fonts
#
# "Choose a font..." opens the font chooser; the sample takes each font
# chosen with OK or Apply.

labelframe .named -text "Named fonts" -padx 6 -pady 4
pack .named -side top -fill x -padx 8 -pady 8
set row 0
foreach f {ZuDefaultFont ZuTextFont ZuFixedFont ZuMenuFont} {
    label .named.n$row -text $f -font $f -anchor w
    label .named.a$row -text "[font actual $f -family], [font actual $f -size] points" \
        -anchor w -foreground #404040
    grid .named.n$row .named.a$row -sticky w -padx 4
    incr row
}

labelframe .styles -text "Families, sizes and styles" -padx 6 -pady 4
pack .styles -side top -fill x -padx 8 -pady 8
foreach {family size style} {
    Times 14 normal  Helvetica 16 bold  Courier 12 italic  Helvetica 10 {bold italic}
    Times 20 underline  Helvetica 12 overstrike
} {
    set font [list $family $size {*}$style]
    label .styles.l[incr row] -text "$font: The quick brown fox" -font $font -anchor w
    pack .styles.l$row -fill x
}

# A font of our own, measured; changing it changes every widget using it.
font create demoSample -family Helvetica -size 18
labelframe .mine -text "A named font of this page: demoSample" -padx 6 -pady 4
pack .mine -side top -fill both -expand 1 -padx 8 -pady 8
label .mine.sample -text "Zu draws this in demoSample" -font demoSample
label .mine.size -anchor w
proc showMetrics {} {
    .mine.size configure -text "[font actual demoSample]\nwidth of the sample:\
        [font measure demoSample [.mine.sample cget -text]] pixels,\
        linespace [font metrics demoSample -linespace]"
}
showMetrics
button .mine.choose -text "Choose a font..." -underline 0 -command {
    zu fontchooser configure -parent . -title "Font of the sample" \
        -font demoSample -command {apply {{font} {
            font configure demoSample {*}[font actual $font]
            showMetrics
        }}}
    zu fontchooser show
}
bind . <Alt-c> {.mine.choose invoke}
pack .mine.sample -side top -pady 4
pack .mine.size -side top -fill x
pack .mine.choose -side top -pady 4
