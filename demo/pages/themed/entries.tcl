# entries.tcl -- the themed entries section of the themed widgets page: an
# entry with a placeholder, a validated number field, a password field, an
# editable and a readonly combobox, and two spinboxes (a range and a list).

namespace eval ::demo::themed::section {}

proc ::demo::themed::section::entries {parent} {
    set f $parent
    set row 0
    foreach {label build} {
        "Name"      {szu::entry $w -placeholder "Your name" -width 18}
        "Number"    {szu::entry $w -width 18 -validate key -validatecommand {string is integer %P}}
        "Password"  {szu::entry $w -show * -width 18}
        "Fruit"     {szu::combobox $w -width 16 -values {apple banana cherry grape lemon mango orange pear plum}}
        "Size"      {szu::combobox $w -width 16 -state readonly -values {small medium large}}
        "Count"     {szu::spinbox $w -width 16 -from 0 -to 100 -increment 5}
        "Day"       {szu::spinbox $w -width 16 -wrap 1 -values {Monday Tuesday Wednesday Thursday Friday Saturday Sunday}}
    } {
        set w $f.w$row
        szu::label $f.l$row -text $label
        eval $build
        grid $f.l$row $w -row $row -sticky w -padx 4 -pady 2
        incr row
    }
    $f.w4 current 1
    $f.w5 set 25
    $f.w6 set Friday
    szu::label $f.chosen -text ""
    grid $f.chosen -row $row -column 0 -columnspan 2 -sticky w -padx 4
    bind $f.w3 <<ComboboxSelected>> \
        [list apply {{w l} {$l configure -text "Chose [$w get]"}} $f.w3 $f.chosen]
}
