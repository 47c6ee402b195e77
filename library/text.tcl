# text.tcl -- the Text class bindings: selecting with the mouse (by
# characters, words and lines, extending with Shift, scrolling while
# dragging outside), moving with the keyboard (by characters, display
# lines, words, paragraphs and pages), typing and deleting, the clipboard
# and PRIMARY, undo and redo in words, the wheel, and Tab.
#
# Each widget's state lives in ::zu::text::priv, keyed by field and path
# name; the anchor of a selection is the mark zu::anchor<path> of the
# widget (a mark name of its own for every peer).

namespace eval ::zu::text {
    variable priv
    array set priv {}
}

# Undo and redo, for every widget that undoes.
apply {{} {
    foreach {virtual sequences} {
        <<Undo>> {<Control-Key-z>}
        <<Redo>> {<Control-Shift-Key-Z> <Control-Key-Z> <Control-Key-y>}
    } {
        foreach sequence $sequences {
            catch {event add $virtual $sequence}
        }
    }
}}

# ---------------------------------------------------------------------
# Helpers.
# ---------------------------------------------------------------------

proc ::zu::text::Anchor {w} {
    return zu::anchor$w
}

proc ::zu::text::Editable {w} {
    return [expr {[$w cget -state] eq "normal"}]
}

# A separator in the undo stack when the widget groups edits itself.
proc ::zu::text::Separator {w} {
    if {[$w cget -undo] && [$w cget -autoseparators]} {
        $w edit separator
    }
}

proc ::zu::text::HasSelection {w} {
    return [expr {[llength [$w tag ranges sel]] > 0}]
}

# Whether "insert" lies inside the selection or at one of its ends.
proc ::zu::text::CursorInSelection {w} {
    if {![HasSelection $w]} {
        return 0
    }
    return [expr {[$w compare sel.first <= insert] && [$w compare sel.last >= insert]}]
}

# Moves "insert" without an edit: the selection goes, the view follows.
proc ::zu::text::SetCursor {w pos} {
    variable priv
    if {[$w compare $pos == end]} {
        set pos {end - 1 chars}
    }
    set moved [$w compare $pos != insert]
    $w mark set insert $pos
    $w tag remove sel 1.0 end
    $w see insert
    if {$moved} {
        Separator $w
        set priv(typed,$w) ""
    }
}

# Moves "insert" and extends the selection from the anchor to it.
proc ::zu::text::KeySelect {w pos} {
    variable priv
    set anchor [Anchor $w]
    if {![HasSelection $w] || [lsearch -exact [$w mark names] $anchor] < 0} {
        $w mark set $anchor insert
    }
    if {[$w compare $pos == end]} {
        set pos {end - 1 chars}
    }
    if {[$w compare $pos < $anchor]} {
        set first $pos
        set last $anchor
    } else {
        set first $anchor
        set last $pos
    }
    $w tag remove sel 1.0 $first
    $w tag add sel $first $last
    $w tag remove sel $last end
    $w mark set insert $pos
    $w see insert
    Separator $w
    set priv(typed,$w) ""
}

# The start of the next word after pos, and of the word before it.
proc ::zu::text::NextWord {w pos} {
    set i [$w index $pos]
    while {[$w compare $i < {end - 1 chars}] && ![string is wordchar [$w get $i]]} {
        set i [$w index "$i + 1 chars"]
    }
    if {[$w compare $i >= {end - 1 chars}]} {
        return [$w index {end - 1 chars}]
    }
    return [$w index "$i wordend"]
}

proc ::zu::text::PrevWord {w pos} {
    set i [$w index "$pos - 1 chars"]
    while {[$w compare $i > 1.0] && ![string is wordchar [$w get $i]]} {
        set i [$w index "$i - 1 chars"]
    }
    return [$w index "$i wordstart"]
}

proc ::zu::text::BlankLine {w i} {
    return [expr {[string trim [$w get "$i linestart" "$i lineend"]] eq ""}]
}

# The start of the next paragraph (a line after blank lines), or the end.
proc ::zu::text::NextPara {w pos} {
    set i [$w index "$pos linestart"]
    set last [$w index {end - 1 chars linestart}]
    while {[$w compare $i < $last] && ![BlankLine $w $i]} {
        set i [$w index "$i + 1 lines linestart"]
    }
    while {[$w compare $i < $last] && [BlankLine $w $i]} {
        set i [$w index "$i + 1 lines linestart"]
    }
    if {[$w compare $i == $last] && [BlankLine $w $i]} {
        return [$w index {end - 1 chars}]
    }
    return $i
}

