# Text: a scrolled editor with tagged text (fonts, colours, a raised box,
# margins, tab stops, elided text), an embedded button and image, undo on.
# Area: Text
#
# Click, drag and type; Control-z undoes, and so does the embedded button.
# The wheel and the middle button scroll.

labelframe .f -text "Text"
pack .f -side top -fill both -expand 1 -padx 8 -pady 8
set t .f.t
text $t -width 54 -height 13 -wrap word -undo 1 -font {Helvetica 12} -padx 6 -pady 4 \
    -yscrollcommand {.f.y set}
scrollbar .f.y -command [list $t yview]
pack .f.y -side right -fill y
pack $t -side left -fill both -expand 1

$t tag configure title -font {Helvetica 18 bold} -foreground #203060 -spacing3 6
$t tag configure bold -font {Helvetica 12 bold}
$t tag configure em -font {Helvetica 12 italic} -foreground #8b0000
$t tag configure code -font {Courier 12} -background #eeeeee
$t tag configure box -background #d8e4ff -relief raised -borderwidth 2 \
    -lmargin1 12 -lmargin2 12 -rmargin 12 -spacing1 4 -spacing3 4
$t tag configure link -foreground blue -underline 1
$t tag configure struck -overstrike 1 -foreground gray40
$t tag configure table -tabs {4c numeric 8c right} -font {Courier 11}
$t tag configure quote -lmargin1 30 -lmargin2 30 -justify center -foreground #505050
$t tag configure hidden -elide 1
$t tag bind link <Enter> [list $t configure -cursor hand2]
$t tag bind link <Leave> [list $t configure -cursor xterm]

$t insert end "The text widget\n" title
$t insert end "Words wrap at word boundaries as the window narrows. Text can be " {} \
    "bold" bold ", " {} "italic and coloured" em ", " {} "monospaced" code ", " {} \
    "underlined like a link" link ", or " {} "struck through" struck ".\n\n"

# A window and an image among the characters.
$t insert end "An embedded window: "
button $t.b -text "Undo" -command [list catch [list $t edit undo]]
$t window create end -window $t.b -align center
$t insert end "  and an image: "
image create photo swatch -width 24 -height 16
swatch put #4060a0 -to 0 0 24 16
swatch put #f0c040 -to 4 4 20 12
$t image create end -image swatch -align center
$t insert end "\n\n"

$t insert end "A tag with a raised border and margins groups these lines into one\
    box whose outline runs around both of them.\nA second, shorter line.\n" box
$t insert end "\n"
$t insert end "item\tprice\tstock\n" table "apples\t3.14\t120\npears\t12.5\t7\nplums\t0.99\t2048\n" table
$t insert end "\n" {} "Quiet text, centred between wide margins.\n" quote
$t insert end "This sentence has a hidden part" {} " (you cannot see this)" hidden "." {} "\n"
for {set i 1} {$i <= 30} {incr i} {
    $t insert end "Line $i of more text to scroll through, with the wheel or the scrollbar.\n"
}
$t mark set insert 3.0
$t edit reset
$t edit modified 0
focus $t
