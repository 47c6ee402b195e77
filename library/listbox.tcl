# listbox.tcl -- the class bindings of listboxes. The widget only stores
# -selectmode; these bindings make it mean something:
#
#   browse    (the default) one element, following button 1 as it drags
#   single    one element, chosen by a click
#   multiple  any elements, each click toggles one
#   extended  a click selects one, Shift-click extends from the anchor,
#             Control-click toggles one, a drag extends (scrolling past
#             the edges)
#
# The keys move the active element (selecting it in browse and extended
# mode), the middle button drags the view and the wheel scrolls. Every
# change of the selection made here generates <<ListboxSelect>>.

namespace eval ::zu::listbox {
    # Priv: prev (the element the last motion reached), selection (the
    #   selection before a Control-click, restored where a drag passes
    #   back), afterId (auto-scroll), x, y (the pointer while button 1 is
    #   down), mouseMoved (button 2).
    variable Priv
    array set Priv {prev {} selection {} afterId {} x 0 y 0 mouseMoved 0 x2 0 y2 0}
}

proc ::zu::listbox::Usable {w} {
    expr {[winfo exists $w] && [$w cget -state] eq "normal"}
}

# ::zu::listbox::Changed --
#   Runs a script that may change the selection, and generates
#   <<ListboxSelect>> when it did. When the application's handler destroyed
#   the listbox, the binding that called this returns at once.
proc ::zu::listbox::Changed {w script} {
    set before [$w curselection]
    uplevel 1 $script
    if {[winfo exists $w] && [$w curselection] ne $before} {
        event generate $w <<ListboxSelect>>
    }
    if {![winfo exists $w]} {
        return -code return
    }
}

# ::zu::listbox::BeginSelect --
#   Button 1 on element el (or the space key on the active element).
proc ::zu::listbox::BeginSelect {w el {focus 1}} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    Changed $w {
        if {[$w cget -selectmode] eq "multiple"} {
            if {[$w selection includes $el]} {
                $w selection clear $el
            } else {
                $w selection set $el
            }
        } else {
            $w selection clear 0 end
            $w selection set $el
            $w selection anchor $el
            set Priv(selection) {}
            set Priv(prev) [$w index $el]
        }
    }
    if {$focus} {
        focus $w
    }
}

# ::zu::listbox::Motion --
#   Button 1 dragged onto element el: browse mode follows it, extended
#   mode makes the range from the anchor to it selected (or deselected,
#   when the anchor is not selected), and puts back what a Control-click
#   had selected where the range shrinks.
proc ::zu::listbox::Motion {w el} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    set el [$w index $el]
    if {$el eq $Priv(prev) || $el < 0} {
        return
    }
    switch -- [$w cget -selectmode] {
        browse {
            Changed $w {
                $w selection clear 0 end
                $w selection set $el
            }
            set Priv(prev) $el
        }
        extended {
            set anchor [$w index anchor]
            set prev $Priv(prev)
            if {$prev eq ""} {
                set prev $el
            }
            Changed $w {
                set select [$w selection includes $anchor]
                # The old range goes back to how it was before the drag.
                $w selection clear $anchor $prev
                foreach i $Priv(selection) {
                    if {($i >= min($anchor, $prev)) && ($i <= max($anchor, $prev))} {
                        $w selection set $i
                    }
                }
                if {$select} {
                    $w selection set $anchor $el
                } else {
                    $w selection clear $anchor $el
                }
            }
            set Priv(prev) $el
        }
    }
}

# ::zu::listbox::BeginExtend --
#   Shift-click in extended mode: the range from the anchor.
proc ::zu::listbox::BeginExtend {w el} {
    if {![Usable $w]} {
        return
    }
    if {[$w cget -selectmode] eq "extended" && [$w selection includes anchor]} {
        Motion $w $el
        focus $w
    } else {
        BeginSelect $w $el
    }
}

