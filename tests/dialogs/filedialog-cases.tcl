# filedialog-cases.tcl -- the file dialogs driven by the mouse and the
# keyboard on a temporary tree; sourced by filedialog.test (no window
# manager) and filedialog-wm.test (under one).

source [file join [file dirname [info script]] drive.tcl]

wm geometry . 300x200+100+100
update
focus -force .
zutest::settle 200

set fd .__zu_filedialog
set files $fd.lists.files.list
set dirs $fd.lists.dirs.list
set name $fd.bottom.name

# A tree: files of three kinds, hidden ones, folders, a symbolic-link loop
# and a link back to the tree itself.
proc makeTree {} {
    set root [file join [tcltest::temporaryDirectory] tree]
    file delete -force $root
    file mkdir $root/docs/deep $root/.secret $root/Zeta
    foreach f {a.txt b.txt c.tcl d.png .hidden.txt docs/inside.txt docs/deep/bottom.tcl} {
        close [open $root/$f w]
    }
    exec ln -s loop2 $root/loop1
    exec ln -s loop1 $root/loop2
    exec ln -s . $root/self
    return $root
}
set root [makeTree]
set types {{{Text files} .txt} {{Tcl scripts} {.tcl .tm}} {{All files} *}}

test fd-open-1 {a typed name, a clicked file, a double click; Escape and Cancel give ""} -body {
    set r [run $fd {{type b.txt} {key Return}} {zu_getOpenFile -initialdir $root}]
    lappend r [run $fd {{row $files 2} {clickOn $fd.bottom.ok}} {zu_getOpenFile -initialdir $root}]
    lappend r [run $fd {{row $files 3 2}} {zu_getOpenFile -initialdir $root}]
    lappend r [run $fd {{key Escape}} {zu_getOpenFile -initialdir $root}]
    lappend r [run $fd {{clickOn $fd.bottom.cancel}} {zu_getOpenFile -initialdir $root}]
    lappend r [winfo exists $fd] [grab current]
    string map [list $root ROOT] $r
} -result {ROOT/b.txt ROOT/c.tcl ROOT/d.png {} {} 0 {}}

test fd-list-1 {folders first and apart, sorted; loops are listed as files, never followed} -body {
    set check {
        lappend ::seen [$dirs get 0 end] [$files get 0 end]
        shot $fd filedialog-open
        key Escape
    }
    set ::seen {}
    run $fd [list $check] {zu_getOpenFile -initialdir $root}
    set ::seen
} -cleanup {unset ::seen} -result {{.. docs self Zeta} {a.txt b.txt c.tcl d.png loop1 loop2}}

test fd-filter-1 {-filetypes filter the list; the chooser changes it; a typed pattern too} -body {
    set ::seen {}
    set steps {
        {lappend ::seen [$files get 0 end]}
        {focus $fd.bottom.type}
        {key space}
        {key Down Down}
        {key Return}
        {lappend ::seen [$files get 0 end]}
        {focus $name}
        {type *.png}
        {key Return}
        {lappend ::seen [$files get 0 end]}
        {type d.png}
        {key Return}
    }
    set ::kind {Tcl scripts}
    lappend ::seen [run $fd $steps {zu_getOpenFile -initialdir $root -filetypes $types \
        -typevariable ::kind}]
    lappend ::seen $::kind
    string map [list $root ROOT] $::seen
} -cleanup {unset ::seen ::kind} -result {c.tcl {a.txt b.txt c.tcl d.png loop1 loop2} d.png ROOT/d.png {All files}}

test fd-hidden-1 {hidden files and folders show when asked, with Alt and the letter} -body {
    set ::seen {}
    set steps {
        {lappend ::seen [$files get 0 end] [$dirs get 0 end]}
        {key alt+h}
        {lappend ::seen [$files get 0 end] [$dirs get 0 end]}
        {key alt+h}
        {key Escape}
    }
    run $fd $steps {zu_getOpenFile -initialdir $root -filetypes $types}
    set ::seen
} -cleanup {unset ::seen} -result {{a.txt b.txt} {.. docs self Zeta} {.hidden.txt a.txt b.txt} {.. .secret docs self Zeta}}