# The start of this paragraph, or of the one before when already there.
proc ::zu::text::PrevPara {w pos} {
    set i [$w index "$pos linestart"]
    if {[$w compare $i == $pos] || [BlankLine $w $i]} {
        while {[$w compare $i > 1.0]} {
            set i [$w index "$i - 1 lines linestart"]
            if {![BlankLine $w $i]} {
                break
            }
        }
    }
    while {[$w compare $i > 1.0] && ![BlankLine $w "$i - 1 lines"]} {
        set i [$w index "$i - 1 lines linestart"]
    }
    return $i
}

# The position n display lines from "insert", in the column where a run
# of Up and Down presses began: short lines on the way do not move it.
proc ::zu::text::UpDownLine {w n} {
    variable priv
    set here [$w index insert]
    if {![info exists priv(goal,$w)] || [lindex $priv(goal,$w) 2] ne $here} {
        set priv(goal,$w) [list $here 0 $here]
    }
    lassign $priv(goal,$w) start count
    incr count $n
    if {$count >= 0} {
        set pos [$w index "$start + $count display lines"]
    } else {
        set pos [$w index "$start - [expr {-$count}] display lines"]
    }
    # At the top or the bottom the count stops growing.
    if {$pos eq $here} {
        incr count [expr {-$n}]
    }
    # Where the column is reached again the run starts afresh, so a long
    # run costs the same at each press.
    if {$count != 0 && [$w count -xpixels $start $pos] == 0} {
        set start $pos
        set count 0
    }
    set priv(goal,$w) [list $start $count $pos]
    return $pos
}

# Scrolls by pages and takes "insert" along to the same place on the
# screen; at the first or last page it goes to the start or the end.
proc ::zu::text::ScrollPages {w n} {
    set bbox [$w bbox insert]
    set before [$w index @0,0]
    $w yview scroll $n pages
    update idletasks
    if {[$w index @0,0] eq $before} {
        return [expr {$n < 0 ? "1.0" : [$w index {end - 1 chars}]}]
    }
    if {$bbox eq ""} {
        return [$w index @0,[expr {$n < 0 ? 0 : [winfo height $w]}]]
    }
    lassign $bbox x y bw bh
    return [$w index @$x,[expr {$y + $bh / 2}]]
}

# ---------------------------------------------------------------------
# The mouse.
# ---------------------------------------------------------------------

# Button 1: "insert" under the pointer, the focus, no selection, the
# anchor of a selection to come.
proc ::zu::text::Button1 {w x y} {
    variable priv
    set priv(mode,$w) char
    set priv(x,$w) $x
    set priv(y,$w) $y
    set pos [$w index @$x,$y]
    if {[$w compare $pos != insert]} {
        Separator $w
        set priv(typed,$w) ""
    }
    $w mark set insert $pos
    $w mark set [Anchor $w] $pos
    $w tag remove sel 1.0 end
    if {[winfo exists $w]} {
        focus $w
    }
}

# Selects from the anchor to the pointer in the current mode.
proc ::zu::text::SelectTo {w x y} {
    variable priv
    set cur [$w index @$x,$y]
    set anchor [Anchor $w]
    if {[lsearch -exact [$w mark names] $anchor] < 0} {
        $w mark set $anchor $cur
    }
    set mode [expr {[info exists priv(mode,$w)] ? $priv(mode,$w) : "char"}]
    set before [$w compare $cur < $anchor]
    if {$before} {
        set first $cur
        set last [$w index $anchor]
    } else {
        set first [$w index $anchor]
        set last $cur
    }
    switch -- $mode {
        word {
            if {$before} {
                set first [$w index "$cur wordstart"]
                set last [$w index "$anchor wordend"]
            } else {
                set first [$w index "$anchor wordstart"]
                set last [$w index "$cur - 1 chars wordend"]
                if {[$w compare $last < "$anchor wordend"]} {
                    set last [$w index "$anchor wordend"]
                }
            }
        }
        line {
            set first [$w index "$first linestart"]
            set last [$w index "$last lineend + 1 chars"]
        }
    }
    $w tag remove sel 1.0 $first
    $w tag add sel $first $last
    $w tag remove sel $last end
    if {$mode eq "char"} {
        $w mark set insert $cur
    } elseif {$before} {
        $w mark set insert $first
    } else {
        $w mark set insert $last
    }
}

# Double and triple clicks: words and lines from the click on.
proc ::zu::text::MultiClick {w x y mode} {
    variable priv
    set priv(mode,$w) $mode
    $w mark set [Anchor $w] @$x,$y
    SelectTo $w $x $y
    focus $w
}

