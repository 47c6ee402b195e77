# dialog.tcl -- what every standard dialog shares, and zu_dialog.
#
# A dialog is a toplevel built withdrawn, transient for its parent's
# toplevel, placed over the parent (or in the middle of the screen when the
# parent cannot be seen) and shown only once laid out. While it is up it
# holds a grab, taken once it is viewable, and the keyboard focus; both go
# back to where they were on every way out. The modal wait ends when the
# dialog's result variable is set: by a button, by Escape, by the window
# manager's close button, and by the dialog's destruction from any cause
# (a script, the destruction of its parent or of the application), which
# gives the dialog's cancel value.
#
# The texts of each dialog are kept at the top of its file in one message
# catalogue block (msgcat), so that a translation only adds a block of its
# own for another locale.

namespace eval ::zu::dialog {
    # The result of each dialog that is up, by its path name.
    variable result
    array set result {}
    # What each dialog that is up must restore when it goes: the focus and
    # the grab that were there before it.
    variable saved
    array set saved {}
}

# ::zu::dialog::Path --
#   The path name of a dialog called name belonging to parent; the dialog
#   is a child of its parent, so it goes when the parent goes.
proc ::zu::dialog::Path {parent name} {
    if {$parent eq "."} {
        return .$name
    }
    return $parent.$name
}

# ::zu::dialog::ParseArgs --
#   Reads "-option value" pairs into the array arrName, which holds the
#   defaults and so names every option allowed. Fails with the usual
#   messages on an unknown option or a missing value; -parent must be an
#   existing window.
proc ::zu::dialog::ParseArgs {command arrName argList} {
    upvar 1 $arrName opts
    set names [lsort [array names opts]]
    if {[llength $argList] % 2} {
        set last [lindex $argList end]
        if {$last in $names} {
            return -code error -errorcode [list ZU VALUE_MISSING] \
                "value for \"$last\" missing"
        }
    }
    foreach {option value} $argList {
        if {$option ni $names} {
            set choices [join [lrange $names 0 end-1] ", "]
            if {[llength $names] > 1} {
                append choices ", or [lindex $names end]"
            } else {
                set choices [lindex $names 0]
            }
            return -code error -errorcode [list ZU LOOKUP OPTION $option] \
                "bad option \"$option\": must be $choices"
        }
        set opts($option) $value
    }
    if {[info exists opts(-parent)] && ![winfo exists $opts(-parent)]} {
        return -code error -errorcode [list ZU LOOKUP WINDOW $opts(-parent)] \
            "bad window path name \"$opts(-parent)\""
    }
    return
}

# ::zu::dialog::Choice --
#   Checks that value is one of the words in choices; the error names the
#   kind of value as the toolkit's own messages do.
proc ::zu::dialog::Choice {kind value choices} {
    if {$value in $choices} {
        return $value
    }
    set list [join [lrange $choices 0 end-1] ", "]
    return -code error -errorcode [list ZU VALUE [string toupper $kind]] \
        "bad $kind value \"$value\": must be $list, or [lindex $choices end]"
}

# ::zu::dialog::Ampersand --
#   Splits a catalogue text whose "&" marks the underlined letter into the
#   text without it and the index to underline (-1 for none); "&&" stands
#   for an ampersand.
proc ::zu::dialog::Ampersand {text} {
    set out ""
    set underline -1
    set n [string length $text]
    for {set i 0} {$i < $n} {incr i} {
        set c [string index $text $i]
        if {$c eq "&" && $i + 1 < $n} {
            incr i
            set c [string index $text $i]
            if {$c ne "&" && $underline < 0} {
                set underline [string length $out]
            }
        }
        append out $c
    }
    list $out $underline
}

# ::zu::dialog::Button --
#   Makes a button labelled from a catalogue text with its "&" letter.
proc ::zu::dialog::Button {w text args} {
    lassign [Ampersand $text] label underline
    button $w -text $label -underline $underline {*}$args
}

# ::zu::dialog::Create --
#   Makes the toplevel of a dialog, withdrawn while it is built and
#   transient for the toplevel of parent. Closing it from the window
#   manager cancels it with cancelValue; destroying it does the same.
proc ::zu::dialog::Create {w parent title cancelValue {class Dialog}} {
    variable result
    destroy $w
    unset -nocomplain result($w)
    toplevel $w -class $class
    wm withdraw $w
    wm title $w $title
    wm iconname $w $title
    set top [winfo toplevel $parent]
    # A transient window of an unmapped parent is hidden along with it by
    # some window managers; such a dialog stands on its own.
    if {[winfo ismapped $top] && [wm state $top] eq "normal"} {
        wm transient $w $top
    }
    wm protocol $w WM_DELETE_WINDOW [list ::zu::dialog::Done $w $cancelValue]
    bind $w <Destroy> [list ::zu::dialog::Destroyed %W $w $cancelValue]
    return $w
}

# ::zu::dialog::Done --
#   Ends the dialog w with value (the first answer counts).
proc ::zu::dialog::Done {w value} {
    variable result
    if {![info exists result($w)]} {
        set result($w) $value
    }
}