# ::zu::listbox::BeginToggle --
#   Control-click in extended mode: one element toggles and becomes the
#   anchor; the rest of the selection stays.
proc ::zu::listbox::BeginToggle {w el} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    if {[$w cget -selectmode] ne "extended"} {
        BeginSelect $w $el
        return
    }
    set Priv(selection) [$w curselection]
    set Priv(prev) [$w index $el]
    $w selection anchor $el
    Changed $w {
        if {[$w selection includes $el]} {
            $w selection clear $el
        } else {
            $w selection set $el
        }
    }
    focus $w
}

# ::zu::listbox::AutoScan --
#   While button 1 is held above or below (or beside) the listbox: scrolls
#   one row (or column) towards the pointer and extends, every 50 ms.
proc ::zu::listbox::AutoScan {w} {
    variable Priv
    set Priv(afterId) {}
    if {![winfo exists $w]} {
        return
    }
    set x $Priv(x)
    set y $Priv(y)
    if {$y >= [winfo height $w]} {
        $w yview scroll 1 units
    } elseif {$y < 0} {
        $w yview scroll -1 units
    } elseif {$x >= [winfo width $w]} {
        $w xview scroll 2 units
    } elseif {$x < 0} {
        $w xview scroll -2 units
    } else {
        return
    }
    Motion $w [$w index @$x,$y]
    set Priv(afterId) [after 50 [list ::zu::listbox::AutoScan $w]]
}

proc ::zu::listbox::CancelRepeat {} {
    variable Priv
    after cancel $Priv(afterId)
    set Priv(afterId) {}
}

# ::zu::listbox::UpDown --
#   The active element moves by amount; browse and extended mode select it.
proc ::zu::listbox::UpDown {w amount} {
    variable Priv
    if {![Usable $w]} {
        return
    }
    $w activate [expr {[$w index active] + $amount}]
    SelectActive $w
}

# ::zu::listbox::SelectActive --
#   After a key moved the active element: shows it and, in browse and
#   extended mode, makes it the selection and the anchor.
proc ::zu::listbox::SelectActive {w} {
    variable Priv
    $w see active
    if {[$w cget -selectmode] in {browse extended}} {
        Changed $w {
            $w selection clear 0 end
            $w selection set active
        }
        $w selection anchor active
        set Priv(prev) [$w index active]
        set Priv(selection) {}
    }
}

# ::zu::listbox::ExtendUpDown --
#   Shift with Up or Down in extended mode: the active element moves and
#   the range from the anchor follows it.
proc ::zu::listbox::ExtendUpDown {w amount} {
    if {![Usable $w] || [$w cget -selectmode] ne "extended"} {
        return
    }
    $w activate [expr {[$w index active] + $amount}]
    $w see active
    Motion $w active
}

# ::zu::listbox::Page --
#   Prior and Next: a page up or down, the active element with it.
proc ::zu::listbox::Page {w dir} {
    if {![Usable $w]} {
        return
    }
    set offset [expr {[$w index active] - [$w nearest 0]}]
    $w yview scroll $dir pages
    $w activate [expr {[$w nearest 0] + max($offset, 0)}]
    SelectActive $w
}

# ::zu::listbox::GoTo --
#   Home and End: the first or last element becomes active.
proc ::zu::listbox::GoTo {w index} {
    if {![Usable $w]} {
        return
    }
    $w activate $index
    SelectActive $w
}

# ::zu::listbox::SelectAll --
#   Every element in multiple and extended mode, the active one otherwise.
proc ::zu::listbox::SelectAll {w} {
    if {![Usable $w]} {
        return
    }
    Changed $w {
        if {[$w cget -selectmode] in {single browse}} {
            $w selection clear 0 end
            $w selection set active
        } else {
            $w selection set 0 end
        }
    }
}

proc ::zu::listbox::ClearAll {w} {
    if {![Usable $w]} {
        return
    }
    Changed $w {
        $w selection clear 0 end
    }
}

