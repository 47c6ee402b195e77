# combobox.tcl -- class bindings of the themed combobox and its drop-down
# list (the "popdown": an override-redirect toplevel holding a listbox and
# a scrollbar, made on first use as a child of the combobox).
#
# An editable combobox edits its text like an entry; the arrow, Down or
# Alt-Down post the list. A readonly one posts it on any click. Posting
# goes through the menu module's chain (menu.tcl), as menus do: the list
# holds a global grab while it is up, the focus and the grab that were
# there before come back when it goes, and posting a menu elsewhere takes
# it down. A click outside the list, Escape, a choice, or destroying the
# combobox always ends the chain, so no grab is left behind.
#
# Choosing a value (a click or Return in the list, the mouse wheel on a
# readonly combobox) sets the text, selects it and sends
# <<ComboboxSelected>>.

namespace eval ::szu::combobox {
    # Priv: the combobox whose list is posted, and the row the pointer
    # last pressed in the list.
    variable Priv
    array set Priv {posted {} pressed 0}
}

# szu::combobox::Popdown --
#   The list of w, made when first asked for.
proc ::szu::combobox::Popdown {w} {
    set pd $w.popdown
    if {[winfo exists $pd]} {
        return $pd
    }
    toplevel $pd -class SComboboxPopdown -borderwidth 1 -relief solid \
        -background black
    wm withdraw $pd
    wm overrideredirect $pd 1
    listbox $pd.l -exportselection 0 -borderwidth 0 -highlightthickness 0 \
        -activestyle none -selectmode browse -yscrollcommand [list $pd.sb set]
    scrollbar $pd.sb -orient vertical -command [list $pd.l yview]
    grid $pd.l -row 0 -column 0 -sticky nsew
    grid columnconfigure $pd 0 -weight 1
    grid rowconfigure $pd 0 -weight 1
    bindtags $pd.l [list $pd.l SComboboxList Listbox $pd all]
    return $pd
}

# szu::combobox::Style --
#   The look of the list from the combobox's style.
proc ::szu::combobox::Style {w pd} {
    set style [$w cget -style]
    if {$style eq ""} {
        set style SCombobox
    }
    set options [list -font [$w cget -font]]
    foreach {option from fallback} {
        -background -fieldbackground white
        -foreground -foreground black
        -selectbackground -selectbackground #4a6984
        -selectforeground -selectforeground white
    } {
        lappend options $option [szu::style lookup $style $from {} $fallback]
    }
    catch {$pd.l configure {*}$options}
}

# szu::combobox::Place --
#   Sizes the list to the values (at most -height rows, with the scrollbar
#   only when there are more) and puts it under the combobox, or above it
#   when there is no room below.
proc ::szu::combobox::Place {w pd} {
    set n [$pd.l size]
    set height [$w cget -height]
    if {$height <= 0} {
        set height 10
    }
    set rows [expr {min(max($n, 1), $height)}]
    $pd.l configure -height $rows
    if {$n > $height} {
        grid $pd.sb -row 0 -column 1 -sticky ns
    } else {
        grid remove $pd.sb
    }
    update idletasks
    set width [winfo width $w]
    set reqheight [winfo reqheight $pd]
    set x [winfo rootx $w]
    set y [expr {[winfo rooty $w] + [winfo height $w]}]
    if {$y + $reqheight > [winfo screenheight $w] && [winfo rooty $w] >= $reqheight} {
        set y [expr {[winfo rooty $w] - $reqheight}]
    }
    wm geometry $pd ${width}x${reqheight}+$x+$y
}