test fd-nav-1 {folders open by double click, Return, typed paths, Up and BackSpace} -body {
    set ::seen {}
    set steps {
        {row $dirs 1 2}
        {lappend ::seen [$fd.where.dir cget -text] [$files get 0 end]}
        {focus $dirs}
        {key Down Return}
        {lappend ::seen [$fd.where.dir cget -text]}
        {key BackSpace}
        {clickOn $fd.where.up}
        {lappend ::seen [$fd.where.dir cget -text]}
        {focus $name}
        {type docs/deep}
        {key Return}
        {lappend ::seen [$fd.where.dir cget -text] [$name get]}
        {type ../../self/self/docs/inside.txt}
        {key Return}
    }
    lappend ::seen [run $fd $steps {zu_getOpenFile -initialdir $root}]
    string map [list $root ROOT] $::seen
} -cleanup {unset ::seen} -result {ROOT/docs inside.txt ROOT/docs/deep ROOT ROOT/docs/deep {} ROOT/docs/inside.txt}

test fd-complete-1 {Tab completes a unique name, a folder with its slash; with a choice left it says how many} -body {
    set ::seen {}
    set steps {
        {type c}
        {key Tab}
        {lappend ::seen [$name get]}
        {$name delete 0 end}
        {type do}
        {key Tab}
        {lappend ::seen [$name get]}
        {type d}
        {key Tab}
        {lappend ::seen [$name get]}
        {$name delete 0 end}
        {type l}
        {key Tab}
        {lappend ::seen [$name get] [focus]}
        {key Tab}
        {lappend ::seen [$fd.status cget -text] [expr {[focus] ne $name}]}
        {key Escape}
    }
    run $fd $steps {zu_getOpenFile -initialdir $root}
    set ::seen
} -cleanup {unset ::seen} -result {c.tcl docs/ docs/deep/ loop .__zu_filedialog.bottom.name {2 matches} 1}

test fd-missing-1 {a name that does not exist, and a file that vanished, are told in the dialog} -body {
    set ::seen {}
    close [open $root/vanishing.txt w]
    set steps {
        {type nothing.txt}
        {key Return}
        {lappend ::seen [$fd.status cget -text] [winfo exists $fd]}
        {$name delete 0 end}
        {file delete $root/vanishing.txt}
        {row $files [lsearch [$files get 0 end] vanishing.txt] 2}
        {lappend ::seen [$fd.status cget -text] [lsearch [$files get 0 end] vanishing.txt]}
        {$name delete 0 end}
        {focus $name}
        {type nowhere/x.txt}
        {key Return}
        {lappend ::seen [$fd.status cget -text]}
        {key Escape}
    }
    lappend ::seen [run $fd $steps {zu_getOpenFile -initialdir $root}]
    string map [list $root ROOT] $::seen
} -cleanup {unset ::seen} -result {{File "ROOT/nothing.txt" does not exist.} 1 {File "ROOT/vanishing.txt" does not exist.} -1 {Folder "ROOT/nowhere" does not exist.} {}}

test fd-multiple-1 {-multiple returns the files chosen with Control and Shift} -body {
    set r [list [run $fd {{row $files 0} {row $files 2 1 ctrl} {row $files 3 1 ctrl} {key Return}} \
        {zu_getOpenFile -initialdir $root -multiple 1}]]
    lappend r [run $fd {{row $files 0} {row $files 1 1 shift} {clickOn $fd.bottom.ok}} \
        {zu_getOpenFile -initialdir $root -multiple 1}]
    lappend r [run $fd {{type a.txt} {key Return}} {zu_getOpenFile -initialdir $root -multiple 1}]
    string map [list $root ROOT] $r
} -result {{ROOT/a.txt ROOT/c.tcl ROOT/d.png} {ROOT/a.txt ROOT/b.txt} ROOT/a.txt}

