# menubutton.tcl -- class bindings of menubuttons: the pointer over one
# shows its active colours; a press posts its menu beside it as
# -direction says, under the global grab of a menu chain (menu.tcl), so
# that dragging into the menu and releasing invokes an entry, a release
# over the menubutton leaves the menu up until the next click, and
# sliding onto a neighbouring menubutton posts that one instead. Space and
# Alt+letter post the menu with its first entry active.

namespace eval ::zu::menubutton {}

proc ::zu::menubutton::Enter {w} {
    if {[$w cget -state] ne "disabled"} {
        $w configure -state active
    }
}

proc ::zu::menubutton::Leave {w} {
    if {[winfo exists $w] && [$w cget -state] eq "active"} {
        $w configure -state normal
    }
}

# ::zu::MbPostPosition --
#   Where the menu of a menubutton goes, in root coordinates, for its
#   -direction and the menu's requested size: {x y}.
proc ::zu::MbPostPosition {w menu} {
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    set width [expr {[winfo exists $menu] ? [winfo reqwidth $menu] : 0}]
    set height [expr {[winfo exists $menu] ? [winfo reqheight $menu] : 0}]
    switch -- [$w cget -direction] {
        above { incr y -$height }
        below { incr y [winfo height $w] }
        left  { incr x -$width }
        right { incr x [winfo width $w] }
        flush {
            # An option menu lays the entry showing the current value over
            # the button.
            if {[winfo exists $menu] && [winfo class $menu] eq "Menu"
                    && ![catch {$menu index [$w cget -text]} i] && $i ne "none"
                    && [$menu entrycget $i -label] eq [$w cget -text]} {
                incr y -[$menu yposition $i]
            }
        }
    }
    list $x $y
}

# ::zu::menu::MbPost --
#   Posts the menu of menubutton mb under a global grab. mode is "press"
#   (the button is held: dragging into the menu and releasing invokes),
#   "click" (posted and left up) or "key" (posted from the keyboard: the
#   first entry active and the menu has the keyboard). A -menu that names
#   a command but no menu is only asked to post itself there.
proc ::zu::menu::MbPost {mb {mode press}} {
    variable Priv
    if {![winfo exists $mb] || [$mb cget -state] eq "disabled"} return
    set menu [$mb cget -menu]
    if {$menu eq "" || [info commands $menu] eq ""} return
    if {![winfo exists $menu] || [winfo class $menu] ne "Menu"} {
        uplevel #0 [list $menu post {*}[::zu::MbPostPosition $mb $menu]]
        return
    }
    if {[Posted] && $Priv(origin) eq $mb} return
    Begin $mb menubutton [expr {$mode eq "key" ? "click" : $mode}]
    set Priv(relief) [$mb cget -relief]
    # The menu's size is brought up to date before it is placed.
    $menu yposition 0
    lassign [::zu::MbPostPosition $mb $menu] x y
    if {[catch {uplevel #0 [list $menu post $x $y]} msg opts]} {
        End
        return -options $opts $msg
    }
    if {![winfo exists $menu]} {
        End
        return
    }
    set Priv(chain) [list $menu]
    catch {$mb configure -relief sunken}
    HoldGrab
    focus $menu
    if {$mode eq "key"} {
        FirstEntry $menu
    }
}

# ::zu::MbPost --
#   Posts a menubutton's menu from the keyboard (space, Alt+letter).
proc ::zu::MbPost {w} {
    ::zu::menu::MbPost $w key
}

# ::zu::menu::MbPress --
#   Button 1 reached a menubutton: it posts its menu. While a chain is up
#   the press may really be elsewhere (the grab brings it here): it is
#   handled where it is, and a press on the posted menubutton unposts.
proc ::zu::menu::MbPress {mb X Y} {
    variable Priv
    if {[Posted]} {
        set w [winfo containing -displayof $mb $X $Y]
        if {$w ne $mb || $Priv(origin) eq $mb} {
            Press $X $Y
            return
        }
        End
    }
    MbPost $mb press
}

# ::zu::menu::Neighbours --
#   Whether two menubuttons sit in the same parent and may hand a posted
#   menu on to each other.
proc ::zu::menu::Neighbours {a b} {
    if {![winfo exists $a] || ![winfo exists $b]} {
        return 0
    }
    if {[winfo parent $a] ne [winfo parent $b]} {
        return 0
    }
    if {[$a cget -state] eq "disabled" || [$a cget -menu] eq ""} {
        return 0
    }
    return 1
}

# ::zu::menu::Slide --
#   The pointer slid onto another menubutton while one was posted: that
#   one posts its menu instead, keeping the way the first was posted.
proc ::zu::menu::Slide {mb} {
    variable Priv
    set mode $Priv(mode)
    End
    MbPost $mb $mode
}

# ::zu::menu::MbStep --
#   Left and Right in the menu of a menubutton: the next (dir 1) or
#   previous menubutton among its siblings that can post takes over.
proc ::zu::menu::MbStep {dir} {
    variable Priv
    set mb $Priv(origin)
    if {$Priv(kind) ne "menubutton" || ![winfo exists $mb]} return
    set siblings {}
    foreach c [winfo children [winfo parent $mb]] {
        if {[winfo class $c] eq "Menubutton" && ($c eq $mb || [Neighbours $c $mb])
                && [winfo viewable $c]} {
            lappend siblings $c
        }
    }
    set n [llength $siblings]
    if {$n < 2} return
    set i [lsearch -exact $siblings $mb]
    set next [lindex $siblings [expr {($i + $dir) % $n}]]
    End
    MbPost $next key
}

bind Menubutton <Enter> {::zu::menubutton::Enter %W}
bind Menubutton <Leave> {::zu::menubutton::Leave %W}
bind Menubutton <ButtonPress-1> {::zu::menu::MbPress %W %X %Y}
bind Menubutton <Motion> {if {[::zu::menu::Posted]} {::zu::menu::Track %X %Y}}
bind Menubutton <B1-Motion> {if {[::zu::menu::Posted]} {::zu::menu::Track %X %Y}}
bind Menubutton <ButtonRelease-1> {if {[::zu::menu::Posted]} {::zu::menu::Release %X %Y}}
bind Menubutton <Key-space> {::zu::menu::MbPost %W key}
