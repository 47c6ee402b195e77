# Entries: plain, masked, validated, read-only and disabled entries;
# spinboxes over a range, a list and a format; an extended listbox.
# Area: Widgets
#
# The digits entry refuses anything but digits. Select with the mouse or
# Shift and the arrows; Control-c, Control-x and Control-v copy, cut and
# paste. In the listbox, Control-click and Shift-click extend the
# selection.

set digits 12345
set row 0
foreach {title options text} {
    "Plain"            {}                                    "Type here"
    "Masked (-show *)" {-show *}                             "secret"
    "Digits only"      {-validate key -vcmd {string is digit %P} -textvariable digits} ""
    "Readonly"         {-state readonly}                     "Select and copy me"
    "Disabled"         {-state disabled}                     "Nothing to do here"
} {
    set f [labelframe .e$row -text $title -padx 2 -pady 2]
    entry $f.e -width 22 {*}$options
    if {$text ne ""} {
        set state [$f.e cget -state]
        $f.e configure -state normal
        $f.e insert end $text
        $f.e configure -state $state
    }
    pack $f.e -fill x
    grid $f -row $row -column 0 -sticky ew -padx 8 -pady 2
    incr row
}
.e0.e selection range 5 9
.e0.e icursor 9

set row 0
foreach {title options} {
    "Range 0..1 by 0.1" {-from 0 -to 1 -increment 0.1}
    "From a list"       {-values {red orange yellow green blue indigo violet} -wrap 1}
    "Format %06.2f"     {-from -50 -to 50 -increment 2.5 -format %06.2f}
} {
    set f [labelframe .s$row -text $title -padx 2 -pady 2]
    spinbox $f.s -width 14 {*}$options
    pack $f.s -fill x
    grid $f -row $row -column 1 -sticky ew -padx 8 -pady 2
    $f.s invoke buttonup
    incr row
}

set f [labelframe .l -text "Extended listbox" -padx 2 -pady 2]
listbox $f.l -selectmode extended -height 6 -width 18 -selectborderwidth 1 \
    -yscrollcommand [list $f.y set]
scrollbar $f.y -command [list $f.l yview]
foreach item {Mercury Venus Earth Mars Jupiter Saturn Uranus Neptune Pluto Ceres} {
    $f.l insert end $item
}
$f.l selection set 2 3
$f.l selection set 5
$f.l itemconfigure 4 -background #ffe4b5
pack $f.y -side right -fill y
pack $f.l -side left -fill both -expand 1
grid $f -row 3 -column 1 -rowspan 2 -sticky nsew -padx 8 -pady 2
grid columnconfigure . {0 1} -weight 1