# Shift-click: the selection grows to the pointer from its far end.
proc ::zu::text::ShiftButton1 {w x y} {
    variable priv
    set cur [$w index @$x,$y]
    set anchor [Anchor $w]
    if {[HasSelection $w]} {
        if {[$w compare $cur < sel.first]} {
            $w mark set $anchor sel.last
        } elseif {[$w compare $cur > sel.last]} {
            $w mark set $anchor sel.first
        } elseif {[lsearch -exact [$w mark names] $anchor] < 0} {
            $w mark set $anchor sel.first
        }
    } elseif {[lsearch -exact [$w mark names] $anchor] < 0} {
        $w mark set $anchor insert
    }
    if {![info exists priv(mode,$w)]} {
        set priv(mode,$w) char
    }
    SelectTo $w $x $y
    focus $w
}

proc ::zu::text::Motion1 {w x y} {
    variable priv
    set priv(x,$w) $x
    set priv(y,$w) $y
    SelectTo $w $x $y
}

# Dragging outside the window scrolls towards the pointer.
proc ::zu::text::AutoScan {w} {
    variable priv
    if {![winfo exists $w]} {
        return
    }
    set x $priv(x,$w)
    set y $priv(y,$w)
    if {$y >= [winfo height $w]} {
        $w yview scroll [expr {1 + ($y - [winfo height $w]) / 20}] units
    } elseif {$y < 0} {
        $w yview scroll [expr {-1 + $y / 20}] units
    } elseif {$x >= [winfo width $w]} {
        $w xview scroll 2 units
    } elseif {$x < 0} {
        $w xview scroll -2 units
    } else {
        return
    }
    SelectTo $w $x $y
    set priv(after,$w) [after 50 [list ::zu::text::AutoScan $w]]
}

proc ::zu::text::CancelRepeat {w} {
    variable priv
    if {[info exists priv(after,$w)]} {
        after cancel $priv(after,$w)
        unset priv(after,$w)
    }
}

proc ::zu::text::Leave1 {w x y} {
    variable priv
    set priv(x,$w) $x
    set priv(y,$w) $y
    CancelRepeat $w
    AutoScan $w
}

# Button 2: a drag scans, a click (without moving) pastes PRIMARY.
proc ::zu::text::Button2 {w x y} {
    variable priv
    set priv(scan,$w) [list $x $y 0]
    $w scan mark $x $y
}

proc ::zu::text::Motion2 {w x y} {
    variable priv
    if {![info exists priv(scan,$w)]} {
        return
    }
    lassign $priv(scan,$w) x0 y0 moved
    if {!$moved && abs($x - $x0) < 3 && abs($y - $y0) < 3} {
        return
    }
    set priv(scan,$w) [list $x0 $y0 1]
    $w scan dragto $x $y
}

proc ::zu::text::PasteSelection {w x y} {
    variable priv
    if {[info exists priv(scan,$w)] && [lindex $priv(scan,$w) 2]} {
        return
    }
    if {![Editable $w]} {
        return
    }
    set text [::zu::SelectionText $w]
    if {$text eq ""} {
        return
    }
    Separator $w
    $w mark set insert @$x,$y
    $w insert insert $text
    Separator $w
    set priv(typed,$w) ""
    $w see insert
    focus $w
}

# ---------------------------------------------------------------------
# Editing.
# ---------------------------------------------------------------------

# Typing: a printable character goes in at "insert", replacing the
# selection that holds it; a separator at the start of each word.
proc ::zu::text::Insert {w s} {
    variable priv
    if {$s eq "" || ![Editable $w]} {
        return
    }
    # Keys that give a control character (Escape, Control with a key no
    # binding takes) insert nothing; Return and Tab come here as such.
    if {[string is control $s] && $s ni {"\n" "\t"}} {
        return
    }
    set space [string is space $s]
    set last [expr {[info exists priv(typed,$w)] ? $priv(typed,$w) : ""}]
    if {[CursorInSelection $w]} {
        Separator $w
        $w delete sel.first sel.last
    } elseif {$last eq "space" && !$space} {
        Separator $w
    }
    $w insert insert $s
    $w see insert
    if {[winfo exists $w]} {
        set priv(typed,$w) [expr {$space ? "space" : "word"}]
    }
}

proc ::zu::text::Delete {w forward} {
    variable priv
    if {![Editable $w]} {
        return
    }
    if {[CursorInSelection $w]} {
        $w delete sel.first sel.last
    } elseif {$forward} {
        $w delete insert
    } elseif {[$w compare insert != 1.0]} {
        $w delete {insert - 1 chars}
    }
    set priv(typed,$w) ""
    $w see insert
}

