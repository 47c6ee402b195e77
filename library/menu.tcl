# menu.tcl -- what makes menus work with the mouse and the keyboard: the
# Menu class bindings, posting from menubuttons and menubars, pop-up menus,
# tear-offs, option menus, and the copies the menu widget makes of itself.
#
# Posting starts a chain: its origin (a menubutton, a menubar, a pop-up or
# a torn-off menu; menubuttons post through menubutton.tcl) and the menus posted from it, top to bottom. While a
# chain is up the origin holds a global grab, so that a click anywhere
# (in another client too) reaches us and unposts it; the focus and the
# grab that were there before come back afterwards. Events may reach any
# window of the chain while the grab redirects them, so tracking works on
# root coordinates and finds the window under the pointer itself.

namespace eval ::zu::menu {
    variable Priv
    array set Priv {
        origin {}
        kind {}
        chain {}
        mode {}
        focus {}
        grab {}
        grabStatus {}
        entered 0
        ignoreRelease 0
        timer {}
        relief {}
        unpost {}
    }
    # How long the pointer rests on a cascade entry before its submenu is
    # posted, and on another entry before a posted submenu goes.
    variable cascadeDelay 150
}

# ------------------------------------------------------------------
# Copies of menus: clones and tear-offs.
# ------------------------------------------------------------------

# ::zu::MenuDup --
#   Makes dst a menu of the given type with the options and the entries of
#   src (the menu widget links it in as a clone and clones the submenus).
proc ::zu::MenuDup {src dst type} {
    set options [list -type $type]
    foreach spec [$src configure] {
        if {[llength $spec] != 5 || [lindex $spec 0] eq "-type"} continue
        lappend options [lindex $spec 0] [lindex $spec 4]
    }
    menu $dst {*}$options
    set last [$src index last]
    if {$last eq "none"} {
        return $dst
    }
    for {set i 0} {$i <= $last} {incr i} {
        set kind [$src type $i]
        if {$kind eq "tearoff"} continue
        set entry {}
        foreach spec [$src entryconfigure $i] {
            set option [lindex $spec 0]
            set value [lindex $spec 4]
            # Which entry is active is each copy's own affair.
            if {$option eq "-state" && $value eq "active"} {
                set value normal
            }
            lappend entry $option $value
        }
        $dst add $kind {*}$entry
    }
    return $dst
}

# ::zu::menu::TitleOf --
#   What a menu is called: its -title, else the label of a cascade or the
#   text of a menubutton that leads to it.
proc ::zu::menu::TitleOf {w} {
    set title [$w cget -title]
    if {$title ne ""} {
        return $title
    }
    set parent [winfo parent $w]
    switch -- [winfo class $parent] {
        Menubutton {
            return [$parent cget -text]
        }
        Menu {
            set last [$parent index last]
            if {$last ne "none"} {
                for {set i 0} {$i <= $last} {incr i} {
                    if {[$parent type $i] eq "cascade"
                            && [$parent entrycget $i -menu] eq $w} {
                        return [$parent entrycget $i -label]
                    }
                }
            }
        }
    }
    return ""
}

# ::zu::TearOffMenu --
#   Tears a menu off: a torn-off clone becomes a toplevel of its own,
#   transient for the toplevel the menu belongs to, at x y (default where
#   the menu is). Then the menu's -tearoffcommand runs with both names.
#   Returns the new menu.
proc ::zu::TearOffMenu {w {x ""} {y ""}} {
    if {$x eq ""} {
        set x [winfo rootx $w]
    }
    if {$y eq ""} {
        set y [winfo rooty $w]
    }
    set top [winfo toplevel [winfo parent $w]]
    while {[winfo class $top] eq "Menu" && $top ne "."} {
        set top [winfo toplevel [winfo parent $top]]
    }
    set base [expr {$top eq "." ? "" : $top}]
    for {set i 1} {[winfo exists $base.tearoff$i]
            || [llength [info commands $base.tearoff$i]]} {incr i} {}
    set menu $base.tearoff$i
    set title [::zu::menu::TitleOf $w]
    $w clone $menu tearoff
    wm title $menu $title
    wm transient $menu $top
    $menu post $x $y
    set command [$w cget -tearoffcommand]
    if {$command ne "" && [winfo exists $menu]} {
        uplevel #0 $command [list $w $menu]
    }
    return $menu
}

