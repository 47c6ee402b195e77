# notebook.tcl -- class bindings of the themed notebook, and keyboard
# traversal. A click on a tab selects it (and gives the notebook the
# focus when it takes it); with the focus, Left and Right select the
# previous and next tab. szu::notebook::enableTraversal adds, for the
# notebook's whole toplevel, Control-Tab and Control-Shift-Tab to cycle
# through the tabs, and Alt with a tab's underlined letter to select it.

namespace eval ::szu::notebook {
    namespace export enableTraversal
    # The notebooks of each toplevel with traversal enabled.
    variable traversal
    array set traversal {}
}

# szu::notebook::Press --
#   Button 1 on a tab selects it.
proc ::szu::notebook::Press {w x y} {
    set index [$w identify tab $x $y]
    if {$index eq "" || [$w instate disabled]} {
        return
    }
    if {[$w tab $index -state] eq "normal"} {
        $w select $index
        Focus $w
    }
}

# The notebook takes the focus when its -takefocus says so.
proc ::szu::notebook::Focus {w} {
    set take [$w cget -takefocus]
    if {$take eq "0" || $take eq ""} {
        return
    }
    if {$take ne "1" && ![string is boolean -strict $take]} {
        if {[catch {uplevel #0 [list {*}$take $w]} ok] || !$ok} {
            return
        }
    }
    focus $w
}

# szu::notebook::CycleTab --
#   Selects the next (dir 1) or previous (dir -1) tab that can be selected,
#   going round.
proc ::szu::notebook::CycleTab {w dir} {
    if {![winfo exists $w] || [$w instate disabled]} {
        return
    }
    set n [$w index end]
    if {$n == 0} {
        return
    }
    set current [$w index current]
    if {$current < 0} {
        set current [expr {$dir > 0 ? -1 : $n}]
    }
    for {set k 1} {$k <= $n} {incr k} {
        set i [expr {($current + $dir * $k) % $n}]
        if {[$w tab $i -state] eq "normal"} {
            $w select $i
            return
        }
    }
}

# szu::notebook::MnemonicTab --
#   Alt with a letter: selects the tab (of a notebook of w's toplevel with
#   traversal enabled) whose underlined letter it is. True when one was.
proc ::szu::notebook::MnemonicTab {w char} {
    variable traversal
    if {[string length $char] != 1 || ![winfo exists $w]} {
        return 0
    }
    set top [winfo toplevel $w]
    if {![info exists traversal($top)]} {
        return 0
    }
    set char [string tolower $char]
    foreach nb $traversal($top) {
        if {![winfo exists $nb] || ![winfo viewable $nb]} {
            continue
        }
        for {set i 0} {$i < [$nb index end]} {incr i} {
            set u [$nb tab $i -underline]
            if {$u < 0 || [$nb tab $i -state] ne "normal"} {
                continue
            }
            if {[string tolower [string index [$nb tab $i -text] $u]] eq $char} {
                $nb select $i
                return 1
            }
        }
    }
    return 0
}

# szu::notebook::TraversalTarget --
#   The notebook Control-Tab acts on: the one holding the focus, else the
#   first viewable one of the toplevel.
proc ::szu::notebook::TraversalTarget {top} {
    variable traversal
    if {![info exists traversal($top)]} {
        return ""
    }
    set focus [focus]
    foreach nb $traversal($top) {
        if {[winfo exists $nb] && ($focus eq $nb || [string first $nb. $focus] == 0)} {
            return $nb
        }
    }
    foreach nb $traversal($top) {
        if {[winfo exists $nb] && [winfo viewable $nb]} {
            return $nb
        }
    }
    return ""
}

proc ::szu::notebook::TraversalCycle {top dir} {
    set nb [TraversalTarget $top]
    if {$nb ne ""} {
        CycleTab $nb $dir
    }
}

# szu::notebook::enableTraversal --
#   Keyboard traversal of nb's tabs from anywhere in its toplevel.
proc ::szu::notebook::enableTraversal {nb} {
    variable traversal
    set top [winfo toplevel $nb]
    if {![info exists traversal($top)]} {
        set traversal($top) {}
        bind $top <Control-Key-Tab> "[list ::szu::notebook::TraversalCycle $top 1]; break"
        bind $top <Control-Shift-Key-Tab> \
            "[list ::szu::notebook::TraversalCycle $top -1]; break"
        catch {
            bind $top <Control-Key-ISO_Left_Tab> \
                "[list ::szu::notebook::TraversalCycle $top -1]; break"
        }
        bind $top <Alt-Key> {+if {[::szu::notebook::MnemonicTab %W %A]} break}
        bind $top <Destroy> {+::szu::notebook::Forget %W}
    }
    if {$nb ni $traversal($top)} {
        lappend traversal($top) $nb
    }
}

# szu::notebook::Forget --
#   A window of a toplevel with traversal went away: the toplevel itself,
#   or one of its notebooks.
proc ::szu::notebook::Forget {w} {
    variable traversal
    if {[info exists traversal($w)]} {
        unset traversal($w)
        return
    }
    foreach top [array names traversal] {
        set i [lsearch -exact $traversal($top) $w]
        if {$i >= 0} {
            set traversal($top) [lreplace $traversal($top) $i $i]
        }
    }
}

if {[llength [info commands ::bind]]} {
    bind SNotebook <ButtonPress-1> {szu::notebook::Press %W %x %y}
    bind SNotebook <Key-Right> {szu::notebook::CycleTab %W 1; break}
    bind SNotebook <Key-Left> {szu::notebook::CycleTab %W -1; break}
    bind SNotebook <Control-Key-Tab> {szu::notebook::CycleTab %W 1; break}
    bind SNotebook <Control-Shift-Key-Tab> {szu::notebook::CycleTab %W -1; break}
    catch {bind SNotebook <Control-Key-ISO_Left_Tab> {szu::notebook::CycleTab %W -1; break}}
}