# ::zu::dialog::Destroyed --
#   The <Destroy> binding of a dialog: only the dialog itself (not one of
#   its children) going ends the wait.
proc ::zu::dialog::Destroyed {window w cancelValue} {
    if {$window eq $w} {
        Done $w $cancelValue
    }
}

# ::zu::dialog::Position --
#   Where a dialog of size width x height goes: centred over the toplevel
#   of parent when that is mapped and on the screen, else centred on the
#   screen; always kept whole on the screen (its top-left corner on it when
#   it is larger). Returns {x y} in root coordinates.
proc ::zu::dialog::Position {w parent width height} {
    set sw [winfo screenwidth $w]
    set sh [winfo screenheight $w]
    set top [winfo toplevel $parent]
    set x [expr {($sw - $width) / 2}]
    set y [expr {($sh - $height) / 2}]
    if {[winfo ismapped $top] && [wm state $top] eq "normal"} {
        set px [winfo rootx $top]
        set py [winfo rooty $top]
        set pw [winfo width $top]
        set ph [winfo height $top]
        if {$px + $pw > 0 && $py + $ph > 0 && $px < $sw && $py < $sh} {
            set x [expr {$px + ($pw - $width) / 2}]
            set y [expr {$py + ($ph - $height) / 2}]
        }
    }
    set x [expr {max(0, min($x, $sw - $width))}]
    set y [expr {max(0, min($y, $sh - $height))}]
    list $x $y
}

# ::zu::dialog::Show --
#   Lays a built dialog out, places it and shows it; once it is viewable
#   it takes a grab and gives the focus to focusWindow. What held the
#   focus and the grab before is remembered for ::zu::dialog::Finish.
proc ::zu::dialog::Show {w parent focusWindow} {
    variable saved
    variable result
    set saved($w) [list [focus] [grab current $w]]
    if {[set old [lindex $saved($w) 1]] ne ""} {
        lappend saved($w) [grab status $old]
    }
    update idletasks
    if {![winfo exists $w] || [info exists result($w)]} return
    lassign [Position $w $parent [winfo reqwidth $w] [winfo reqheight $w]] x y
    wm geometry $w +$x+$y
    wm deiconify $w
    # The grab needs a viewable window; the dialog may also be gone by the
    # time it is drawn (a script or the window manager destroyed it).
    if {![winfo viewable $w] && [catch {zuwait visibility $w}]} return
    if {![winfo exists $w] || [info exists result($w)]} return
    for {set i 0} {$i < 20} {incr i} {
        if {![catch {grab $w}]} break
        # Another client may hold the pointer for a moment (a window
        # manager busy mapping us); try again shortly.
        after 50
        update
        if {![winfo exists $w] || [info exists result($w)]} return
    }
    if {$focusWindow ne "" && [winfo exists $focusWindow]} {
        # Without a window manager nobody hands a new window the keyboard:
        # when the application does not have it (the dialog was opened by
        # a timer, or from another application of this process), the modal
        # dialog takes it, as a window manager would on mapping it.
        if {[focus] eq ""} {
            focus -force $focusWindow
        } else {
            focus $focusWindow
        }
    }
}

# ::zu::dialog::HasFocus --
#   Whether the keyboard focus is in the dialog w, or (when w is gone) went
#   nowhere: destroying a focused dialog leaves the application without
#   the focus.
proc ::zu::dialog::HasFocus {w} {
    set f [focus]
    if {$f eq ""} {
        return [expr {![winfo exists $w]}]
    }
    expr {[winfo toplevel $f] eq $w}
}

# ::zu::dialog::Wait --
#   Waits until the dialog has a result, puts the focus and the grab back,
#   destroys the dialog and returns the result.
proc ::zu::dialog::Wait {w} {
    variable result
    if {![info exists result($w)]} {
        zuwait variable ::zu::dialog::result($w)
    }
    set value $result($w)
    Finish $w
    return $value
}

# ::zu::dialog::Finish --
#   Releases the dialog's grab, gives the focus back to the window that had
#   it and the grab to the window that held it, and destroys the dialog.
#   Everything here may already be gone: the application itself may be
#   ending.
proc ::zu::dialog::Finish {w} {
    variable result
    variable saved
    set ours [HasFocus $w]
    if {[winfo exists $w]} {
        catch {grab release $w}
        bind $w <Destroy> {}
    }
    if {[info exists saved($w)]} {
        lassign $saved($w) oldFocus oldGrab oldStatus
        if {$oldFocus ne "" && [winfo exists $oldFocus]} {
            # The dialog took the keyboard from oldFocus: it goes back there
            # even when no window manager would hand it on.
            if {$ours} {
                catch {focus -force $oldFocus}
            } else {
                catch {focus $oldFocus}
            }
        }
        if {$oldGrab ne "" && [winfo exists $oldGrab]} {
            if {$oldStatus eq "global"} {
                catch {grab -global $oldGrab}
            } else {
                catch {grab $oldGrab}
            }
        }
        unset saved($w)
    }
    catch {destroy $w}
    unset -nocomplain result($w)
}

