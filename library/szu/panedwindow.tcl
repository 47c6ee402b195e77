# panedwindow.tcl -- class bindings of the themed panedwindow: a sash is
# dragged with button 1, and the panes on either side follow. (The
# widget itself shows a double arrow while the pointer is over a sash.)

namespace eval ::szu::panedwindow {
    # The drag in progress:
    #   w       the panedwindow, or ""
    #   sash    the index of the sash dragged
    #   offset  where in the sash it was grabbed
    variable priv
    array set priv {w "" sash -1 offset 0}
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

proc ::szu::panedwindow::Release {w} {
    variable priv
    if {$priv(w) eq $w && [winfo exists $w]} {
        $w state !pressed
    }
    set priv(w) ""
    set priv(sash) -1
}

if {[llength [info commands ::bind]]} {
    bind SPanedwindow <ButtonPress-1> {szu::panedwindow::Press %W %x %y}
    bind SPanedwindow <B1-Motion> {szu::panedwindow::Drag %W %x %y}
    bind SPanedwindow <ButtonRelease-1> {szu::panedwindow::Release %W}
}
