# entry.tcl -- the class bindings of entries (spinbox.tcl gives spinboxes
# the same ones): the mouse places the cursor, selects by characters,
# words or the whole text and scrolls past the edges; the keyboard types,
# moves and deletes; the clipboard and PRIMARY are read and filled through
# the helpers of clipboard.tcl.
#
# A readonly entry selects and copies but never changes; a disabled one
# ignores everything. An entry with -show copies nothing and treats its
# text as a single word.

namespace eval ::zu::entry {
    # Priv: selectMode (char, word, line), mouseMoved, pressX, x (last
    #   pointer x while button 1 is down), afterId (auto-scroll), wordEnd
    #   (end of the word a double click selected), x2 (button 2 press).
    variable Priv
    array set Priv {selectMode char mouseMoved 0 pressX 0 x 0 afterId {} wordEnd 0 x2 0}
    # themed: the classes whose state is in state bits.
    variable themed
    array set themed {}
}

# ::zu::entry::State --
#   normal, readonly or disabled: a classic entry's -state, or the state
#   bits of a themed one (the classes Bind was told are themed).
proc ::zu::entry::State {w} {
    variable themed
    if {[info exists themed([winfo class $w])]} {
        if {[$w instate disabled]} {
            return disabled
        }
        return [expr {[$w instate readonly] ? "readonly" : "normal"}]
    }
    $w cget -state
}

# ::zu::entry::Usable --
#   Whether the bindings act on w at all; editable additionally asks for
#   the normal state.
proc ::zu::entry::Usable {w} {
    expr {[winfo exists $w] && [State $w] ne "disabled"}
}
proc ::zu::entry::Editable {w} {
    expr {[winfo exists $w] && [State $w] eq "normal"}
}

# ::zu::entry::SeeInsert --
#   Scrolls so that the insertion cursor is visible.
proc ::zu::entry::SeeInsert {w} {
    set c [$w index insert]
    set left [$w index @0]
    if {$c < $left} {
        $w xview $c
        return
    }
    set right [$w index @[winfo width $w]]
    if {$c <= $right} {
        return
    }
    $w xview [expr {$left + $c - $right}]
    # Proportional fonts: the last steps one character at a time.
    for {set guard 0} {$guard < 100} {incr guard} {
        if {[$w index insert] <= [$w index @[winfo width $w]]} {
            break
        }
        $w xview scroll 1 units
    }
}

# ::zu::entry::SetCursor --
#   Moves the insertion cursor, dropping the selection.
proc ::zu::entry::SetCursor {w pos} {
    $w icursor $pos
    $w selection clear
    SeeInsert $w
}

# ::zu::entry::KeySelect --
#   Moves the cursor and extends the selection to it (Shift with a motion
#   key); without a selection it starts at the old cursor.
proc ::zu::entry::KeySelect {w new} {
    if {![$w selection present]} {
        $w selection from insert
        $w selection to $new
    } else {
        $w selection adjust $new
    }
    $w icursor $new
    SeeInsert $w
}

# ::zu::entry::Masked --
#   Whether w shows its text masked (-show): then it is one word and
#   nothing is copied.
proc ::zu::entry::Masked {w} {
    expr {[$w cget -show] ne ""}
}

# ::zu::entry::WordBounds --
#   The start and end of the word (or run of non-word characters) at
#   index i.
proc ::zu::entry::WordBounds {w i} {
    set end [$w index end]
    if {[Masked $w]} {
        return [list 0 $end]
    }
    set s [$w get]
    set start [tcl_wordBreakBefore $s [expr {$i + 1}]]
    if {$start < 0} {
        set start 0
    }
    set stop [tcl_wordBreakAfter $s $i]
    if {$stop < 0} {
        set stop $end
    }
    return [list $start $stop]
}

# ::zu::entry::PreviousWord, NextWord --
#   Where Control-Left and Control-Right move the cursor.
proc ::zu::entry::PreviousWord {w} {
    if {[Masked $w]} {
        return 0
    }
    set i [tcl_startOfPreviousWord [$w get] [$w index insert]]
    expr {$i < 0 ? 0 : $i}
}
proc ::zu::entry::NextWord {w} {
    if {[Masked $w]} {
        return end
    }
    set i [tcl_endOfWord [$w get] [$w index insert]]
    expr {$i < 0 ? [$w index end] : $i}
}

# ::zu::entry::ClosestGap --
#   The gap between characters nearest to x: a point in the right half of
#   a character is after it, as the cursor should go where one points.
proc ::zu::entry::ClosestGap {w x} {
    set i [$w index @$x]
    if {$i >= [$w index end]} {
        return $i
    }
    set box [$w bbox $i]
    if {[llength $box] == 4 && 2 * ($x - [lindex $box 0]) >= [lindex $box 2]} {
        incr i
    }
    return $i
}

# ::zu::entry::Button1 --
#   A click: the cursor and the anchor go to the pointer, the selection
#   goes, the entry takes the focus.
proc ::zu::entry::Button1 {w x} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    set Priv(selectMode) char
    set Priv(mouseMoved) 0
    set Priv(pressX) $x
    set Priv(x) $x
    set gap [ClosestGap $w $x]
    $w icursor $gap
    $w selection from $gap
    $w selection clear
    focus $w
}