test fd-save-1 {saving: a new name gets the default extension; overwriting asks first} -body {
    set box $fd.__zu_msgbox
    set r [run $fd {{type report} {key Return}} \
        {zu_getSaveFile -initialdir $root -defaultextension .txt}]
    lappend r [run $fd [list {type a.txt} {key Return} "wait $box" {shot $box filedialog-overwrite} \
        {clickOn $box.yes}] {zu_getSaveFile -initialdir $root}]
    set ::seen {}
    lappend r [run $fd [list {type b} {key Return} "wait $box" {key Return} "wait $fd" \
        {lappend ::seen [winfo exists $box] [focus]} {key Escape}] \
        {zu_getSaveFile -initialdir $root -defaultextension txt}]
    lappend r $::seen
    lappend r [run $fd {{type c.tcl} {key Return}} \
        {zu_getSaveFile -initialdir $root -confirmoverwrite 0}]
    lappend r [run $fd {{key Return}} {zu_getSaveFile -initialdir $root -initialfile d.png \
        -confirmoverwrite false}]
    string map [list $root ROOT] $r
} -cleanup {unset ::seen} -result {ROOT/report.txt ROOT/a.txt {} {0 .__zu_filedialog.bottom.name} ROOT/c.tcl ROOT/d.png}

test fd-dir-1 {choosing a folder: the one shown, one clicked, one typed, with and without -mustexist} -body {
    set r [run $fd {{key Return}} {zu_chooseDirectory -initialdir $root}]
    lappend r [run $fd {{row $dirs 1} {shot $fd choosedirectory} {clickOn $fd.bottom.ok}} \
        {zu_chooseDirectory -initialdir $root}]
    lappend r [run $fd {{type new/folder} {key Return}} {zu_chooseDirectory -initialdir $root}]
    set ::seen {}
    lappend r [run $fd {{type new} {key Return} {lappend ::seen [$fd.status cget -text]}
        {$name delete 0 end} {type Zeta} {key Return}} \
        {zu_chooseDirectory -initialdir $root -mustexist 1}]
    lappend r $::seen
    string map [list $root ROOT] $r
} -cleanup {unset ::seen} -result {ROOT ROOT/docs ROOT/new/folder ROOT/Zeta {{Folder "ROOT/new" does not exist.}}}

test fd-last-1 {without -initialdir a dialog opens where the last one chose} -body {
    run $fd {{type docs/inside.txt} {key Return}} {zu_getOpenFile -initialdir $root}
    set ::seen {}
    run $fd {{lappend ::seen [$fd.where.dir cget -text]} {key Escape}} {zu_getSaveFile}
    string map [list $root ROOT] $::seen
} -cleanup {unset ::seen} -result {ROOT/docs}

test fd-parent-1 {the parent's destruction ends the dialog with ""} -setup {
    toplevel .p
    wm geometry .p 200x100+500+100
    update
} -body {
    list [run .p.__zu_filedialog {{destroy .p}} {zu_getOpenFile -parent .p -initialdir $root}] \
        [winfo exists .p] [grab current]
} -cleanup {destroy .p} -result {{} 0 {}}

test fd-close-1 {the window manager's close button cancels every file dialog} -constraints wm -body {
    set fd .__zu_filedialog
    list [run $fd {{key alt+F4}} {zu_getOpenFile -initialdir $root}] \
        [run $fd {{key alt+F4}} {zu_getSaveFile -initialdir $root}] \
        [run $fd {{key alt+F4}} {zu_chooseDirectory -initialdir $root}] [grab current]
} -result {{} {} {} {}}

