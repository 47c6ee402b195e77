# treeview.tcl -- class bindings of the themed treeview, and its style
# settings in each built-in theme.
#
# Mouse: button 1 on a row selects it (Control toggles, Shift extends
# from the anchor, with -selectmode extended), on an indicator opens or
# closes the item, on a heading presses it (the release invokes its
# -command), and on the edge between two headings drags the column's
# width. A double click opens or closes. The wheel scrolls.
# Keyboard: Up, Down, Home, End, Prior and Next move the focus item (and
# select it; Shift extends), Left closes the item or goes to its parent,
# Right opens it or goes to its first child, Return opens or closes,
# space selects (toggles with -selectmode extended).
# Opening and closing send <<TreeviewOpen>> and <<TreeviewClose>> after
# the item's -open changed, with the item as the focus item.

namespace eval ::szu::treeview {
    # Per widget: what button 1 is doing (drag: "select", "heading",
    # "column" or ""), the heading or column it acts on, the anchor of
    # range selections, and the cursor to put back after a separator.
    variable State
    array set State {}
}

bind STreeview <ButtonPress-1> {::szu::treeview::Press %W %x %y set}
bind STreeview <Control-ButtonPress-1> {::szu::treeview::Press %W %x %y toggle}
bind STreeview <Shift-ButtonPress-1> {::szu::treeview::Press %W %x %y extend}
bind STreeview <B1-Motion> {::szu::treeview::Drag %W %x %y}
bind STreeview <ButtonRelease-1> {::szu::treeview::Release %W %x %y}
bind STreeview <Double-ButtonPress-1> {::szu::treeview::DoubleClick %W %x %y}
bind STreeview <Motion> {::szu::treeview::Motion %W %x %y}
bind STreeview <Enter> {::szu::treeview::Motion %W %x %y}
bind STreeview <Leave> {::szu::treeview::Motion %W -1 -1}
bind STreeview <Destroy> {::szu::treeview::Forget %W}

bind STreeview <KeyPress-Up> {::szu::treeview::Keynav %W up set}
bind STreeview <KeyPress-Down> {::szu::treeview::Keynav %W down set}
bind STreeview <KeyPress-Home> {::szu::treeview::Keynav %W home set}
bind STreeview <KeyPress-End> {::szu::treeview::Keynav %W end set}
bind STreeview <KeyPress-Prior> {::szu::treeview::Keynav %W pageup set}
bind STreeview <KeyPress-Next> {::szu::treeview::Keynav %W pagedown set}
bind STreeview <Shift-KeyPress-Up> {::szu::treeview::Keynav %W up extend}
bind STreeview <Shift-KeyPress-Down> {::szu::treeview::Keynav %W down extend}
bind STreeview <Shift-KeyPress-Home> {::szu::treeview::Keynav %W home extend}
bind STreeview <Shift-KeyPress-End> {::szu::treeview::Keynav %W end extend}
bind STreeview <Shift-KeyPress-Prior> {::szu::treeview::Keynav %W pageup extend}
bind STreeview <Shift-KeyPress-Next> {::szu::treeview::Keynav %W pagedown extend}
bind STreeview <KeyPress-Left> {::szu::treeview::Left %W}
bind STreeview <KeyPress-Right> {::szu::treeview::Right %W}
bind STreeview <KeyPress-Return> {::szu::treeview::ToggleFocus %W}
bind STreeview <KeyPress-KP_Enter> {::szu::treeview::ToggleFocus %W}
bind STreeview <KeyPress-space> {::szu::treeview::Space %W}

bind STreeview <Button-4> {%W yview scroll -3 units}
bind STreeview <Button-5> {%W yview scroll 3 units}
bind STreeview <Shift-Button-4> {%W xview scroll -3 units}
bind STreeview <Shift-Button-5> {%W xview scroll 3 units}
bind STreeview <MouseWheel> {%W yview scroll [expr {%D > 0 ? -3 : 3}] units}
bind STreeview <Shift-MouseWheel> {%W xview scroll [expr {%D > 0 ? -3 : 3}] units}