# ::zu::dialog::Status --
#   Shows a message in the message line $w.status of a dialog ("" clears
#   it).
proc ::zu::dialog::Status {w text} {
    if {[winfo exists $w.status]} {
        $w.status configure -text $text
    }
}

# ::zu::dialog::ButtonKeys --
#   Keyboard use of a row of buttons: Return invokes the focused button
#   (else the default one), Escape invokes cancel, Left and Right move the
#   focus along the row. Alt with an underlined letter works through the
#   toolkit's Alt binding.
proc ::zu::dialog::ButtonKeys {w buttons default cancel} {
    bind $w <Return> [list ::zu::dialog::ReturnKey $w $default]
    bind $w <KP_Enter> [list ::zu::dialog::ReturnKey $w $default]
    if {$cancel ne ""} {
        bind $w <Escape> [list ::zu::dialog::Invoke $cancel]
    }
    set n [llength $buttons]
    for {set i 0} {$i < $n} {incr i} {
        set b [lindex $buttons $i]
        set prev [lindex $buttons [expr {($i - 1 + $n) % $n}]]
        set next [lindex $buttons [expr {($i + 1) % $n}]]
        bind $b <Left> [list focus $prev]
        bind $b <Right> [list focus $next]
    }
}

# ::zu::dialog::ReturnKey --
#   Return in a dialog: the focused button, if one has the focus, else the
#   default button.
proc ::zu::dialog::ReturnKey {w default} {
    set f [focus]
    if {$f ne "" && [winfo exists $f] && [winfo toplevel $f] eq $w
            && [winfo class $f] eq "Button"} {
        Invoke $f
    } elseif {$default ne ""} {
        Invoke $default
    }
}

# ::zu::dialog::Invoke --
#   Presses a button as the keyboard does (it shows itself pressed).
proc ::zu::dialog::Invoke {b} {
    if {[winfo exists $b] && [$b cget -state] ne "disabled"} {
        ::zu::button::Press $b
    }
}

# ---------------------------------------------------------------------
# zu_dialog
# ---------------------------------------------------------------------

# zu_dialog --
#   The general dialog: a toplevel w titled title, text beside an optional
#   bitmap, and one button per string. Waits for a button and returns its
#   index (0 for the first); -1 when the dialog is closed or destroyed
#   without one. default is the index of the default button (Return), or
#   -1 / "" for none; Escape gives -1.
proc zu_dialog {w title text bitmap default args} {
    if {[llength $args] == 0} {
        return -code error -errorcode {TCL WRONGARGS} \
            "wrong # args: should be \"zu_dialog window title text bitmap default string ?string ...?\""
    }
    if {$default eq ""} {
        set default -1
    }
    if {![string is integer -strict $default]} {
        return -code error -errorcode [list ZU VALUE DEFAULT] \
            "expected integer but got \"$default\""
    }
    set parent [string range $w 0 [expr {[string last . $w] - 1}]]
    if {$parent eq ""} {
        set parent .
    }
    if {![winfo exists $parent] || $w eq "."} {
        return -code error -errorcode [list ZU VALUE WINDOW_PATH] \
            "bad window path name \"$w\""
    }
    ::zu::dialog::Create $w $parent $title -1
    frame $w.top -relief raised -borderwidth 1
    frame $w.bot -relief raised -borderwidth 1
    pack $w.bot -side bottom -fill both
    pack $w.top -side top -fill both -expand 1
    label $w.msg -text $text -justify left -wraplength 3i -font ZuCaptionFont
    pack $w.msg -in $w.top -side right -expand 1 -fill both -padx 12 -pady 12
    if {$bitmap ne ""} {
        label $w.bitmap -bitmap $bitmap
        pack $w.bitmap -in $w.top -side left -padx 12 -pady 12
    }
    set buttons {}
    set i 0
    foreach string $args {
        set b $w.button$i
        ::zu::dialog::Button $b [string map {& &&} $string] \
            -command [list ::zu::dialog::Done $w $i] -default normal
        grid $b -in $w.bot -row 0 -column $i -sticky ew -padx 8 -pady 8
        grid columnconfigure $w.bot $i -uniform buttons -weight 1
        lappend buttons $b
        incr i
    }
    set defaultButton ""
    if {$default >= 0 && $default < [llength $buttons]} {
        set defaultButton [lindex $buttons $default]
        $defaultButton configure -default active
    }
    ::zu::dialog::ButtonKeys $w $buttons $defaultButton ""
    bind $w <Escape> [list ::zu::dialog::Done $w -1]
    set focusWindow $w
    if {$defaultButton ne ""} {
        set focusWindow $defaultButton
    }
    ::zu::dialog::Show $w $parent $focusWindow
    ::zu::dialog::Wait $w
}

# ::zu::dialog::IconLabel --
#   A label showing the icon of a message: error, info, question or
#   warning (icons.tcl).
proc ::zu::dialog::IconLabel {w icon} {
    label $w -image [IconImage $icon]
}