proc ::zu::text::Copy {w} {
    if {[HasSelection $w]} {
        ::zu::ClipboardSet $w [$w get sel.first sel.last]
    }
}

proc ::zu::text::Cut {w} {
    if {![HasSelection $w]} {
        return
    }
    ::zu::ClipboardSet $w [$w get sel.first sel.last]
    if {[Editable $w]} {
        Separator $w
        $w delete sel.first sel.last
        Separator $w
        $w see insert
    }
}

# Pastes the clipboard at "insert", in place of this widget's selection,
# as one step of undo.
proc ::zu::text::Paste {w} {
    variable priv
    if {![Editable $w]} {
        return
    }
    set text [::zu::ClipboardText $w]
    if {$text eq ""} {
        return
    }
    set auto [$w cget -autoseparators]
    if {$auto} {
        Separator $w
        $w configure -autoseparators 0
    }
    if {[HasSelection $w]} {
        $w mark set insert sel.first
        $w delete sel.first sel.last
    }
    $w insert insert $text
    if {$auto && [winfo exists $w]} {
        $w configure -autoseparators 1
        Separator $w
    }
    set priv(typed,$w) ""
    $w see insert
}

proc ::zu::text::Undo {w which} {
    variable priv
    if {![Editable $w]} {
        return
    }
    catch {$w edit $which}
    set priv(typed,$w) ""
    $w see insert
}

# The wheel: vertically, horizontally with Shift.
proc ::zu::text::Wheel {w axis delta} {
    set n [expr {$delta > 0 ? -3 : 3}]
    $w ${axis}view scroll $n units
}

proc ::zu::text::Forget {w} {
    variable priv
    CancelRepeat $w
    array unset priv *,$w
}

# ---------------------------------------------------------------------
# The bindings.
# ---------------------------------------------------------------------