# ---- Moving through the rows shown ------------------------------------

# szu::treeview::Shown --
#   Whether item (an item in the tree) shows on a row: each of its
#   ancestors is open.
proc ::szu::treeview::Shown {w item} {
    for {set p [$w parent $item]} {$p ne ""} {set p [$w parent $p]} {
        if {![$w item $p -open]} {
            return 0
        }
    }
    return 1
}

# szu::treeview::Below, Above --
#   The item on the row below (above) item's row, or "".
proc ::szu::treeview::Below {w item} {
    if {[$w item $item -open] && [llength [set kids [$w children $item]]]} {
        return [lindex $kids 0]
    }
    for {} {$item ne ""} {set item [$w parent $item]} {
        if {[set next [$w next $item]] ne ""} {
            return $next
        }
    }
    return ""
}

proc ::szu::treeview::Above {w item} {
    set prev [$w prev $item]
    if {$prev eq ""} {
        return [$w parent $item]
    }
    return [Last $w $prev]
}

# szu::treeview::Last --
#   The last row shown at or below item (the root: the last row of all).
proc ::szu::treeview::Last {w item} {
    while {($item eq "" || [$w item $item -open])
            && [llength [set kids [$w children $item]]]} {
        set item [lindex $kids end]
    }
    return $item
}

# szu::treeview::Range --
#   The rows from one item to another, in the order shown (either may
#   come first).
proc ::szu::treeview::Range {w from to} {
    foreach step {Below Above} {
        set rows [list $from]
        for {set i $from} {$i ne $to && $i ne ""} {} {
            set i [$step $w $i]
            if {$i ne ""} {
                lappend rows $i
            }
        }
        if {$i eq $to} {
            return $rows
        }
    }
    return [list $to]
}

# ---- Selecting ----------------------------------------------------------

# szu::treeview::Select --
#   Selects item as -selectmode says: set (only it), toggle (Control) or
#   extend (Shift: the rows from the anchor).
proc ::szu::treeview::Select {w item how} {
    variable State
    switch -- [$w cget -selectmode] {
        none { return }
        browse { set how set }
    }
    switch -- $how {
        set {
            $w selection set [list $item]
            set State($w,anchor) $item
        }
        toggle {
            $w selection toggle [list $item]
            set State($w,anchor) $item
        }
        extend {
            set anchor [expr {[info exists State($w,anchor)] ? $State($w,anchor) : ""}]
            if {$anchor eq "" || ![$w exists $anchor] || ![Shown $w $anchor]} {
                set anchor $item
                set State($w,anchor) $item
            }
            $w selection set [Range $w $anchor $item]
        }
    }
}

# szu::treeview::Toggle --
#   Opens a closed item, closes an open one; an item without children has
#   nothing to show.
proc ::szu::treeview::Toggle {w item} {
    if {[llength [$w children $item]] == 0} {
        return
    }
    if {[$w item $item -open]} {
        CloseItem $w $item
    } else {
        OpenItem $w $item
    }
}

proc ::szu::treeview::OpenItem {w item} {
    $w focus $item
    $w item $item -open 1
    event generate $w <<TreeviewOpen>>
}

proc ::szu::treeview::CloseItem {w item} {
    $w focus $item
    $w item $item -open 0
    event generate $w <<TreeviewClose>>
}

# ---- Mouse ------------------------------------------------------------

proc ::szu::treeview::Press {w x y how} {
    variable State
    if {[$w instate disabled]} {
        return
    }
    if {[$w cget -takefocus] ne "0"} {
        focus $w
    }
    set State($w,drag) ""
    switch -- [$w identify region $x $y] {
        separator {
            # The column whose right edge is under the pointer.
            set State($w,drag) column
            set State($w,column) [$w identify column [expr {$x - 4}] $y]
        }
        heading {
            set column [$w identify column $x $y]
            set State($w,drag) heading
            set State($w,column) $column
            $w heading $column state pressed
        }
        tree - cell {
            set item [$w identify item $x $y]
            if {[string match *indicator [$w identify element $x $y]]} {
                Toggle $w $item
                return
            }
            set State($w,drag) select
            $w focus $item
            Select $w $item $how
        }
    }
}

