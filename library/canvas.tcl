# canvas.tcl -- Canvas class bindings and editable text items.
#
# The class bindings scroll a canvas that has a scroll region with the
# wheel (Shift for horizontal). zu_canvasTextEdit makes the text items of a
# tag or id editable: a click focuses the canvas and places the cursor,
# dragging and double-clicking select, typing replaces the selection, and
# the editing keys and <<Copy>>/<<Cut>>/<<Paste>> work as in an entry.

namespace eval ::zu::canvas {}

# ::zu::canvas::Wheel --
#   Scrolls w along axis (x or y) by dir steps when it has a scroll region.
proc ::zu::canvas::Wheel {w axis dir} {
    if {[$w cget -scrollregion] eq ""} return
    $w ${axis}view scroll $dir units
}

bind Canvas <Button-4> {::zu::canvas::Wheel %W y -1}
bind Canvas <Button-5> {::zu::canvas::Wheel %W y 1}
bind Canvas <Shift-Button-4> {::zu::canvas::Wheel %W x -1}
bind Canvas <Shift-Button-5> {::zu::canvas::Wheel %W x 1}
bind Canvas <MouseWheel> {::zu::canvas::Wheel %W y [expr {%D > 0 ? -1 : 1}]}
bind Canvas <Shift-MouseWheel> {::zu::canvas::Wheel %W x [expr {%D > 0 ? -1 : 1}]}

# zu_canvasTextEdit --
#   Makes the text items matching tagOrId on canvas c editable.
proc zu_canvasTextEdit {c tagOrId} {
    set ns ::zu::canvas
    $c bind $tagOrId <ButtonPress-1> [list ${ns}::Press %W %x %y]
    $c bind $tagOrId <B1-Motion> [list ${ns}::Drag %W %x %y]
    $c bind $tagOrId <Double-ButtonPress-1> [list ${ns}::Word %W %x %y]
    $c bind $tagOrId <KeyPress> [list ${ns}::Type %W %A]
    foreach {key how} {
        BackSpace back Delete forward Left left Right right Home home End end Return newline
    } {
        $c bind $tagOrId <KeyPress-$key> [list ${ns}::Key %W $how]
    }
    foreach {event how} {<<Copy>> copy <<Cut>> cut <<Paste>> paste} {
        $c bind $tagOrId $event [list ${ns}::Clip %W $how]
    }
    $c bind $tagOrId <Control-KeyPress-c> [list ${ns}::Clip %W copy]
    $c bind $tagOrId <Control-KeyPress-x> [list ${ns}::Clip %W cut]
    $c bind $tagOrId <Control-KeyPress-v> [list ${ns}::Clip %W paste]
    return
}

# The point under the pointer in the canvas, as an index word.
proc ::zu::canvas::At {c x y} {
    return @[$c canvasx $x],[$c canvasy $y]
}

proc ::zu::canvas::Press {c x y} {
    focus $c
    $c focus current
    $c icursor current [At $c $x $y]
    $c select clear
    $c select from current [At $c $x $y]
}

proc ::zu::canvas::Drag {c x y} {
    if {[$c focus] eq ""} return
    $c select to [$c focus] [At $c $x $y]
}

# Double-click: select the word under the pointer.
proc ::zu::canvas::Word {c x y} {
    set item [$c focus]
    if {$item eq ""} return
    set text [$c itemcget $item -text]
    set i [$c index $item [At $c $x $y]]
    if {$text eq ""} return
    set first [string wordstart $text $i]
    set last [expr {[string wordend $text $i] - 1}]
    if {$last < $first} return
    $c select from $item $first
    $c select to $item $last
    $c icursor $item [expr {$last + 1}]
}

# Deletes the selection when it is in the focus item; true if it did.
proc ::zu::canvas::DeleteSelection {c} {
    set item [$c focus]
    if {$item eq "" || [$c select item] ne $item} {return 0}
    $c dchars $item sel.first sel.last
    $c select clear
    return 1
}

proc ::zu::canvas::Type {c char} {
    set item [$c focus]
    if {$item eq "" || $char eq ""} return
    # Control characters are left to the key bindings.
    scan $char %c code
    if {$code < 32 || $code == 127} return
    DeleteSelection $c
    $c insert $item insert $char
}

proc ::zu::canvas::Key {c how} {
    set item [$c focus]
    if {$item eq ""} return
    set i [$c index $item insert]
    switch -- $how {
        back {
            if {![DeleteSelection $c] && $i > 0} {$c dchars $item [expr {$i - 1}]}
        }
        forward {
            if {![DeleteSelection $c]} {$c dchars $item insert}
        }
        left {$c icursor $item [expr {$i - 1}]; $c select clear}
        right {$c icursor $item [expr {$i + 1}]; $c select clear}
        home {$c icursor $item 0; $c select clear}
        end {$c icursor $item end; $c select clear}
        newline {DeleteSelection $c; $c insert $item insert \n}
    }
}

proc ::zu::canvas::Clip {c how} {
    set item [$c focus]
    if {$item eq "" || [info commands clipboard] eq ""} return
    if {$how in {copy cut}} {
        if {[$c select item] ne $item} return
        set text [string range [$c itemcget $item -text] \
                      [$c index $item sel.first] [$c index $item sel.last]]
        clipboard clear -displayof $c
        clipboard append -displayof $c -- $text
        if {$how eq "cut"} {DeleteSelection $c}
        return
    }
    if {[catch {clipboard get -displayof $c} text]} return
    DeleteSelection $c
    $c insert $item insert $text
}