# ------------------------------------------------------------------
# The chain of posted menus.
# ------------------------------------------------------------------

# ::zu::menu::Posted --
#   True while a chain is up.
proc ::zu::menu::Posted {} {
    variable Priv
    expr {$Priv(origin) ne ""}
}

# ::zu::menu::Begin --
#   Starts a chain from origin (kind: menubutton, menubar, popup or
#   tearoff), remembering the focus and the grab to give back later.
proc ::zu::menu::Begin {origin kind mode} {
    variable Priv
    if {[Posted]} {
        End
    }
    set Priv(origin) $origin
    set Priv(kind) $kind
    set Priv(mode) $mode
    set Priv(chain) {}
    set Priv(entered) 0
    set Priv(ignoreRelease) 0
    set Priv(focus) [focus -displayof $origin]
    set Priv(grab) [grab current $origin]
    set Priv(grabStatus) {}
    if {$Priv(grab) ne ""} {
        set Priv(grabStatus) [grab status $Priv(grab)]
    }
    set Priv(unpost) {}
}

# ::zu::menu::HoldGrab --
#   The origin takes a global grab (kept while the chain is up).
proc ::zu::menu::HoldGrab {} {
    variable Priv
    set origin $Priv(origin)
    for {set tries 0} {$tries < 50} {incr tries} {
        if {$origin eq "" || ![winfo exists $origin] || $Priv(origin) ne $origin} return
        if {![catch {grab -global $origin}]} return
        # A menu posted for the first time is viewable only once the server
        # has mapped it.
        after 10
        update
    }
}