# szu::combobox::Post --
#   Runs -postcommand, fills the list with -values, marks the current
#   value and shows the list under a global grab with the keyboard.
proc ::szu::combobox::Post {w} {
    variable Priv
    if {![winfo exists $w] || [$w instate disabled]} {
        return
    }
    if {$Priv(posted) eq $w} {
        return
    }
    set command [$w cget -postcommand]
    if {$command ne ""} {
        uplevel #0 $command
        if {![winfo exists $w]} {
            return
        }
    }
    set pd [Popdown $w]
    Style $w $pd
    $pd.l delete 0 end
    $pd.l insert end {*}[$w cget -values]
    set current [$w current]
    $pd.l selection clear 0 end
    if {$current >= 0} {
        $pd.l selection set $current
        $pd.l activate $current
        $pd.l see $current
    } else {
        $pd.l activate 0
        $pd.l see 0
    }
    ::zu::menu::Begin $pd combobox click
    set ::zu::menu::Priv(unpost) [list ::szu::combobox::Unposted $w]
    set Priv(posted) $w
    Place $w $pd
    wm deiconify $pd
    raise $pd
    $w state pressed
    # The grab needs the list viewable; HoldGrab waits for the server.
    ::zu::menu::HoldGrab
    if {[winfo exists $pd]} {
        focus -force $pd.l
    }
}

# szu::combobox::Unpost --
#   Takes the list down (the menu chain gives back focus and grab).
proc ::szu::combobox::Unpost {} {
    variable Priv
    if {$Priv(posted) ne "" && [::zu::menu::Posted]} {
        ::zu::menu::End
    }
    set Priv(posted) {}
}

# szu::combobox::Unposted --
#   Called by the menu chain as it ends: the list hides, the combobox is
#   no longer pressed.
proc ::szu::combobox::Unposted {w} {
    variable Priv
    if {$Priv(posted) eq $w} {
        set Priv(posted) {}
    }
    if {[winfo exists $w.popdown]} {
        wm withdraw $w.popdown
    }
    if {[winfo exists $w]} {
        $w state !pressed
    }
}

# szu::combobox::Toggle --
#   The arrow (or any click on a readonly combobox) posts the list, and
#   takes it down when it is up.
proc ::szu::combobox::Toggle {w} {
    variable Priv
    if {$Priv(posted) eq $w} {
        Unpost
    } else {
        Post $w
    }
}

# szu::combobox::SelectIndex --
#   Makes value i of w's list its text, selected, and tells the
#   application with <<ComboboxSelected>>.
proc ::szu::combobox::SelectIndex {w i} {
    if {![winfo exists $w] || $i < 0 || $i >= [llength [$w cget -values]]} {
        return
    }
    $w current $i
    $w icursor end
    $w selection range 0 end
    $w xview end
    event generate $w <<ComboboxSelected>> -when tail
}

# szu::combobox::Choose --
#   The value under the list's selection is chosen, and the list goes.
proc ::szu::combobox::Choose {pd} {
    set w [winfo parent $pd]
    set i [lindex [$pd.l curselection] 0]
    Unpost
    if {$i ne ""} {
        SelectIndex $w $i
    }
}

# szu::combobox::Press --
#   Button 1 on the combobox: on the arrow, or anywhere on a readonly
#   combobox, it posts or takes down the list; elsewhere it edits.
proc ::szu::combobox::Press {w x y} {
    if {[$w instate disabled]} {
        return
    }
    if {[$w instate readonly] || [string match *downarrow [$w identify $x $y]]} {
        focus $w
        Toggle $w
        return
    }
    ::zu::entry::Button1 $w $x
}

# szu::combobox::OutsidePress --
#   A press reached the list's toplevel while it is up: the grab brings
#   every press outside the list here, and it takes the list down.
proc ::szu::combobox::OutsidePress {pd X Y} {
    variable Priv
    set Priv(pressed) 0
    set under [winfo containing -displayof $pd $X $Y]
    if {$under ne "" && ($under eq $pd || [string match $pd.* $under])} {
        return
    }
    Unpost
}

