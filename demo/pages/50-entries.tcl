# Entries, spinboxes and listboxes: plain, masked, validated, readonly and
# disabled entries; spinboxes over a range, a list and a format; an
# extended listbox with a selection.

if {[info commands entry] ne "" && [info commands labelframe] ne ""} {
    # A window of its own beside the main one, which the other pages fill.
    toplevel .entries -padx 6 -pady 6
    wm title .entries "Zu demo: entries, spinboxes, listboxes"
    wm geometry .entries +636+0
    set ::demo::digits 12345
    set row 0
    foreach {title options text} {
        "Plain"            {}                                    "Type here"
        "Masked (-show *)" {-show *}                             "secret"
        "Digits only"      {-validate key -vcmd {string is digit %P} -textvariable ::demo::digits} ""
        "Readonly"         {-state readonly}                     "Select and copy me"
        "Disabled"         {-state disabled}                     "Nothing to do here"
    } {
        set f [labelframe .entries.e$row -text $title -padx 2 -pady 2]
        entry $f.e -width 22 {*}$options
        if {$text ne ""} {
            set state [$f.e cget -state]
            $f.e configure -state normal
            $f.e insert end $text
            $f.e configure -state $state
        }
        pack $f.e -fill x
        grid $f -row $row -column 0 -sticky ew -padx 2
        incr row
    }
    .entries.e0.e selection range 5 9
    .entries.e0.e icursor 9

    set row 0
    foreach {title options} {
        "Range 0..1 by 0.1" {-from 0 -to 1 -increment 0.1}
        "From a list"       {-values {red orange yellow green blue indigo violet} -wrap 1}
        "Format %06.2f"     {-from -50 -to 50 -increment 2.5 -format %06.2f}
    } {
        set f [labelframe .entries.s$row -text $title -padx 2 -pady 2]
        spinbox $f.s -width 14 {*}$options
        pack $f.s -fill x
        grid $f -row [expr {$row + 5}] -column 0 -sticky ew -padx 2
        incr row
    }
    .entries.s0.s invoke buttonup
    .entries.s1.s invoke buttonup
    .entries.s2.s invoke buttonup

    set f [labelframe .entries.l -text "Extended listbox" -padx 2 -pady 2]
    listbox $f.l -selectmode extended -height 6 -width 18 -selectborderwidth 1
    foreach item {Mercury Venus Earth Mars Jupiter Saturn Uranus Neptune} {
        $f.l insert end $item
    }
    $f.l selection set 2 3
    $f.l selection set 5
    $f.l itemconfigure 4 -background #ffe4b5
    pack $f.l -fill both -expand 1
    grid $f -row 8 -column 0 -sticky nsew -padx 2
    grid columnconfigure .entries 0 -weight 1
}