# ::zu::entry::ShiftButton1 --
#   Shift-click: the selection grows or shrinks to the pointer.
proc ::zu::entry::ShiftButton1 {w x} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    set Priv(selectMode) char
    set Priv(mouseMoved) 1
    set gap [ClosestGap $w $x]
    if {[$w selection present]} {
        $w selection adjust $gap
    } else {
        $w selection from insert
        $w selection to $gap
    }
    $w icursor $gap
    focus $w
}

# ::zu::entry::MultiClick --
#   A double click selects the word at the pointer, a triple click the
#   whole text.
proc ::zu::entry::MultiClick {w x mode} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    set Priv(selectMode) $mode
    set Priv(mouseMoved) 1
    if {$mode eq "word"} {
        lassign [WordBounds $w [$w index @$x]] start stop
        set Priv(wordEnd) $stop
        $w selection range $start $stop
        $w selection from $start
        $w icursor $stop
    } else {
        $w selection range 0 end
        $w selection from 0
        $w icursor end
    }
}

# ::zu::entry::MouseSelect --
#   Button 1 is dragged to x: the selection runs from the anchor to the
#   pointer, by characters, words or the whole text.
proc ::zu::entry::MouseSelect {w x} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    # By characters the selection ends at the nearest gap; by words it
    # takes in the word of the character under the pointer.
    set cur [expr {$Priv(selectMode) eq "char" ? [ClosestGap $w $x] : [$w index @$x]}]
    set anchor [$w index anchor]
    if {$cur != $anchor || abs($Priv(pressX) - $x) >= 3} {
        set Priv(mouseMoved) 1
    }
    switch -- $Priv(selectMode) {
        char {
            if {!$Priv(mouseMoved)} {
                return
            }
            if {$cur < $anchor} {
                $w selection range $cur $anchor
            } elseif {$cur > $anchor} {
                $w selection range $anchor $cur
            } else {
                $w selection clear
            }
            $w icursor $cur
        }
        word {
            if {$cur < $anchor} {
                set start [lindex [WordBounds $w $cur] 0]
                $w selection range $start $Priv(wordEnd)
                $w icursor $start
            } else {
                set stop [lindex [WordBounds $w [expr {max($cur - 1, $anchor)}]] 1]
                set stop [expr {max($stop, $Priv(wordEnd))}]
                $w selection range $anchor $stop
                $w icursor $stop
            }
        }
        line {
            $w selection range 0 end
        }
    }
}

# ::zu::entry::AutoScan --
#   While button 1 is held outside the entry: scrolls towards the pointer
#   and extends the selection, every 50 ms.
proc ::zu::entry::AutoScan {w} {
    variable Priv
    set Priv(afterId) {}
    if {![winfo exists $w]} {
        return
    }
    set x $Priv(x)
    if {$x >= [winfo width $w]} {
        $w xview scroll 2 units
    } elseif {$x < 0} {
        $w xview scroll -2 units
    } else {
        return
    }
    MouseSelect $w $x
    set Priv(afterId) [after 50 [list ::zu::entry::AutoScan $w]]
}

proc ::zu::entry::CancelRepeat {} {
    variable Priv
    after cancel $Priv(afterId)
    set Priv(afterId) {}
}

# ::zu::entry::Insert --
#   A typed character goes in at the cursor, replacing the selection when
#   the cursor is in it.
proc ::zu::entry::Insert {w s} {
    if {$s eq "" || ![Editable $w] || [regexp {[\x00-\x1f\x7f]} $s]} {
        return
    }
    ReplaceSelection $w
    $w insert insert $s
    SeeInsert $w
}

# ::zu::entry::ReplaceSelection --
#   Before typing or pasting: the selection goes if the cursor is inside it
#   or at one of its ends (a selection elsewhere stays).
proc ::zu::entry::ReplaceSelection {w} {
    if {![$w selection present]} {
        return
    }
    set i [$w index insert]
    if {$i >= [$w index sel.first] && $i <= [$w index sel.last]} {
        $w delete sel.first sel.last
    }
}

# ::zu::entry::DeleteSelection --
#   Deletes the selected text; true if there was any.
proc ::zu::entry::DeleteSelection {w} {
    if {![$w selection present]} {
        return 0
    }
    $w delete sel.first sel.last
    return 1
}

proc ::zu::entry::Backspace {w} {
    if {![Editable $w]} {
        return
    }
    if {![DeleteSelection $w]} {
        set i [$w index insert]
        if {$i > 0} {
            $w delete [expr {$i - 1}]
        }
    }
    SeeInsert $w
}

proc ::zu::entry::DeleteKey {w} {
    if {![Editable $w]} {
        return
    }
    if {![DeleteSelection $w]} {
        $w delete insert
    }
    SeeInsert $w
}

# ::zu::entry::SelectedText --
#   The selected characters, or nothing for a masked entry.
proc ::zu::entry::SelectedText {w} {
    if {[Masked $w] || ![$w selection present]} {
        return ""
    }
    string range [$w get] [$w index sel.first] [expr {[$w index sel.last] - 1}]
}