# szu::combobox::ListRelease --
#   Button 1 pressed in the rows came up over them: that row is chosen.
proc ::szu::combobox::ListRelease {pd X Y} {
    variable Priv
    set under [winfo containing -displayof $pd $X $Y]
    if {$Priv(pressed) && $under eq "$pd.l"} {
        set y [expr {$Y - [winfo rooty $pd.l]}]
        $pd.l selection clear 0 end
        $pd.l selection set [$pd.l nearest $y]
        Choose $pd
    }
    set Priv(pressed) 0
}

# szu::combobox::Track --
#   The pointer moves over the list: the row under it is selected.
proc ::szu::combobox::Track {l y} {
    if {[$l size] == 0} {
        return
    }
    set i [$l nearest $y]
    if {[$l curselection] ne $i} {
        $l selection clear 0 end
        $l selection set $i
        $l activate $i
    }
}

# szu::combobox::Scroll --
#   The mouse wheel on a readonly combobox chooses the next or previous
#   value.
proc ::szu::combobox::Scroll {w dir} {
    if {![$w instate readonly] || [$w instate disabled]} {
        return
    }
    set n [llength [$w cget -values]]
    set i [expr {[$w current] + $dir}]
    if {$n > 0 && $i >= 0 && $i < $n} {
        SelectIndex $w $i
    }
}

# szu::combobox::Gone --
#   A posted list is destroyed with its combobox: the chain ends, so the
#   grab and the focus are given back.
proc ::szu::combobox::Gone {pd} {
    variable Priv
    if {[::zu::menu::Posted] && $::zu::menu::Priv(origin) eq $pd} {
        ::zu::menu::End
    }
    if {$Priv(posted) eq [winfo parent $pd]} {
        set Priv(posted) {}
    }
}

if {[llength [info commands ::bind]]} {
    ::zu::entry::Bind SCombobox 1
    bind SCombobox <Button-1> {::szu::combobox::Press %W %x %y}
    bind SCombobox <Double-Button-1> {
        if {[%W instate readonly]} {
            ::szu::combobox::Press %W %x %y
        } else {
            ::zu::entry::MultiClick %W %x word
        }
    }
    bind SCombobox <Triple-Button-1> {
        if {![%W instate readonly]} {::zu::entry::MultiClick %W %x line}
    }
    bind SCombobox <B1-Motion> {
        if {![%W instate readonly]} {
            set ::zu::entry::Priv(x) %x
            ::zu::entry::MouseSelect %W %x
        }
    }
    bind SCombobox <Down> {::szu::combobox::Post %W}
    bind SCombobox <Alt-Down> {::szu::combobox::Post %W}
    bind SCombobox <Button-4> {::szu::combobox::Scroll %W -1}
    bind SCombobox <Button-5> {::szu::combobox::Scroll %W 1}
    catch {bind SCombobox <MouseWheel> {::szu::combobox::Scroll %W [expr {%D > 0 ? -1 : 1}]}}

    # The list: the listbox's own bindings move the selection; these
    # choose, cancel and take the list down on a click outside.
    bind SComboboxList <Return> {::szu::combobox::Choose [winfo toplevel %W]; break}
    bind SComboboxList <KP_Enter> {::szu::combobox::Choose [winfo toplevel %W]; break}
    bind SComboboxList <Escape> {::szu::combobox::Unpost; break}
    bind SComboboxList <Tab> {::szu::combobox::Choose [winfo toplevel %W]; break}
    bind SComboboxList <Motion> {::szu::combobox::Track %W %y}
    bind SComboboxList <ButtonPress-1> {set ::szu::combobox::Priv(pressed) 1}
    bind SComboboxList <ButtonRelease-1> {::szu::combobox::ListRelease [winfo toplevel %W] %X %Y}
    bind SComboboxPopdown <ButtonPress> {::szu::combobox::OutsidePress %W %X %Y}
    bind SComboboxPopdown <Escape> {::szu::combobox::Unpost}
    bind SComboboxPopdown <Destroy> {
        if {"%W" eq [winfo toplevel %W]} {::szu::combobox::Gone %W}
    }
}
