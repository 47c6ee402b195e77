# clipboard.tcl -- the virtual events of copy and paste, and the helpers
# that widget bindings share to read and fill the selection and the
# clipboard.
#
# Widget classes bind <<Copy>>, <<Cut>>, <<Paste>>, <<PasteSelection>>,
# <<Clear>>, <<SelectAll>> and <<SelectNone>>; the keys that fire them are
# defined here once, so that every widget answers the same keys.

namespace eval ::zu {
    # The keys of each virtual event: the usual control keys, the keys of
    # keyboards that have Copy/Cut/Paste keys (Sun's F16/F18/F20 and the
    # XF86 keysyms), and the old Shift/Control with Insert/Delete.
    variable clipboardKeys {
        <<Copy>>           {<Control-Key-c> <Control-Key-Insert> <Key-XF86Copy> <Key-F16>}
        <<Cut>>            {<Control-Key-x> <Shift-Key-Delete> <Key-XF86Cut> <Key-F20>}
        <<Paste>>          {<Control-Key-v> <Shift-Key-Insert> <Key-XF86Paste> <Key-F18>}
        <<PasteSelection>> {<ButtonRelease-2>}
        <<Clear>>          {<Key-Clear>}
        <<SelectAll>>      {<Control-Key-a> <Control-Key-slash>}
        <<SelectNone>>     {<Control-Key-backslash>}
    }
    apply {{keys} {
        foreach {virtual sequences} $keys {
            foreach sequence $sequences {
                # A keysym this server does not know is skipped.
                catch {event add $virtual $sequence}
            }
        }
    }} $clipboardKeys
}

# ::zu::GetSelection --
#   The value of a selection (default PRIMARY) on the display of window w,
#   asked for as UTF8_STRING first and then as STRING, for owners that
#   offer only Latin-1. Fails like "selection get" when neither is offered.
proc ::zu::GetSelection {w {selection PRIMARY}} {
    if {![catch {selection get -displayof $w -selection $selection -type UTF8_STRING} text]} {
        return $text
    }
    return [selection get -displayof $w -selection $selection -type STRING]
}

# ::zu::SelectionText --
#   Like GetSelection, but an empty string when nobody offers text: what a
#   paste binding inserts.
proc ::zu::SelectionText {w {selection PRIMARY}} {
    if {[catch {::zu::GetSelection $w $selection} text]} {
        return ""
    }
    return $text
}

# ::zu::ClipboardText --
#   The clipboard's text on the display of window w, or an empty string.
proc ::zu::ClipboardText {w} {
    return [::zu::SelectionText $w CLIPBOARD]
}

# ::zu::ClipboardSet --
#   Replaces the clipboard's contents with text (a copy or a cut).
proc ::zu::ClipboardSet {w text} {
    clipboard clear -displayof $w
    clipboard append -displayof $w -- $text
}