proc ::szu::treeview::Drag {w x y} {
    variable State
    if {![info exists State($w,drag)]} {
        return
    }
    switch -- $State($w,drag) {
        column {
            $w drag $State($w,column) $x
        }
        heading {
            # Pressed while the pointer stays over it; the heading under
            # it is the active one.
            Motion $w $x $y
            set over [expr {[$w identify region $x $y] eq "heading"
                && [$w identify column $x $y] eq $State($w,column)}]
            $w heading $State($w,column) state [expr {$over ? "pressed" : "!pressed"}]
        }
        select {
            # Dragging over rows extends the selection.
            set item [$w identify item $x $y]
            if {$item ne "" && $item ne [$w focus] && [$w cget -selectmode] eq "extended"} {
                $w focus $item
                Select $w $item extend
            }
        }
    }
}

proc ::szu::treeview::Release {w x y} {
    variable State
    if {![info exists State($w,drag)]} {
        return
    }
    set drag $State($w,drag)
    set State($w,drag) ""
    if {$drag ne "heading"} {
        return
    }
    set column $State($w,column)
    if {[catch {$w heading $column state} state]} {
        return
    }
    set pressed [expr {"pressed" in $state}]
    $w heading $column state !pressed
    if {$pressed && [$w identify region $x $y] eq "heading"
            && [$w identify column $x $y] eq $column} {
        set command [$w heading $column -command]
        if {$command ne ""} {
            uplevel #0 $command
        }
    }
}

proc ::szu::treeview::DoubleClick {w x y} {
    if {[$w instate disabled]} {
        return
    }
    switch -- [$w identify region $x $y] {
        tree - cell {
            set item [$w identify item $x $y]
            # The first click of the two already toggled an indicator.
            if {![string match *indicator [$w identify element $x $y]]} {
                Toggle $w $item
            }
        }
        separator - heading {
            Press $w $x $y set
        }
    }
}

# szu::treeview::Motion --
#   The heading under the pointer is active; over a separator the cursor
#   says the column can be resized.
proc ::szu::treeview::Motion {w x y} {
    variable State
    set region [expr {$x < 0 ? "nothing" : [$w identify region $x $y]}]
    set column [expr {$region eq "heading" ? [$w identify column $x $y] : ""}]
    if {[info exists State($w,active)] && $State($w,active) ne $column} {
        catch {$w heading $State($w,active) state !active}
    }
    set State($w,active) $column
    if {$column ne ""} {
        $w heading $column state active
    }
    if {$region eq "separator"} {
        if {![info exists State($w,cursor)]} {
            set State($w,cursor) [$w cget -cursor]
            $w configure -cursor sb_h_double_arrow
        }
    } elseif {[info exists State($w,cursor)]} {
        $w configure -cursor $State($w,cursor)
        unset State($w,cursor)
    }
}

proc ::szu::treeview::Forget {w} {
    variable State
    array unset State $w,*
}

# ---- Keyboard ---------------------------------------------------------