if {[llength [info commands ::bind]]} {
    set ns ::zu::text

    bind Text <ButtonPress-1> "${ns}::Button1 %W %x %y"
    bind Text <B1-Motion> "${ns}::Motion1 %W %x %y"
    bind Text <Double-ButtonPress-1> "${ns}::MultiClick %W %x %y word"
    bind Text <Triple-ButtonPress-1> "${ns}::MultiClick %W %x %y line"
    bind Text <Shift-ButtonPress-1> "${ns}::ShiftButton1 %W %x %y"
    bind Text <Double-Shift-ButtonPress-1> "set ${ns}::priv(mode,%W) word; ${ns}::ShiftButton1 %W %x %y"
    bind Text <Triple-Shift-ButtonPress-1> "set ${ns}::priv(mode,%W) line; ${ns}::ShiftButton1 %W %x %y"
    bind Text <Control-ButtonPress-1> {%W mark set insert @%x,%y; focus %W}
    bind Text <B1-Leave> "${ns}::Leave1 %W %x %y"
    bind Text <B1-Enter> "${ns}::CancelRepeat %W"
    bind Text <ButtonRelease-1> "${ns}::CancelRepeat %W"

    bind Text <ButtonPress-2> "${ns}::Button2 %W %x %y"
    bind Text <B2-Motion> "${ns}::Motion2 %W %x %y"
    bind Text <<PasteSelection>> "${ns}::PasteSelection %W %x %y"

    bind Text <ButtonPress-4> {%W yview scroll -3 units}
    bind Text <ButtonPress-5> {%W yview scroll 3 units}
    bind Text <Shift-ButtonPress-4> {%W xview scroll -3 units}
    bind Text <Shift-ButtonPress-5> {%W xview scroll 3 units}
    bind Text <MouseWheel> "${ns}::Wheel %W y %D"
    bind Text <Shift-MouseWheel> "${ns}::Wheel %W x %D"

    # Moving, and with Shift extending the selection.
    foreach {key pos} {
        Left        {insert - 1 display indices}
        Right       {insert + 1 display indices}
        Home        {insert display linestart}
        End         {insert display lineend}
        Control-Home 1.0
        Control-End  {end - 1 chars}
    } {
        set seq [expr {[string match Control-* $key] ? "<$key>" : "<Key-$key>"}]
        bind Text $seq [list ${ns}::SetCursor %W $pos]
        set shift [expr {[string match Control-* $key] ? "<Control-Shift-[string range $key 8 end]>" : "<Shift-Key-$key>"}]
        bind Text $shift [list ${ns}::KeySelect %W $pos]
    }
    bind Text <Key-Up> "${ns}::SetCursor %W \[${ns}::UpDownLine %W -1\]"
    bind Text <Key-Down> "${ns}::SetCursor %W \[${ns}::UpDownLine %W 1\]"
    bind Text <Shift-Key-Up> "${ns}::KeySelect %W \[${ns}::UpDownLine %W -1\]"
    bind Text <Shift-Key-Down> "${ns}::KeySelect %W \[${ns}::UpDownLine %W 1\]"
    bind Text <Control-Key-Left> "${ns}::SetCursor %W \[${ns}::PrevWord %W insert\]"
    bind Text <Control-Key-Right> "${ns}::SetCursor %W \[${ns}::NextWord %W insert\]"
    bind Text <Control-Shift-Key-Left> "${ns}::KeySelect %W \[${ns}::PrevWord %W insert\]"
    bind Text <Control-Shift-Key-Right> "${ns}::KeySelect %W \[${ns}::NextWord %W insert\]"
    bind Text <Control-Key-Up> "${ns}::SetCursor %W \[${ns}::PrevPara %W insert\]"
    bind Text <Control-Key-Down> "${ns}::SetCursor %W \[${ns}::NextPara %W insert\]"
    bind Text <Control-Shift-Key-Up> "${ns}::KeySelect %W \[${ns}::PrevPara %W insert\]"
    bind Text <Control-Shift-Key-Down> "${ns}::KeySelect %W \[${ns}::NextPara %W insert\]"
    bind Text <Key-Prior> "${ns}::SetCursor %W \[${ns}::ScrollPages %W -1\]"
    bind Text <Key-Next> "${ns}::SetCursor %W \[${ns}::ScrollPages %W 1\]"
    bind Text <Shift-Key-Prior> "${ns}::KeySelect %W \[${ns}::ScrollPages %W -1\]"
    bind Text <Shift-Key-Next> "${ns}::KeySelect %W \[${ns}::ScrollPages %W 1\]"

    # Editing.
    bind Text <KeyPress> "${ns}::Insert %W %A"
    bind Text <Key-Return> "${ns}::Insert %W \\n"
    catch {bind Text <Key-KP_Enter> "${ns}::Insert %W \\n"}
    bind Text <Key-BackSpace> "${ns}::Delete %W 0"
    bind Text <Key-Delete> "${ns}::Delete %W 1"
    bind Text <Key-Escape> {# nothing}
    # Chords insert nothing.
    bind Text <Control-KeyPress> {# nothing}
    bind Text <Alt-KeyPress> {# nothing}
    bind Text <Meta-KeyPress> {# nothing}

    # Tab: a normal text takes it, a disabled one passes it on to the
    # traversal; Shift-Tab and the Control forms always traverse.
    bind Text <Key-Tab> "if {\[${ns}::Editable %W\]} {${ns}::Insert %W \\t; break}"
    bind Text <Shift-Key-Tab> {# traversal}
    bind Text <Control-Key-Tab> {# traversal}
    bind Text <Control-Shift-Key-Tab> {# traversal}
    catch {bind Text <Key-ISO_Left_Tab> {# traversal}}
    catch {bind Text <Control-Key-ISO_Left_Tab> {# traversal}}

    # The clipboard, the selection and undo.
    bind Text <<Copy>> "${ns}::Copy %W"
    bind Text <<Cut>> "${ns}::Cut %W"
    bind Text <<Paste>> "${ns}::Paste %W"
    bind Text <<Clear>> "if {\[${ns}::Editable %W\] && \[${ns}::HasSelection %W\]} {%W delete sel.first sel.last}"
    bind Text <<SelectAll>> {%W tag add sel 1.0 end; %W mark set insert 1.0}
    bind Text <<SelectNone>> {%W tag remove sel 1.0 end}
    bind Text <<Undo>> "${ns}::Undo %W undo"
    bind Text <<Redo>> "${ns}::Undo %W redo"

    # The keypad's moving keys (Num Lock off) do what the others do.
    foreach key {Left Right Up Down Home End Prior Next Delete} {
        foreach mod {{} Shift- Control- Control-Shift-} {
            set script [bind Text <${mod}Key-$key>]
            if {$script ne ""} {
                catch {bind Text <${mod}Key-KP_$key> $script}
            }
        }
    }

    bind Text <FocusIn> "${ns}::Separator %W"
    bind Text <FocusOut> "${ns}::Separator %W"
    bind Text <Destroy> "${ns}::Forget %W"
    unset ns
}
