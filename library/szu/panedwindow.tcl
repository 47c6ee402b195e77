# panedwindow.tcl -- class bindings of the themed panedwindow: a sash is
# dragged with button 1 (the panes on either side follow), and the
# pointer shows a double arrow over a sash.

namespace eval ::szu::panedwindow {
    # The drag in progress:
    #   w       the panedwindow, or ""
    #   sash    the index of the sash dragged
    #   offset  where in the sash it was grabbed
    #   cursor  the -cursor to put back when the pointer leaves a sash,
    #           or "none" while no sash cursor is shown
    variable priv
    array set priv {w "" sash -1 offset 0}
    variable cursor
    array set cursor {}
}

proc ::szu::panedwindow::Along {w x y} {
    expr {[$w cget -orient] eq "horizontal" ? $x : $y}
}

proc ::szu::panedwindow::Press {w x y} {
    variable priv
    set sash [$w identify $x $y]
    if {$sash eq "" || [$w instate disabled]} {
        return
    }
    set priv(w) $w
    set priv(sash) $sash
    set priv(offset) [expr {[Along $w $x $y] - [$w sashpos $sash]}]
    $w state pressed
}

proc ::szu::panedwindow::Drag {w x y} {
    variable priv
    if {$priv(w) ne $w || ![winfo exists $w]} {
        return
    }
    $w sashpos $priv(sash) [expr {[Along $w $x $y] - $priv(offset)}]
}

proc ::szu::panedwindow::Release {w x y} {
    variable priv
    if {$priv(w) eq $w && [winfo exists $w]} {
        $w state !pressed
    }
    set priv(w) ""
    set priv(sash) -1
    Hover $w $x $y
}

# szu::panedwindow::Hover --
#   Over a sash the pointer is a double arrow across it; elsewhere the
#   widget's own -cursor is back.
proc ::szu::panedwindow::Hover {w x y} {
    variable cursor
    variable priv
    if {![winfo exists $w] || $priv(w) ne ""} {
        return
    }
    set onSash [expr {[$w identify $x $y] ne ""}]
    if {$onSash && ![info exists cursor($w)]} {
        set cursor($w) [$w cget -cursor]
        $w configure -cursor [expr {[$w cget -orient] eq "horizontal" ?
                                    "sb_h_double_arrow" : "sb_v_double_arrow"}]
    } elseif {!$onSash} {
        Unhover $w
    }
}

proc ::szu::panedwindow::Unhover {w} {
    variable cursor
    variable priv
    if {[info exists cursor($w)] && $priv(w) eq ""} {
        if {[winfo exists $w]} {
            $w configure -cursor $cursor($w)
        }
        unset cursor($w)
    }
}

if {[llength [info commands ::bind]]} {
    bind SPanedwindow <ButtonPress-1> {szu::panedwindow::Press %W %x %y}
    bind SPanedwindow <B1-Motion> {szu::panedwindow::Drag %W %x %y}
    bind SPanedwindow <ButtonRelease-1> {szu::panedwindow::Release %W %x %y}
    bind SPanedwindow <Motion> {szu::panedwindow::Hover %W %x %y}
    bind SPanedwindow <Leave> {szu::panedwindow::Unhover %W}
    bind SPanedwindow <Destroy> {array unset ::szu::panedwindow::cursor %W}
}