# ::zu::menu::End --
#   Unposts the whole chain and gives the focus and the grab back.
proc ::zu::menu::End {} {
    variable Priv
    if {![Posted]} return
    CancelTimer
    set origin $Priv(origin)
    set kind $Priv(kind)
    set chain $Priv(chain)
    set unpost $Priv(unpost)
    set Priv(unpost) {}
    set Priv(origin) {}
    set Priv(kind) {}
    set Priv(chain) {}
    set Priv(mode) {}
    if {[winfo exists $origin]} {
        switch -- $kind {
            menubar - tearoff {
                catch {$origin postcascade none}
                catch {$origin activate none}
            }
            menubutton {
                catch {[$origin cget -menu] unpost}
                if {[catch {$origin cget -state} state] == 0 && $state eq "active"} {
                    catch {$origin configure -state normal}
                }
                catch {$origin configure -relief $Priv(relief)}
            }
        }
    }
    foreach m [lreverse $chain] {
        if {[winfo exists $m] && [winfo toplevel $m] eq $m} {
            catch {$m activate none}
            catch {$m unpost}
        }
    }
    # Other kinds of origin (a combobox's list) say how they come down.
    if {$unpost ne ""} {
        catch {uplevel #0 $unpost}
    }
    if {[winfo exists $origin] && [grab current $origin] eq $origin} {
        grab release $origin
    }
    if {$Priv(grab) ne "" && [winfo exists $Priv(grab)] && $Priv(grab) ne $origin} {
        if {$Priv(grabStatus) eq "global"} {
            catch {grab -global $Priv(grab)}
        } else {
            catch {grab $Priv(grab)}
        }
    }
    set Priv(grab) {}
    if {$Priv(focus) ne "" && [winfo exists $Priv(focus)]} {
        catch {focus $Priv(focus)}
    } elseif {[winfo exists $origin] && $kind ne "popup"} {
        catch {focus [winfo toplevel $origin]}
    }
    set Priv(focus) {}
    return
}

# ::zu::menu::Truncate --
#   Menu m is about to post another submenu (or none): what hung below it
#   leaves the chain.
proc ::zu::menu::Truncate {m} {
    variable Priv
    set i [lsearch -exact $Priv(chain) $m]
    if {$i >= 0} {
        set Priv(chain) [lrange $Priv(chain) 0 $i]
    } else {
        set Priv(chain) {}
    }
}

# ::zu::menu::ParentOf --
#   The menu above m in the chain, or the origin for the first one.
proc ::zu::menu::ParentOf {m} {
    variable Priv
    set i [lsearch -exact $Priv(chain) $m]
    if {$i > 0} {
        return [lindex $Priv(chain) [expr {$i - 1}]]
    }
    return $Priv(origin)
}

proc ::zu::menu::CancelTimer {} {
    variable Priv
    if {$Priv(timer) ne ""} {
        after cancel $Priv(timer)
        set Priv(timer) {}
    }
}

# ::zu::menu::IsMenubar --
#   Whether w is a menu shown as a menubar.
proc ::zu::menu::IsMenubar {w} {
    expr {[winfo exists $w] && [winfo class $w] eq "Menu" && [$w cget -type] eq "menubar"}
}

# ::zu::menu::OpenCascade --
#   Posts the submenu of cascade entry i of menu m and puts it on the
#   chain; with first set, its first entry becomes active and it takes the
#   keyboard. Returns the submenu, or "" when nothing was posted.
proc ::zu::menu::OpenCascade {m i {first 0}} {
    variable Priv
    set Priv(timer) {}
    if {![winfo exists $m] || $i eq "none" || [$m type $i] ne "cascade"} {
        return ""
    }
    if {[$m entrycget $i -state] eq "disabled"} {
        return ""
    }
    if {[$m index active] ne $i} {
        $m activate $i
    }
    set sub [$m entrycget $i -menu]
    Truncate $m
    if {[catch {$m postcascade $i}] || $sub eq "" || ![winfo exists $sub]
            || ![winfo ismapped $sub]} {
        return ""
    }
    lappend Priv(chain) $sub
    if {$first} {
        focus $sub
        FirstEntry $sub
    }
    return $sub
}

# ::zu::menu::CloseCascade --
#   Unposts whatever submenu m has posted.
proc ::zu::menu::CloseCascade {m} {
    variable Priv
    set Priv(timer) {}
    if {![winfo exists $m]} return
    Truncate $m
    catch {$m postcascade none}
}

# ::zu::menu::Selectable --
#   Whether entry i of m can be the active entry from the keyboard.
proc ::zu::menu::Selectable {m i} {
    set kind [$m type $i]
    if {$kind eq "separator" || $kind eq "tearoff"} {
        return 0
    }
    expr {[$m entrycget $i -state] ne "disabled"}
}

# ::zu::menu::FirstEntry --
#   Activates the first entry that can be active.
proc ::zu::menu::FirstEntry {m} {
    set last [$m index last]
    if {$last eq "none"} return
    for {set i 0} {$i <= $last} {incr i} {
        if {[Selectable $m $i]} {
            $m activate $i
            return
        }
    }
}

# ::zu::menu::EntryUnder --
#   The window under root position X Y and the entry of it there: {w i},
#   i "none" when w is no menu.
proc ::zu::menu::EntryUnder {X Y} {
    variable Priv
    set ref $Priv(origin)
    if {$ref eq "" || ![winfo exists $ref]} {
        set ref .
    }
    set w [winfo containing -displayof $ref $X $Y]
    if {$w eq "" || [winfo class $w] ne "Menu"} {
        return [list $w none]
    }
    set x [expr {$X - [winfo rootx $w]}]
    set y [expr {$Y - [winfo rooty $w]}]
    list $w [$w index @$x,$y]
}

# ------------------------------------------------------------------
# The pointer.
# ------------------------------------------------------------------

# ::zu::menu::Track --
#   The pointer moved to root position X Y while a chain is up: the entry
#   under it becomes active, a cascade's submenu comes after a short rest,
#   a menubar posts the cascade the pointer reaches at once, and a
#   posted menubutton hands over to a neighbour the pointer slides onto.
proc ::zu::menu::Track {X Y} {
    variable Priv
    variable cascadeDelay
    lassign [EntryUnder $X $Y] w i
    if {$w eq ""} {
        LeaveMenus
        return
    }
    if {[winfo class $w] eq "Menu"} {
        if {[IsMenubar $w]} {
            if {$w eq $Priv(origin)} {
                BarTrack $w $i
            }
            return
        }
        set Priv(entered) 1
        if {[$w index active] eq $i} return
        CancelTimer
        if {$i ne "none" && ![Selectable $w $i]} {
            set i none
        }
        $w activate $i
        if {$i ne "none" && [$w type $i] eq "cascade"} {
            set Priv(timer) [after $cascadeDelay [list ::zu::menu::OpenCascade $w $i]]
        } elseif {[lsearch -exact $Priv(chain) $w] >= 0
                && [lsearch -exact $Priv(chain) $w] < [llength $Priv(chain)] - 1} {
            set Priv(timer) [after $cascadeDelay [list ::zu::menu::CloseCascade $w]]
        }
        return
    }
    if {[winfo class $w] eq "Menubutton" && $Priv(kind) eq "menubutton"
            && $w ne $Priv(origin) && [Neighbours $w $Priv(origin)]} {
        Slide $w
        return
    }
    LeaveMenus
}

# ::zu::menu::LeaveMenus --
#   The pointer is over no menu: the deepest menu's active entry goes,
#   unless it is the cascade whose submenu is up.
proc ::zu::menu::LeaveMenus {} {
    variable Priv
    set last [lindex $Priv(chain) end]
    if {$last eq "" || ![winfo exists $last]} return
    set active [$last index active]
    if {$active ne "none" && [$last type $active] eq "cascade"} return
    CancelTimer
    $last activate none
}

# ::zu::menu::Press --
#   A button went down at root X Y while a chain is up: on a menu entry it
#   activates it (the release invokes); on the posted menubutton or on the
#   menubar's posted cascade it unposts; anywhere else it unposts all.
proc ::zu::menu::Press {X Y} {
    variable Priv
    lassign [EntryUnder $X $Y] w i
    if {$w ne "" && [winfo class $w] eq "Menu"} {
        if {[IsMenubar $w] && $w eq $Priv(origin)} {
            if {$i ne "none" && $i eq [$w index active]} {
                set Priv(ignoreRelease) 1
                End
            } else {
                BarTrack $w $i
                set Priv(mode) press
            }
            return
        }
        if {[lsearch -exact $Priv(chain) $w] >= 0 || $w eq $Priv(origin)} {
            set Priv(mode) press
            if {$i ne "none" && [Selectable $w $i]} {
                $w activate $i
            }
            return
        }
    }
    if {$w ne "" && $w eq $Priv(origin)} {
        set Priv(ignoreRelease) 1
    }
    End
}

# ::zu::menu::Release --
#   A button came up at root X Y while a chain is up: over a command,
#   check or radio entry it unposts all and invokes; over a cascade it
#   posts the submenu; on the origin it leaves the chain posted (the
#   click that posted it); dragged out of the menus it unposts.
proc ::zu::menu::Release {X Y} {
    variable Priv
    if {$Priv(ignoreRelease)} {
        set Priv(ignoreRelease) 0
        return
    }
    lassign [EntryUnder $X $Y] w i
    set mode $Priv(mode)
    set Priv(mode) click
    # The release of the click that posted a menu under the pointer (a
    # pop-up, a flush menubutton) before the pointer moved leaves it up.
    if {$mode eq "press" && !$Priv(entered) && $w ne "" && [winfo class $w] eq "Menu"
            && ![IsMenubar $w] && [lsearch -exact $Priv(chain) $w] == 0} {
        return
    }
    if {[IsMenubar $w] && $w eq $Priv(origin)} {
        # A plain entry of the bar runs when released on.
        if {$i ne "none" && $i eq [$w index active] && [Selectable $w $i]
                && [$w type $i] ne "cascade"} {
            Invoke $w $i
        }
        return
    }
    if {$w ne "" && [winfo class $w] eq "Menu" && ![IsMenubar $w]} {
        if {$i eq "none" || ![Selectable $w $i]} {
            if {$mode eq "press" && $Priv(entered) && $i eq "none"
                    && [lsearch -exact $Priv(chain) $w] < 0 && $w ne $Priv(origin)} {
                End
            }
            return
        }
        switch -- [$w type $i] {
            cascade {
                CancelTimer
                OpenCascade $w $i
            }
            default {
                Invoke $w $i
            }
        }
        return
    }
    if {$w ne "" && $w eq $Priv(origin)} {
        return
    }
    if {$mode eq "press" && $Priv(entered)} {
        End
    }
}

# ::zu::menu::Invoke --
#   Unposts the chain (unless m is a torn-off menu on its own) and invokes
#   entry i of m.
proc ::zu::menu::Invoke {m i} {
    variable Priv
    set torn [expr {[$m cget -type] eq "tearoff" && [lsearch -exact $Priv(chain) $m] < 0}]
    if {$torn && $Priv(origin) eq $m} {
        set torn 1
    }
    End
    if {![winfo exists $m]} return
    if {$torn} {
        $m activate none
    }
    uplevel #0 [list $m invoke $i]
}

# ------------------------------------------------------------------
# Menubars.
# ------------------------------------------------------------------

# ::zu::menu::BarTrack --
#   The pointer is on entry i of menubar bar while it is posting: that
#   entry's cascade comes down at once.
proc ::zu::menu::BarTrack {bar i} {
    variable Priv
    if {$i eq "none" || $i eq [$bar index active]} return
    if {![Selectable $bar $i]} return
    CancelTimer
    BarSelect $bar $i 0
}

# ::zu::menu::BarSelect --
#   Makes entry i of the menubar active and posts its cascade (with the
#   first entry active when first is set).
proc ::zu::menu::BarSelect {bar i first} {
    variable Priv
    set Priv(chain) {}
    catch {$bar postcascade none}
    $bar activate $i
    if {[$bar type $i] eq "cascade"} {
        set sub [OpenCascade $bar $i $first]
        if {$sub eq "" && $first} {
            focus $bar
        }
    } elseif {$first} {
        focus $bar
    }
}

# ::zu::menu::BarPress --
#   A press on a menubar: its entry posts (and the grab starts), or a
#   second press on the posted entry unposts.
proc ::zu::menu::BarPress {bar X Y} {
    variable Priv
    if {[Posted]} {
        Press $X $Y
        return
    }
    set x [expr {$X - [winfo rootx $bar]}]
    set y [expr {$Y - [winfo rooty $bar]}]
    set i [$bar index @$x,$y]
    if {$i eq "none" || ![Selectable $bar $i]} return
    Begin $bar menubar press
    HoldGrab
    BarSelect $bar $i 0
}

# ::zu::menu::BarOf --
#   The menubar shown in the toplevel of w, or "".
proc ::zu::menu::BarOf {w} {
    if {![winfo exists $w]} {
        return ""
    }
    set top [winfo toplevel $w]
    while {[winfo class $top] eq "Menu" && $top ne "."} {
        set top [winfo toplevel [winfo parent $top]]
    }
    foreach c [winfo children $top] {
        if {[IsMenubar $c]} {
            return $c
        }
    }
    return ""
}

# ::zu::menu::BarKeyboard --
#   Starts keyboard traversal of the menubar of w's toplevel at entry i
#   (the first cascade for ""), its cascade posted and its first entry
#   active. True when there was a menubar to traverse.
proc ::zu::menu::BarKeyboard {w {i ""}} {
    set bar [BarOf $w]
    if {$bar eq ""} {
        return 0
    }
    if {$i eq ""} {
        set last [$bar index last]
        if {$last eq "none"} {
            return 0
        }
        for {set k 0} {$k <= $last} {incr k} {
            if {[Selectable $bar $k]} {
                set i $k
                break
            }
        }
        if {$i eq ""} {
            return 0
        }
    }
    Begin $bar menubar click
    HoldGrab
    focus $bar
    BarSelect $bar $i 1
    return 1
}

# ::zu::menu::BarStep --
#   Moves along the menubar that started the chain, dir +1 or -1 from its
#   active entry, wrapping, posting the cascade reached.
proc ::zu::menu::BarStep {dir} {
    variable Priv
    set bar $Priv(origin)
    if {![IsMenubar $bar]} {
        return 0
    }
    set last [$bar index last]
    if {$last eq "none"} {
        return 0
    }
    set n [expr {$last + 1}]
    set i [$bar index active]
    if {$i eq "none"} {
        set i [expr {$dir > 0 ? -1 : 0}]
    }
    for {set k 1} {$k <= $n} {incr k} {
        set j [expr {($i + $dir * $k) % $n}]
        if {[Selectable $bar $j]} {
            BarSelect $bar $j 1
            return 1
        }
    }
    return 0
}

# ::zu::menu::UnderlineIndex --
#   The entry of m whose underlined character is char (either case), or
#   "none".
proc ::zu::menu::UnderlineIndex {m char} {
    set char [string tolower $char]
    set last [$m index last]
    if {$last eq "none" || $char eq ""} {
        return none
    }
    for {set i 0} {$i <= $last} {incr i} {
        if {![Selectable $m $i]} continue
        set u [$m entrycget $i -underline]
        set label [$m entrycget $i -label]
        if {$u >= 0 && [string tolower [string index $label $u]] eq $char} {
            return $i
        }
    }
    return none
}

# ::zu::menu::AltKey --
#   Alt+letter anywhere in a toplevel with a menubar posts the cascade
#   whose label underlines the letter; otherwise the key goes on to the
#   widgets that underline it (the buttons' Alt+letter), if any.
proc ::zu::menu::AltKey {w char} {
    if {[string length $char] == 1 && [string is graph $char]} {
        set bar [BarOf $w]
        if {$bar ne ""} {
            set i [UnderlineIndex $bar $char]
            if {$i ne "none"} {
                BarKeyboard $w $i
                return
            }
        }
    }
    if {[llength [info commands ::zu::AltKey]]} {
        ::zu::AltKey $w $char
    }
}

# ------------------------------------------------------------------
# Pop-up menus.
# ------------------------------------------------------------------

# zu_popup --
#   Posts menu at root coordinates x y as a pop-up, with a global grab and
#   the keyboard; with entry given, the menu is placed so that that entry
#   is under the point, and it is active.
proc zu_popup {menu x y {entry {}}} {
    ::zu::menu::End
    if {$entry ne ""} {
        set index [$menu index $entry]
        if {$index ne "none"} {
            incr y -[$menu yposition $index]
            set next [expr {$index + 1}]
            if {$next <= [$menu index last]} {
                set height [expr {[$menu yposition $next] - [$menu yposition $index]}]
            } else {
                set height [expr {[winfo reqheight $menu] - [$menu yposition $index]}]
            }
            incr y -[expr {$height / 2}]
            incr x -[expr {[$menu cget -borderwidth] + 4}]
        }
    }
    ::zu::menu::Begin $menu popup press
    if {[catch {$menu post $x $y} msg opts]} {
        ::zu::menu::End
        return -options $opts $msg
    }
    if {![winfo exists $menu]} {
        ::zu::menu::End
        return
    }
    set ::zu::menu::Priv(chain) [list $menu]
    ::zu::menu::HoldGrab
    focus $menu
    if {$entry ne "" && $index ne "none" && [::zu::menu::Selectable $menu $index]} {
        $menu activate $index
    }
    return
}

# ------------------------------------------------------------------
# Option menus.
# ------------------------------------------------------------------

# zu_optionMenu --
#   A menubutton w showing the value of the global variable varName, with
#   a menu of radio entries for the values given (the variable starts at
#   the first unless it is set). Returns the menu.
proc zu_optionMenu {w varName firstValue args} {
    upvar #0 $varName var
    if {![info exists var]} {
        set var $firstValue
    }
    menubutton $w -textvariable $varName -indicatoron 1 -menu $w.menu \
        -relief raised -highlightthickness 1 -anchor c -direction flush
    menu $w.menu -tearoff 0
    foreach value [list $firstValue {*}$args] {
        $w.menu add radiobutton -label $value -variable $varName
    }
    return $w.menu
}

# ------------------------------------------------------------------
# Keys.
# ------------------------------------------------------------------

# ::zu::menu::Step --
#   Up and Down: the previous or next entry of m that can be active,
#   wrapping around.
proc ::zu::menu::Step {m dir} {
    set last [$m index last]
    if {$last eq "none"} return
    set n [expr {$last + 1}]
    set i [$m index active]
    if {$i eq "none"} {
        set i [expr {$dir > 0 ? -1 : $n}]
    }
    for {set k 1} {$k <= $n} {incr k} {
        set j [expr {($i + $dir * $k) % $n}]
        if {[Selectable $m $j]} {
            CancelTimer
            $m activate $j
            return
        }
    }
}

# ::zu::menu::Key --
#   A key in menu m (or in the menubar that started the chain).
proc ::zu::menu::Key {m key} {
    variable Priv
    if {![winfo exists $m] || ![winfo ismapped $m]} return
    if {[IsMenubar $m]} {
        BarKey $m $key
        return
    }
    switch -- $key {
        Up {
            Step $m -1
        }
        Down {
            Step $m 1
        }
        Right {
            set i [$m index active]
            if {$i ne "none" && [$m type $i] eq "cascade"} {
                OpenCascade $m $i 1
            } elseif {![BarStep 1]} {
                MbStep 1
            }
        }
        Left {
            set parent [ParentOf $m]
            if {$parent ne "" && [winfo exists $parent] && [winfo class $parent] eq "Menu"
                    && ![IsMenubar $parent] && $parent ne $m} {
                CloseCascade $parent
                focus $parent
            } elseif {![BarStep -1]} {
                MbStep -1
            }
        }
        Escape {
            set parent [ParentOf $m]
            if {$parent ne "" && [winfo exists $parent] && [winfo class $parent] eq "Menu"
                    && $parent ne $m} {
                CloseCascade $parent
                focus $parent
            } else {
                End
            }
        }
        Return - space {
            set i [$m index active]
            if {$i eq "none"} return
            if {[$m type $i] eq "cascade"} {
                OpenCascade $m $i 1
            } else {
                Invoke $m $i
            }
        }
    }
}

# ::zu::menu::BarKey --
#   A key while a menubar is being traversed with its cascade closed.
proc ::zu::menu::BarKey {bar key} {
    variable Priv
    if {$Priv(origin) ne $bar} return
    switch -- $key {
        Left {
            BarStep -1
        }
        Right {
            BarStep 1
        }
        Down - Return - space {
            set i [$bar index active]
            if {$i eq "none"} return
            if {[$bar type $i] eq "cascade"} {
                BarSelect $bar $i 1
            } else {
                Invoke $bar $i
            }
        }
        Escape {
            End
        }
    }
}

# ::zu::menu::Letter --
#   A printing key in a menu: the entry it underlines is invoked (or its
#   cascade posted).
proc ::zu::menu::Letter {m char} {
    if {![winfo exists $m] || ![winfo ismapped $m]} return
    if {[string length $char] != 1 || ![string is graph $char]} return
    set i [UnderlineIndex $m $char]
    if {$i eq "none"} return
    if {[IsMenubar $m]} {
        BarSelect $m $i 1
        return
    }
    $m activate $i
    if {[$m type $i] eq "cascade"} {
        OpenCascade $m $i 1
    } else {
        Invoke $m $i
    }
}

# ------------------------------------------------------------------
# Torn-off menus, which are used without a chain until a cascade opens.
# ------------------------------------------------------------------

proc ::zu::menu::TornOff {m} {
    expr {[winfo exists $m] && [$m cget -type] eq "tearoff"}
}

proc ::zu::menu::TornMotion {m x y} {
    if {[Posted] || ![TornOff $m]} return
    set i [$m index @$x,$y]
    if {$i ne "none" && ![Selectable $m $i]} {
        set i none
    }
    if {$i ne [$m index active]} {
        $m activate $i
    }
}

proc ::zu::menu::TornRelease {m x y} {
    if {![TornOff $m]} return
    set i [$m index @$x,$y]
    if {$i eq "none" || ![Selectable $m $i]} return
    if {[$m type $i] eq "cascade"} {
        Begin $m tearoff click
        HoldGrab
        OpenCascade $m $i
    } else {
        uplevel #0 [list $m invoke $i]
    }
}

# ------------------------------------------------------------------
# Class bindings.
# ------------------------------------------------------------------

# ::zu::menu::Pointer --
#   Dispatches a pointer event reaching a menu (or a window of a chain).
proc ::zu::menu::Pointer {what w x y X Y} {
    variable Priv
    if {[Posted]} {
        switch -- $what {
            motion {
                Track $X $Y
            }
            press {
                Press $X $Y
            }
            release {
                Release $X $Y
            }
        }
        return
    }
    if {[winfo class $w] ne "Menu"} return
    if {[IsMenubar $w]} {
        if {$what eq "press"} {
            BarPress $w $X $Y
        }
        return
    }
    switch -- $what {
        motion {
            TornMotion $w $x $y
        }
        press {
            TornMotion $w $x $y
        }
        release {
            TornRelease $w $x $y
        }
    }
}

if {[llength [info commands ::bind]]} {
    bind Menu <Motion> {::zu::menu::Pointer motion %W %x %y %X %Y}
    bind Menu <ButtonPress> {::zu::menu::Pointer press %W %x %y %X %Y}
    bind Menu <ButtonRelease> {::zu::menu::Pointer release %W %x %y %X %Y}
    bind Menu <Leave> {
        if {![::zu::menu::Posted] && [::zu::menu::TornOff %W]} { %W activate none }
    }
    bind Menu <Enter> {
        if {![::zu::menu::Posted] && [::zu::menu::TornOff %W]} { focus %W }
    }
    foreach key {Up Down Left Right Escape Return space} {
        bind Menu <Key-$key> [list ::zu::menu::Key %W $key]
    }
    unset key
    bind Menu <KeyPress> {::zu::menu::Letter %W %A}
    # Keys in a menu stay there: no traversal out of it, F10 closes it.
    bind Menu <Key-Tab> break
    bind Menu <Shift-Key-Tab> break
    catch {bind Menu <Key-ISO_Left_Tab> break}
    bind Menu <Key-F10> {::zu::menu::End; break}
    bind Menu <Alt-KeyPress> {::zu::menu::Letter %W %A}


    bind all <Key-F10> {::zu::menu::BarKeyboard %W}
    bind all <Alt-KeyPress> {::zu::menu::AltKey %W %A}
}