# ::zu::listbox::Copy --
#   The selected elements, one per line, to the clipboard.
proc ::zu::listbox::Copy {w} {
    if {![winfo exists $w] || [$w cget -state] eq "disabled"} {
        return
    }
    set items {}
    foreach i [$w curselection] {
        lappend items [$w get $i]
    }
    if {[llength $items]} {
        ::zu::ClipboardSet $w [join $items \n]
    }
}

proc ::zu::listbox::Button2 {w x y} {
    variable Priv
    set Priv(x2) $x
    set Priv(y2) $y
    $w scan mark $x $y
}
proc ::zu::listbox::Drag2 {w x y} {
    $w scan dragto $x $y
}

if {[llength [info commands ::bind]]} {
    bind Listbox <Button-1> {
        ::zu::listbox::CancelRepeat
        ::zu::listbox::BeginSelect %W [%W index @%x,%y]
    }
    bind Listbox <Double-Button-1> {# the first click selected already}
    bind Listbox <B1-Motion> {
        set ::zu::listbox::Priv(x) %x
        set ::zu::listbox::Priv(y) %y
        ::zu::listbox::Motion %W [%W index @%x,%y]
    }
    bind Listbox <B1-Leave> {
        set ::zu::listbox::Priv(x) %x
        set ::zu::listbox::Priv(y) %y
        ::zu::listbox::CancelRepeat
        ::zu::listbox::AutoScan %W
    }
    bind Listbox <B1-Enter> {::zu::listbox::CancelRepeat}
    bind Listbox <ButtonRelease-1> {
        ::zu::listbox::CancelRepeat
        if {[::zu::listbox::Usable %W]} {%W activate @%x,%y}
    }
    bind Listbox <Shift-Button-1> {::zu::listbox::BeginExtend %W [%W index @%x,%y]}
    bind Listbox <Control-Button-1> {::zu::listbox::BeginToggle %W [%W index @%x,%y]}
    bind Listbox <Button-2> {::zu::listbox::Button2 %W %x %y}
    bind Listbox <B2-Motion> {::zu::listbox::Drag2 %W %x %y}

    bind Listbox <Up> {::zu::listbox::UpDown %W -1}
    bind Listbox <Down> {::zu::listbox::UpDown %W 1}
    bind Listbox <Shift-Up> {::zu::listbox::ExtendUpDown %W -1}
    bind Listbox <Shift-Down> {::zu::listbox::ExtendUpDown %W 1}
    bind Listbox <Prior> {::zu::listbox::Page %W -1}
    bind Listbox <Next> {::zu::listbox::Page %W 1}
    bind Listbox <Home> {::zu::listbox::GoTo %W 0}
    bind Listbox <End> {::zu::listbox::GoTo %W end}
    bind Listbox <Control-Home> {::zu::listbox::GoTo %W 0}
    bind Listbox <Control-End> {::zu::listbox::GoTo %W end}
    bind Listbox <Left> {%W xview scroll -1 units}
    bind Listbox <Right> {%W xview scroll 1 units}
    bind Listbox <Control-Left> {%W xview scroll -1 pages}
    bind Listbox <Control-Right> {%W xview scroll 1 pages}
    bind Listbox <space> {::zu::listbox::BeginSelect %W active 0}
    bind Listbox <Shift-space> {::zu::listbox::BeginExtend %W active}
    bind Listbox <Control-space> {::zu::listbox::BeginToggle %W active}
    bind Listbox <Escape> {::zu::listbox::ClearAll %W}
    bind Listbox <<SelectAll>> {::zu::listbox::SelectAll %W}
    bind Listbox <<SelectNone>> {::zu::listbox::ClearAll %W}
    bind Listbox <<Copy>> {::zu::listbox::Copy %W}

    bind Listbox <Button-4> {%W yview scroll -5 units}
    bind Listbox <Button-5> {%W yview scroll 5 units}
    bind Listbox <Shift-Button-4> {%W xview scroll -10 units}
    bind Listbox <Shift-Button-5> {%W xview scroll 10 units}
    catch {bind Listbox <MouseWheel> {%W yview scroll [expr {-(%D / 40)}] units}}
}