# szu::treeview::Keynav --
#   Moves the focus item (and the selection, as Select does) a row, a
#   page, or to the first or last row.
proc ::szu::treeview::Keynav {w where how} {
    if {[$w instate disabled]} {
        return
    }
    set focus [$w focus]
    if {$focus ne "" && ![Shown $w $focus]} {
        set focus ""
    }
    set first [lindex [$w children {}] 0]
    if {$first eq ""} {
        return
    }
    switch -- $where {
        up {
            set item [expr {$focus eq "" ? $first : [Above $w $focus]}]
        }
        down {
            set item [expr {$focus eq "" ? $first : [Below $w $focus]}]
        }
        home {
            set item $first
        }
        end {
            set item [Last $w {}]
        }
        pageup - pagedown {
            # A page scrolls the view; the focus keeps its place on the
            # screen, or goes to the first or last row.
            if {$focus eq ""} {
                set focus $first
            }
            $w see $focus
            set box [$w bbox $focus]
            $w yview scroll [expr {$where eq "pageup" ? -1 : 1}] pages
            set item [$w identify item [lindex $box 0] [expr {[lindex $box 1] + 1}]]
            if {$item eq "" || $item eq $focus} {
                set item [expr {$where eq "pageup" ? $first : [Last $w {}]}]
            }
        }
    }
    if {$item eq ""} {
        return
    }
    $w focus $item
    $w see $item
    Select $w $item $how
}

proc ::szu::treeview::Left {w} {
    set item [$w focus]
    if {$item eq ""} {
        return
    }
    if {[$w item $item -open] && [llength [$w children $item]]} {
        CloseItem $w $item
    } elseif {[set parent [$w parent $item]] ne ""} {
        $w focus $parent
        $w see $parent
        Select $w $parent set
    }
}

proc ::szu::treeview::Right {w} {
    set item [$w focus]
    if {$item eq "" || [llength [set kids [$w children $item]]] == 0} {
        return
    }
    if {![$w item $item -open]} {
        OpenItem $w $item
    } else {
        set child [lindex $kids 0]
        $w focus $child
        $w see $child
        Select $w $child set
    }
}

proc ::szu::treeview::ToggleFocus {w} {
    set item [$w focus]
    if {$item ne ""} {
        Toggle $w $item
    }
}

proc ::szu::treeview::Space {w} {
    set item [$w focus]
    if {$item ne ""} {
        Select $w $item toggle
    }
}

# ---- Style settings -----------------------------------------------------

# szu::treeview::settings --
#   The treeview's settings in the current theme, in the look of the
#   built-in theme named (a theme of a script's own may use any of them).
proc ::szu::treeview::settings {theme} {
    array set c {
        frame #d9d9d9 active #ececec darker #c3c3c3 disabledfg #a3a3a3
        selectbg #4a6984 selectfg #ffffff field #ffffff stripe #eef0f3
    }
    set headingRelief raised
    set headingBorder 1
    switch -- $theme {
        alt {
            set headingBorder 2
        }
        classic {
            array set c {selectbg #c3c3c3 selectfg #000000 stripe #ececec}
            set headingBorder 2
        }
        clam {
            array set c {frame #dcdad5 active #eeebe7 darker #bab5ab selectbg #4a6984
                stripe #f2f1ee}
            set headingRelief flat
        }
    }
    szu::style configure STreeview -fieldbackground $c(field) -borderwidth 1 -indent 20 \
        -stripedbackground $c(stripe)
    szu::style configure Heading -font ZuDefaultFont -relief $headingRelief \
        -borderwidth $headingBorder -padding {3 1} -background $c(frame)
    szu::style map Heading -relief [list pressed sunken] \
        -background [list pressed $c(darker) active $c(active)]
    if {$theme eq "clam"} {
        szu::style configure Heading -separatorcolor #9e9a91 -separatorwidth 1
        szu::style map Heading -relief {}
    }
    szu::style configure Item -padding {2 0} -foreground black -indicatorsize 12 \
        -indicatorbackground $c(frame)
    szu::style configure Cell -padding {4 0} -foreground black
    foreach style {Item Cell} {
        szu::style map $style -foreground [list disabled $c(disabledfg) \
            selected $c(selectfg)]
    }
    szu::style map Item -indicatorbackground [list selected $c(frame)]
    szu::style map Row -rowbackground [list \
        {selected background} $c(darker) {selected disabled} $c(darker) \
        selected $c(selectbg)]
}

::szu::theme::addFamily treeview ::szu::treeview::settings