test fd-big-1 {a folder of 10,000 files lists them all, sorted} -setup {
    set big [file join [tcltest::temporaryDirectory] big]
    file mkdir $big
    for {set i 0} {$i < 10000} {incr i} { close [open $big/f$i w] }
} -body {
    set ::seen {}
    run $fd {{lappend ::seen [$files size] [$files get 0 2] [$files get end]} {key Escape}} \
        {zu_getOpenFile -initialdir $big}
    set ::seen
} -cleanup {file delete -force $big; unset ::seen} -result {10000 {f0 f1 f2} f9999}

test fd-args-1 {bad options are refused} -body {
    lmap args {
        {zu_getOpenFile -bogus 1} {zu_getOpenFile -multiple maybe} {zu_getSaveFile -multiple 1}
        {zu_chooseDirectory -filetypes {}} {zu_getOpenFile -filetypes {{OnlyLabel}}}
        {zu_getSaveFile -parent .nowhere} {zu_chooseDirectory -mustexist}
    } { lindex [zutest::errinfo $args] 1 }
} -result {{bad option "-bogus": must be -defaultextension, -filetypes, -initialdir, -initialfile, -multiple, -parent, -title, or -typevariable} {expected boolean value but got "maybe"} {bad option "-multiple": must be -confirmoverwrite, -defaultextension, -filetypes, -initialdir, -initialfile, -parent, -title, or -typevariable} {bad option "-filetypes": must be -initialdir, -mustexist, -parent, or -title} {bad file type "OnlyLabel", should be "typeName {extension ?extensions ...?} ?{macType ?macTypes ...?}?"} {bad window path name ".nowhere"} {value for "-mustexist" missing}}

# Permissions do not stop root, so the unreadable folder is shown to a
# second application that runs as an ordinary user.
testConstraint setpriv [expr {[auto_execok setpriv] ne ""}]
test fd-perm-1 {a folder without permission is told inside the dialog, which carries on} -constraints setpriv -setup {
    set shared /tmp/zu-perm-[pid]
    file delete -force $shared
    file mkdir $shared/tree/locked $shared/tree/open
    close [open $shared/tree/open/file.txt w]
    file attributes $shared/tree/locked -permissions 000
    exec chmod -R a+rwX $shared/tree/open
    file attributes $shared -permissions 0777
    file attributes $shared/tree -permissions 0777
    set script $shared/run.tcl
    set f [open $script w]
    puts $f [list namespace eval ::zutest [list variable build ""]]
    puts $f [list source [file join [file dirname [info script]] drive.tcl]]
    puts $f [list set root $shared/tree]
    puts $f {
        wm geometry . 200x100+50+50
        update
        focus -force .
        after 200
        update
        set fd .__zu_filedialog
        set dirs $fd.lists.dirs.list
        set ::seen {}
        set steps {
            {lappend ::seen [$fd.status cget -text] [$fd.where.dir cget -text]}
            {focus $fd.bottom.name}
            {type $root/locked}
            {key Return}
            {lappend ::seen [$fd.status cget -text] [$fd.where.dir cget -text]}
            {focus $fd.bottom.name}
            {$fd.bottom.name delete 0 end}
            {type $root/open/file.txt}
            {key Return}
        }
        lappend ::seen [run $fd $steps {zu_getOpenFile -initialdir $root/locked}]
        puts [string map [list $root ROOT] $::seen]
        exit
    }
    close $f
} -body {
    set env(HOME) $shared
    string map [list [pid] PID] [exec setpriv --reuid=65534 --regid=65534 --clear-groups \
        [info nameofexecutable] $script 2>@1]
} -cleanup {
    set env(HOME) [tcltest::temporaryDirectory]
    file attributes $shared/tree/locked -permissions 0700
    file delete -force $shared
} -result {{Cannot read folder "ROOT/locked": permission denied.} ROOT {Cannot read folder "ROOT/locked": permission denied.} ROOT ROOT/open/file.txt}
