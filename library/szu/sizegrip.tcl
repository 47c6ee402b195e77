# sizegrip.tcl -- class bindings of the themed sizegrip: dragging it with
# button 1 resizes its toplevel through "wm geometry", within the
# toplevel's minimum and maximum sizes, while the toplevel is resizable.

namespace eval ::szu::sizegrip {
    # The drag in progress:
    #   w                 the sizegrip, or ""
    #   top               its toplevel
    #   x, y              the pointer's root position at the press
    #   width, height     the toplevel's size then
    variable priv
    array set priv {w "" top "" x 0 y 0 width 0 height 0}
}

proc ::szu::sizegrip::Press {w X Y} {
    variable priv
    if {[$w instate disabled] || [llength [info commands ::wm]] == 0} {
        return
    }
    set top [winfo toplevel $w]
    lassign [wm resizable $top] rx ry
    if {!$rx && !$ry} {
        return
    }
    set priv(w) $w
    set priv(top) $top
    set priv(x) $X
    set priv(y) $Y
    set priv(width) [winfo width $top]
    set priv(height) [winfo height $top]
    $w state pressed
}

proc ::szu::sizegrip::Drag {w X Y} {
    variable priv
    if {$priv(w) ne $w || ![winfo exists $priv(top)]} {
        return
    }
    set top $priv(top)
    lassign [wm resizable $top] rx ry
    lassign [wm minsize $top] minw minh
    lassign [wm maxsize $top] maxw maxh
    set width $priv(width)
    set height $priv(height)
    if {$rx} {
        set width [expr {max($minw, min($maxw, $width + $X - $priv(x)))}]
    }
    if {$ry} {
        set height [expr {max($minh, min($maxh, $height + $Y - $priv(y)))}]
    }
    wm geometry $top ${width}x$height
}

proc ::szu::sizegrip::Release {w} {
    variable priv
    if {$priv(w) eq $w && [winfo exists $w]} {
        $w state !pressed
    }
    set priv(w) ""
    set priv(top) ""
}

if {[llength [info commands ::bind]]} {
    bind SSizegrip <ButtonPress-1> {szu::sizegrip::Press %W %X %Y}
    bind SSizegrip <B1-Motion> {szu::sizegrip::Drag %W %X %Y}
    bind SSizegrip <ButtonRelease-1> {szu::sizegrip::Release %W}
}
