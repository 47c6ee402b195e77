# menubutton.tcl -- class bindings of the themed menubutton: it posts the
# menu named by -menu beside itself as -direction says, and shows itself
# pressed while the menu is up.
#
# A real menu is posted through the menu module's chain of posted menus
# (menu.tcl), as a classic menubutton posts it: under a global grab, so
# that dragging into the menu and releasing invokes an entry, a click
# leaves the menu up until the next one, and Space posts it with its first
# entry active. Anything else that has a "post" subcommand is only asked
# to post itself there. Without the menu command there is nothing to post.

namespace eval ::szu::menubutton {}

# szu::menubutton::Position --
#   Where a menu goes for a menubutton w, in root coordinates, by the
#   menubutton's -direction.
proc ::szu::menubutton::Position {w menu} {
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    set mw [winfo reqwidth $menu]
    set mh [winfo reqheight $menu]
    switch -- [$w cget -direction] {
        above { incr y -$mh }
        below { incr y [winfo height $w] }
        left  { incr x -$mw }
        right { incr x [winfo width $w] }
        flush {}
    }
    return [list $x $y]
}

# szu::menubutton::Chained --
#   Whether menus of the menu module are what w's -menu names.
proc ::szu::menubutton::Chained {menu} {
    expr {[llength [info commands ::zu::menu::Begin]] && [winfo class $menu] eq "Menu"}
}

# szu::menubutton::Posted --
#   True while the menu module's chain is up.
proc ::szu::menubutton::Posted {} {
    expr {[llength [info commands ::zu::menu::Posted]] && [::zu::menu::Posted]}
}

# szu::menubutton::Post --
#   Posts w's menu, if it has one that exists. mode is "press" (button 1
#   held), "click" or "key" (from the keyboard: the first entry active).
proc ::szu::menubutton::Post {w {mode press}} {
    if {![winfo exists $w] || [$w instate disabled]
            || [llength [info commands ::menu]] == 0} {
        return
    }
    set menu [$w cget -menu]
    if {$menu eq "" || ![winfo exists $menu]} {
        return
    }
    if {![Chained $menu]} {
        update idletasks
        lassign [Position $w $menu] x y
        $w state pressed
        uplevel #0 [list $menu post $x $y]
        Watch $w $menu
        return
    }
    if {[Posted] && $::zu::menu::Priv(origin) eq $w} {
        return
    }
    ::zu::menu::Begin $w menubutton [expr {$mode eq "key" ? "click" : $mode}]
    # The menu's size is brought up to date before it is placed.
    $menu yposition 0
    lassign [Position $w $menu] x y
    if {[catch {uplevel #0 [list $menu post $x $y]} msg opts]} {
        ::zu::menu::End
        return -options $opts $msg
    }
    if {![winfo exists $menu]} {
        ::zu::menu::End
        return
    }
    set ::zu::menu::Priv(chain) [list $menu]
    $w state pressed
    ::zu::menu::HoldGrab
    focus $menu
    if {$mode eq "key"} {
        ::zu::menu::FirstEntry $menu
    }
    Watch $w $menu
}

# szu::menubutton::Press --
#   Button 1 went down on w: posts its menu. While a chain is up the press
#   may really be elsewhere (the grab brings it here): it is handled there,
#   and a press on the posted menubutton unposts.
proc ::szu::menubutton::Press {w X Y} {
    if {[Posted]} {
        set under [winfo containing -displayof $w $X $Y]
        if {$under ne $w || $::zu::menu::Priv(origin) eq $w} {
            ::zu::menu::Press $X $Y
            return
        }
        ::zu::menu::End
    }
    Post $w press
}

# szu::menubutton::Watch --
#   Keeps w pressed while its menu is shown.
proc ::szu::menubutton::Watch {w menu} {
    if {![winfo exists $w]} {
        return
    }
    if {[winfo exists $menu] && [winfo ismapped $menu]} {
        after 100 [list ::szu::menubutton::Watch $w $menu]
        return
    }
    $w state !pressed
}

if {[llength [info commands ::bind]]} {
    bind SMenubutton <Enter> {%W instate !disabled {%W state active}}
    bind SMenubutton <Leave> {%W state !active}
    bind SMenubutton <ButtonPress-1> {szu::menubutton::Press %W %X %Y}
    bind SMenubutton <Motion> {if {[szu::menubutton::Posted]} {::zu::menu::Track %X %Y}}
    bind SMenubutton <B1-Motion> {if {[szu::menubutton::Posted]} {::zu::menu::Track %X %Y}}
    bind SMenubutton <ButtonRelease-1> {
        if {[szu::menubutton::Posted]} {::zu::menu::Release %X %Y}
    }
    bind SMenubutton <Key-space> {szu::menubutton::Post %W key}
    bind SMenubutton <<Invoke>> {szu::menubutton::Post %W key}
}