proc ::zu::entry::Copy {w} {
    if {![Usable $w] || [Masked $w] || ![$w selection present]} {
        return
    }
    ::zu::ClipboardSet $w [SelectedText $w]
}

proc ::zu::entry::Cut {w} {
    if {![Editable $w] || [Masked $w] || ![$w selection present]} {
        return
    }
    ::zu::ClipboardSet $w [SelectedText $w]
    $w delete sel.first sel.last
    SeeInsert $w
}

proc ::zu::entry::Paste {w text} {
    if {![Editable $w] || $text eq ""} {
        return
    }
    ReplaceSelection $w
    $w insert insert $text
    SeeInsert $w
}

# ::zu::entry::PasteSelection --
#   A middle click that did not drag: PRIMARY goes in at the pointer.
proc ::zu::entry::PasteSelection {w x} {
    variable Priv
    if {$Priv(mouseMoved) || ![Editable $w]} {
        return
    }
    $w icursor [ClosestGap $w $x]
    set text [::zu::SelectionText $w]
    if {$text ne ""} {
        $w insert insert $text
        SeeInsert $w
    }
    focus $w
}

# ::zu::entry::Button2, Drag2 --
#   The middle button drags the view (ten times the pointer's speed).
proc ::zu::entry::Button2 {w x} {
    variable Priv
    set Priv(x2) $x
    set Priv(mouseMoved) 0
    if {[Usable $w]} {
        $w scan mark $x
    }
}
proc ::zu::entry::Drag2 {w x} {
    variable Priv
    if {abs($x - $Priv(x2)) > 3} {
        set Priv(mouseMoved) 1
    }
    if {$Priv(mouseMoved) && [Usable $w]} {
        $w scan dragto $x
    }
}

# ::zu::entry::Bind --
#   The bindings of the class (Entry, and Spinbox through spinbox.tcl; the
#   themed entries, which keep their state in state bits, with themed 1).
proc ::zu::entry::Bind {class {themed 0}} {
    if {$themed} {
        set ::zu::entry::themed($class) 1
    }
    bind $class <Button-1> {::zu::entry::Button1 %W %x}
    bind $class <B1-Motion> {
        set ::zu::entry::Priv(x) %x
        ::zu::entry::MouseSelect %W %x
    }
    bind $class <B1-Leave> {
        set ::zu::entry::Priv(x) %x
        ::zu::entry::CancelRepeat
        ::zu::entry::AutoScan %W
    }
    bind $class <B1-Enter> {::zu::entry::CancelRepeat}
    bind $class <ButtonRelease-1> {::zu::entry::CancelRepeat}
    bind $class <Double-Button-1> {::zu::entry::MultiClick %W %x word}
    bind $class <Triple-Button-1> {::zu::entry::MultiClick %W %x line}
    bind $class <Shift-Button-1> {::zu::entry::ShiftButton1 %W %x}
    bind $class <Button-2> {::zu::entry::Button2 %W %x}
    bind $class <B2-Motion> {::zu::entry::Drag2 %W %x}
    bind $class <<PasteSelection>> {::zu::entry::PasteSelection %W %x}

    bind $class <<Cut>> {::zu::entry::Cut %W}
    bind $class <<Copy>> {::zu::entry::Copy %W}
    bind $class <<Paste>> {::zu::entry::Paste %W [::zu::ClipboardText %W]}
    bind $class <<Clear>> {
        if {[::zu::entry::Editable %W]} {::zu::entry::DeleteSelection %W}
    }
    bind $class <<SelectAll>> {
        if {[::zu::entry::Usable %W]} {%W selection range 0 end}
    }
    bind $class <<SelectNone>> {
        if {[::zu::entry::Usable %W]} {%W selection clear}
    }
    bind $class <<TraverseIn>> {
        if {[::zu::entry::Usable %W]} {
            %W selection range 0 end
            %W icursor end
        }
    }

    bind $class <KeyPress> {::zu::entry::Insert %W %A}
    # Keys with these modifiers are commands, not text.
    bind $class <Alt-KeyPress> {# nothing}
    bind $class <Meta-KeyPress> {# nothing}
    bind $class <Control-KeyPress> {# nothing}

    foreach {key to} {
        Left {[expr {[%W index insert] - 1}]}
        Right {[expr {[%W index insert] + 1}]}
        Home 0
        End end
        Control-Left {[::zu::entry::PreviousWord %W]}
        Control-Right {[::zu::entry::NextWord %W]}
    } {
        bind $class <$key> "if {\[::zu::entry::Usable %W\]} {::zu::entry::SetCursor %W $to}"
        bind $class <Shift-$key> "if {\[::zu::entry::Usable %W\]} {::zu::entry::KeySelect %W $to}"
    }
    bind $class <BackSpace> {::zu::entry::Backspace %W}
    bind $class <Delete> {::zu::entry::DeleteKey %W}
}

if {[llength [info commands ::bind]]} {
    ::zu::entry::Bind Entry
}
