# filedialog.tcl -- zu_getOpenFile, zu_getSaveFile and zu_chooseDirectory:
# a file browser modal on its parent.
#
# The dialog shows the folder it is in, its subfolders in one list (with
# ".." first to go up) and its files, filtered by the chosen file type, in
# another; a name entry below takes a file name, a path (absolute, "~" or
# relative to the folder), a folder to go to or a pattern to filter by, and
# completes a partly typed name with Tab. Problems (a folder that cannot be
# read, a file that vanished, a name that does not exist) are told in a
# line inside the dialog. The folder last chosen from is remembered for
# the next dialog of the application.

namespace eval ::zu::filedialog {
    namespace import ::msgcat::mc

    # The texts of the file dialogs (and of dirlist.tcl). Keys are the
    # English texts; a translation adds "::msgcat::mcmset LOCALE {...}".
    ::msgcat::mcmset {} {
        "Open"                       "Open"
        "Save As"                    "Save As"
        "Choose Folder"              "Choose Folder"
        "&Open"                      "&Open"
        "&Save"                      "&Save"
        "&OK"                        "&OK"
        "&Cancel"                    "&Cancel"
        "&Up"                        "&Up"
        "Fol&ders"                   "Fol&ders"
        "F&iles"                     "F&iles"
        "File &name:"                "File &name:"
        "Folder &name:"              "Folder &name:"
        "Files of &type:"            "Files of &type:"
        "Show &hidden files"         "Show &hidden files"
        "Folder:"                    "Folder:"
        "All files"                  "All files"
        "File \"%s\" does not exist."            "File \"%s\" does not exist."
        "Folder \"%s\" does not exist."          "Folder \"%s\" does not exist."
        "Cannot read folder \"%s\": permission denied."
            "Cannot read folder \"%s\": permission denied."
        "Cannot read folder \"%s\": %s."         "Cannot read folder \"%s\": %s."
        "File \"%s\" already exists.\nDo you want to overwrite it?"
            "File \"%s\" already exists.\nDo you want to overwrite it?"
        "\"%s\" is a folder, not a file."        "\"%s\" is a folder, not a file."
        "%d matches"                 "%d matches"
        "Choose one file only."      "Choose one file only."
    }

    # The folder the last dialog of the application chose from, and
    # whether it showed hidden files.
    variable lastDir ""
    variable showHidden 0
}

# zu_getOpenFile --
#   Options: -defaultextension, -filetypes, -initialdir, -initialfile,
#   -multiple, -parent, -title, -typevariable. Returns the path of an
#   existing file (a list of paths with -multiple), or "" on cancel.
proc zu_getOpenFile {args} {
    ::zu::filedialog::Run open $args
}

# zu_getSaveFile --
#   Options: -confirmoverwrite, -defaultextension, -filetypes, -initialdir,
#   -initialfile, -parent, -title, -typevariable. Returns the path to save
#   to, or "" on cancel. An existing file is only returned once the user
#   agreed to overwrite it (unless -confirmoverwrite is false).
proc zu_getSaveFile {args} {
    ::zu::filedialog::Run save $args
}

# zu_chooseDirectory --
#   Options: -initialdir, -mustexist, -parent, -title. Returns the path of
#   a folder, or "" on cancel; with -mustexist the folder must exist.
proc zu_chooseDirectory {args} {
    ::zu::filedialog::Run dir $args
}

# ::zu::filedialog::Run --
#   Parses the options of one of the three commands (mode open, save or
#   dir), builds the dialog, and waits for its answer.
proc ::zu::filedialog::Run {mode argList} {
    variable lastDir
    array set opts {-initialdir "" -parent . -title ""}
    switch -- $mode {
        open {
            array set opts {-defaultextension "" -filetypes {} -initialfile "" -multiple 0
                -typevariable ""}
        }
        save {
            array set opts {-confirmoverwrite 1 -defaultextension "" -filetypes {}
                -initialfile "" -typevariable ""}
        }
        dir {
            array set opts {-mustexist 0}
        }
    }
    set command [dict get {open zu_getOpenFile save zu_getSaveFile dir zu_chooseDirectory} $mode]
    ::zu::dialog::ParseArgs $command opts $argList
    foreach option {-multiple -confirmoverwrite -mustexist} {
        if {[info exists opts($option)] && ![string is boolean -strict $opts($option)]} {
            return -code error -errorcode [list ZU VALUE BOOLEAN] \
                "expected boolean value but got \"$opts($option)\""
        }
    }
    set filters {}
    if {$mode ne "dir"} {
        set filters [dirlist::Filters $opts(-filetypes)]
        if {[llength $filters] == 0} {
            set filters [list [list [mc "All files"] *]]
        }
    }
    if {$opts(-title) eq ""} {
        set opts(-title) [mc [dict get {open Open save "Save As" dir "Choose Folder"} $mode]]
    }

    # Where to start: -initialdir, else the folder of an absolute
    # -initialfile, else where the last dialog was, else the working one.
    set dir $opts(-initialdir)
    set file ""
    if {[info exists opts(-initialfile)] && $opts(-initialfile) ne ""} {
        set file $opts(-initialfile)
        if {[file pathtype $file] ne "relative" && $dir eq ""} {
            set dir [file dirname $file]
        }
        set file [file tail $file]
    }
    if {$dir eq ""} {
        set dir $lastDir
    }
    if {$dir eq "" || ![file isdirectory $dir]} {
        set dir [pwd]
    }
    set dir [file normalize $dir]

    set w [::zu::dialog::Path $opts(-parent) __zu_filedialog]
    set result [Build $w $mode [array get opts] $filters $dir $file]
    if {$mode ne "dir" && !($mode eq "open" && [string is true $opts(-multiple)])} {
        set result [lindex $result 0]
    }
    return $result
}

# ::zu::filedialog::Build --
#   Makes the dialog, shows it, and returns its answer.
proc ::zu::filedialog::Build {w mode options filters dir file} {
    variable showHidden
    array set opts $options
    ::zu::dialog::Create $w $opts(-parent) $opts(-title) "" FileDialog
    upvar #0 [StateName $w] s
    array unset s
    array set s [list mode $mode dir "" filters $filters filter 0 custom "" \
        hidden $showHidden multiple 0 shown {} parent $opts(-parent)]
    if {$mode eq "open"} {
        set s(multiple) [string is true $opts(-multiple)]
    }
    foreach option {-defaultextension -confirmoverwrite -mustexist -typevariable} {
        if {[info exists opts($option)]} {
            set s($option) $opts($option)
        }
    }

    # The folder shown, with the way up.
    frame $w.where
    label $w.where.label -text [mc "Folder:"]
    label $w.where.dir -anchor w -relief sunken -borderwidth 1 -padx 4 -width 40
    ::zu::dialog::Button $w.where.up [mc "&Up"] -command [list ::zu::filedialog::GoUp $w]
    pack $w.where.label -side left
    pack $w.where.up -side right -padx {4 0}
    pack $w.where.dir -side left -fill x -expand 1 -padx {4 0}

    # The lists: folders, and (but for folder dialogs) files.
    frame $w.lists
    set lists [ListPane $w.lists.dirs [mc "Fol&ders"] 24]
    if {$mode ne "dir"} {
        lappend lists [ListPane $w.lists.files [mc "F&iles"] 32]
        if {$s(multiple)} {
            $w.lists.files.list configure -selectmode extended
        }
        grid $w.lists.dirs $w.lists.files -sticky nsew -padx 2
        grid columnconfigure $w.lists 1 -weight 2
    } else {
        grid $w.lists.dirs -sticky nsew -padx 2
    }
    grid columnconfigure $w.lists 0 -weight 1
    grid rowconfigure $w.lists 0 -weight 1

    # The name, the file type, the buttons and the message line.
    frame $w.bottom
    set nameText [expr {$mode eq "dir" ? [mc "Folder &name:"] : [mc "File &name:"]}]
    lassign [::zu::dialog::Ampersand $nameText] text underline
    label $w.bottom.nameLabel -text $text -underline $underline -anchor w
    entry $w.bottom.name -width 40
    if {$mode ne "dir"} {
        lassign [::zu::dialog::Ampersand [mc "Files of &type:"]] text underline
        label $w.bottom.typeLabel -text $text -underline $underline -anchor w
        FilterChooser $w $w.bottom.type
    }
    lassign [::zu::dialog::Ampersand [mc "Show &hidden files"]] text underline
    checkbutton $w.bottom.hidden -text $text -underline $underline -anchor w \
        -variable [StateName $w](hidden) -command [list ::zu::filedialog::Refresh $w]
    set okText [dict get {open &Open save &Save dir &OK} $mode]
    ::zu::dialog::Button $w.bottom.ok [mc $okText] -default active -width 8 \
        -command [list ::zu::filedialog::Activate $w]
    ::zu::dialog::Button $w.bottom.cancel [mc "&Cancel"] -default normal -width 8 \
        -command [list ::zu::dialog::Done $w ""]
    grid $w.bottom.nameLabel $w.bottom.name $w.bottom.ok -sticky ew -padx 2 -pady 2
    if {$mode ne "dir"} {
        grid $w.bottom.typeLabel $w.bottom.type $w.bottom.cancel -sticky ew -padx 2 -pady 2
    } else {
        grid x x $w.bottom.cancel -sticky ew -padx 2 -pady 2
    }
    grid x $w.bottom.hidden -sticky w -padx 2
    grid columnconfigure $w.bottom 1 -weight 1
    label $w.status -anchor w -justify left -foreground #a00000 -wraplength 5i

    pack $w.where -side top -fill x -padx 6 -pady {6 2}
    pack $w.status -side bottom -fill x -padx 6 -pady {0 4}
    pack $w.bottom -side bottom -fill x -padx 4 -pady 2
    pack $w.lists -side top -fill both -expand 1 -padx 4 -pady 2

    # The lists' and the entry's own keys; Return and Escape for the rest.
    set dirs $w.lists.dirs.list
    bind $dirs <Double-Button-1> [list ::zu::filedialog::EnterFolder $w @%x,%y]
    bind $dirs <Return> "[list ::zu::filedialog::EnterFolder $w active]; break"
    bind $dirs <<ListboxSelect>> [list ::zu::filedialog::FolderSelected $w]
    if {$mode ne "dir"} {
        set files $w.lists.files.list
        bind $files <<ListboxSelect>> [list ::zu::filedialog::FileSelected $w]
        bind $files <Double-Button-1> [list ::zu::filedialog::FileDoubleClick $w %x %y]
    }
    bind $w.bottom.name <Tab> [list ::zu::filedialog::CompleteKey $w]
    bind $w <Return> [list ::zu::filedialog::ReturnKey $w]
    bind $w <KP_Enter> [list ::zu::filedialog::ReturnKey $w]
    bind $w <Escape> [list ::zu::dialog::Invoke $w.bottom.cancel]
    bind $w <BackSpace> [list ::zu::filedialog::BackSpaceKey $w %W]

    wm minsize $w 360 240
    if {![Fill $w $dir]} {
        # The starting folder cannot be read: say so and show the nearest
        # folder above it that can be, else the working one.
        set message [$w.status cget -text]
        set up $dir
        while {$up ne [file dirname $up] && ![Fill $w [set up [file dirname $up]]]} {}
        if {$s(dir) eq "" && ![Fill $w [pwd]]} {
            Fill $w /
        }
        ::zu::dialog::Status $w $message
    }
    if {$file ne ""} {
        $w.bottom.name insert 0 $file
        $w.bottom.name selection range 0 end
        if {[set i [lsearch -exact $s(shown) $file]] >= 0} {
            $w.lists.files.list selection set $i
            $w.lists.files.list see $i
        }
    }
    ::zu::dialog::Show $w $opts(-parent) $w.bottom.name
    set result [::zu::dialog::Wait $w]
    if {$result ne "" && [info exists s(-typevariable)] && $s(-typevariable) ne ""} {
        upvar #0 $s(-typevariable) typeVar
        set typeVar [lindex $s(filters) $s(filter) 0]
    }
    unset -nocomplain s
    return $result
}

# ::zu::filedialog::StateName --
#   The global array that holds the state of the file dialog w.
proc ::zu::filedialog::StateName {w} {
    return ::zu::filedialog::state[string map {. _} $w]
}

# ::zu::filedialog::ListPane --
#   A titled listbox with both scrollbars; returns the listbox.
proc ::zu::filedialog::ListPane {f title width} {
    frame $f
    lassign [::zu::dialog::Ampersand $title] text underline
    label $f.title -text $text -underline $underline -anchor w
    listbox $f.list -width $width -height 14 -exportselection 0 \
        -yscrollcommand [list $f.y set] -xscrollcommand [list $f.x set]
    scrollbar $f.y -command [list $f.list yview]
    scrollbar $f.x -orient horizontal -command [list $f.list xview]
    grid $f.title - -sticky w
    grid $f.list $f.y -sticky nsew
    grid $f.x -sticky ew
    grid rowconfigure $f 1 -weight 1
    grid columnconfigure $f 0 -weight 1
    # Alt and the title's letter takes the keyboard to the list.
    $f.title configure -takefocus 0
    bind $f.list <FocusIn> [list ::zu::filedialog::ListFocus %W]
    return $f.list
}

# ::zu::filedialog::ListFocus --
#   A list that gets the keyboard shows where its active row is.
proc ::zu::filedialog::ListFocus {l} {
    if {[$l size] > 0 && [llength [$l curselection]] == 0} {
        $l activate [$l index active]
    }
}

# ::zu::filedialog::FilterChooser --
#   The file-type chooser: an option menu over the filter texts.
proc ::zu::filedialog::FilterChooser {w chooser} {
    upvar #0 [StateName $w] s
    set texts [lmap f $s(filters) { dirlist::FilterText $f }]
    # -typevariable names the filter to start with.
    if {[info exists s(-typevariable)] && $s(-typevariable) ne ""} {
        upvar #0 $s(-typevariable) typeVar
        if {[info exists typeVar]} {
            set i [lsearch -exact -index 0 $s(filters) $typeVar]
            if {$i >= 0} {
                set s(filter) $i
            }
        }
    }
    set s(filterText) [lindex $texts $s(filter)]
    set menu [zu_optionMenu $chooser [StateName $w](filterText) {*}$texts]
    $chooser configure -anchor w
    for {set i 0} {$i < [llength $texts]} {incr i} {
        $menu entryconfigure $i -command [list ::zu::filedialog::SetFilter $w $i]
    }
}

# ::zu::filedialog::SetFilter --
#   Chooses filter i of the file types; a typed pattern gives way to it.
proc ::zu::filedialog::SetFilter {w i} {
    upvar #0 [StateName $w] s
    if {$i < 0} return
    set s(filter) $i
    set s(custom) ""
    set s(filterText) [dirlist::FilterText [lindex $s(filters) $i]]
    Refresh $w
}

# ::zu::filedialog::Patterns --
#   The patterns the file list is filtered by now.
proc ::zu::filedialog::Patterns {w} {
    upvar #0 [StateName $w] s
    if {$s(custom) ne ""} {
        return $s(custom)
    }
    if {$s(mode) eq "dir"} {
        return *
    }
    lindex $s(filters) $s(filter) 1
}

# ::zu::filedialog::Fill --
#   Shows folder dir: reads it, fills both lists. Returns 1; when the
#   folder cannot be read, says why, keeps what was shown, and returns 0.
proc ::zu::filedialog::Fill {w dir} {
    upvar #0 [StateName $w] s
    set dir [file normalize $dir]
    if {[catch {dirlist::Read $dir [Patterns $w] $s(hidden)} lists]} {
        ::zu::dialog::Status $w $lists
        return 0
    }
    lassign $lists folders files
    ::zu::dialog::Status $w ""
    set s(dir) $dir
    $w.where.dir configure -text $dir
    set dirs $w.lists.dirs.list
    $dirs delete 0 end
    if {$dir ne [file dirname $dir]} {
        $dirs insert end ..
    }
    $dirs insert end {*}$folders
    $dirs yview moveto 0
    $dirs activate 0
    if {$s(mode) ne "dir"} {
        set list $w.lists.files.list
        $list delete 0 end
        $list insert end {*}$files
        $list yview moveto 0
        $list activate 0
        set s(shown) $files
    }
    return 1
}

# ::zu::filedialog::Refresh --
#   Reads the current folder again (a filter or the hidden toggle
#   changed, or a file vanished).
proc ::zu::filedialog::Refresh {w} {
    variable showHidden
    upvar #0 [StateName $w] s
    set showHidden $s(hidden)
    Fill $w $s(dir)
}

# ::zu::filedialog::GoUp --
#   Shows the parent folder.
proc ::zu::filedialog::GoUp {w} {
    upvar #0 [StateName $w] s
    Fill $w [file dirname $s(dir)]
}

# ::zu::filedialog::EnterFolder --
#   Opens the folder at index of the folder list (".." goes up).
proc ::zu::filedialog::EnterFolder {w index} {
    upvar #0 [StateName $w] s
    set dirs $w.lists.dirs.list
    if {[$dirs size] == 0} return
    set name [$dirs get [$dirs index $index]]
    if {$name eq ".."} {
        set target [file dirname $s(dir)]
    } else {
        set target [file join $s(dir) $name]
    }
    if {[Fill $w $target] && $s(mode) eq "dir"} {
        $w.bottom.name delete 0 end
    }
}

# ::zu::filedialog::FolderSelected --
#   In a folder dialog, choosing a folder in the list puts its name in the
#   entry.
proc ::zu::filedialog::FolderSelected {w} {
    upvar #0 [StateName $w] s
    set dirs $w.lists.dirs.list
    set sel [$dirs curselection]
    if {$s(mode) ne "dir" || [llength $sel] == 0} return
    set name [$dirs get [lindex $sel 0]]
    if {$name eq ".."} return
    $w.bottom.name delete 0 end
    $w.bottom.name insert 0 $name
}

# ::zu::filedialog::FileSelected --
#   Choosing files in the list puts their names in the entry (a list of
#   names when several are chosen).
proc ::zu::filedialog::FileSelected {w} {
    set list $w.lists.files.list
    set names [lmap i [$list curselection] { $list get $i }]
    if {[llength $names] == 0} return
    set text [expr {[llength $names] == 1 ? [lindex $names 0] : $names}]
    $w.bottom.name delete 0 end
    $w.bottom.name insert 0 $text
    $w.bottom.name xview end
}

# ::zu::filedialog::FileDoubleClick --
#   A double click on a file chooses it.
proc ::zu::filedialog::FileDoubleClick {w x y} {
    set list $w.lists.files.list
    if {[$list size] == 0} return
    set i [$list nearest $y]
    lassign [$list bbox $i] bx by bw bh
    if {$bh eq "" || $y > $by + $bh} return
    Activate $w
}

# ::zu::filedialog::ReturnKey --
#   Return: in the folder list it opens the folder (its own binding);
#   elsewhere it presses the dialog's button unless another button has the
#   keyboard.
proc ::zu::filedialog::ReturnKey {w} {
    set f [focus]
    if {$f ne "" && [winfo class $f] in {Button Checkbutton}} {
        ::zu::dialog::Invoke $f
        return
    }
    if {$f eq "$w.lists.files.list"} {
        FileSelected $w
    }
    ::zu::dialog::Invoke $w.bottom.ok
}

# ::zu::filedialog::BackSpaceKey --
#   BackSpace in a list goes up a folder; in the entry it edits.
proc ::zu::filedialog::BackSpaceKey {w window} {
    if {[winfo class $window] eq "Listbox"} {
        GoUp $w
    }
}

# ::zu::filedialog::CompleteKey --
#   Tab in the name entry completes the name as far as it is certain; when
#   it cannot add anything the focus moves on as usual.
proc ::zu::filedialog::CompleteKey {w} {
    upvar #0 [StateName $w] s
    set e $w.bottom.name
    set name [$e get]
    if {$name eq "" || [$e index insert] != [$e index end]} {
        return
    }
    set name [ExpandTilde $name]
    lassign [dirlist::Complete $s(dir) $name $s(hidden)] completed candidates
    if {$completed eq $name} {
        if {[llength $candidates] > 1} {
            ::zu::dialog::Status $w [mc "%d matches" [llength $candidates]]
        }
        return
    }
    $e delete 0 end
    $e insert 0 $completed
    $e icursor end
    $e xview end
    ::zu::dialog::Status $w ""
    return -code break
}

# ::zu::filedialog::ExpandTilde --
#   "~" and "~/..." stand for the home folder.
proc ::zu::filedialog::ExpandTilde {name} {
    if {$name eq "~" || [string match ~/* $name]} {
        if {[info exists ::env(HOME)]} {
            return $::env(HOME)[string range $name 1 end]
        }
    }
    return $name
}

# ::zu::filedialog::Activate --
#   The dialog's button (and Return): acts on what the entry says.
#   Nothing typed chooses what the list selects (or, in a folder dialog,
#   the folder shown). A folder is opened, a pattern filters the list, and
#   a file name (or, with -multiple, a list of names) ends the dialog when
#   it is acceptable for the mode.
proc ::zu::filedialog::Activate {w} {
    upvar #0 [StateName $w] s
    set text [string trim [$w.bottom.name get]]
    if {$s(mode) eq "dir"} {
        ActivateFolder $w $text
        return
    }
    if {$text eq ""} {
        set names [lmap i [$w.lists.files.list curselection] { $w.lists.files.list get $i }]
        if {[llength $names] == 0} return
    } elseif {$s(multiple) && [llength [$w.lists.files.list curselection]] > 1
              && ![catch {llength $text}]} {
        set names $text
    } else {
        set names [list $text]
    }
    if {[llength $names] == 1} {
        set path [Resolve $w [lindex $names 0]]
        # A pattern filters the list; a folder is opened.
        if {[regexp {[*?\[]} [file tail $path]] && ![file exists $path]} {
            if {[Fill $w [file dirname $path]]} {
                set s(custom) [list [file tail $path]]
                Refresh $w
                $w.bottom.name delete 0 end
            }
            return
        }
        if {[file isdirectory $path]} {
            if {[Fill $w $path]} {
                $w.bottom.name delete 0 end
            }
            return
        }
    }
    set paths {}
    foreach name $names {
        set path [Resolve $w $name]
        if {![file isdirectory [file dirname $path]]} {
            ::zu::dialog::Status $w [mc "Folder \"%s\" does not exist." [file dirname $path]]
            return
        }
        if {[file isdirectory $path]} {
            ::zu::dialog::Status $w [mc "\"%s\" is a folder, not a file." $path]
            return
        }
        if {$s(mode) eq "open"} {
            if {![file exists $path]} {
                # It may have vanished from a list shown earlier.
                Refresh $w
                ::zu::dialog::Status $w [mc "File \"%s\" does not exist." $path]
                return
            }
        } else {
            set path [DefaultExtension $w $path]
            if {[file exists $path] && [file isdirectory $path]} {
                ::zu::dialog::Status $w [mc "\"%s\" is a folder, not a file." $path]
                return
            }
            if {[file exists $path] && [string is true $s(-confirmoverwrite)]} {
                set answer [zu_messageBox -parent $w -icon warning -type yesno -default no \
                    -title [wm title $w] \
                    -message [mc "File \"%s\" already exists.\nDo you want to overwrite it?" \
                        $path]]
                if {![winfo exists $w]} return
                if {$answer ne "yes"} {
                    focus $w.bottom.name
                    return
                }
            }
        }
        lappend paths $path
    }
    Finish $w $paths
}

# ::zu::filedialog::ActivateFolder --
#   The folder dialog's button: nothing typed chooses the folder shown;
#   an existing folder is chosen; a missing one only without -mustexist.
proc ::zu::filedialog::ActivateFolder {w text} {
    upvar #0 [StateName $w] s
    if {$text eq ""} {
        Finish $w $s(dir)
        return
    }
    set path [Resolve $w $text]
    if {[file isdirectory $path]} {
        Finish $w $path
        return
    }
    if {[file exists $path]} {
        ::zu::dialog::Status $w [mc "Folder \"%s\" does not exist." $path]
        return
    }
    if {[string is true $s(-mustexist)]} {
        ::zu::dialog::Status $w [mc "Folder \"%s\" does not exist." $path]
        return
    }
    Finish $w $path
}

# ::zu::filedialog::Resolve --
#   The absolute, normalised path a typed name stands for.
proc ::zu::filedialog::Resolve {w name} {
    upvar #0 [StateName $w] s
    file normalize [file join $s(dir) [ExpandTilde $name]]
}

# ::zu::filedialog::DefaultExtension --
#   A saved file without an extension gets -defaultextension.
proc ::zu::filedialog::DefaultExtension {w path} {
    upvar #0 [StateName $w] s
    set ext $s(-defaultextension)
    if {$ext eq "" || [file extension $path] ne ""} {
        return $path
    }
    if {[string index $ext 0] ne "."} {
        set ext .$ext
    }
    return $path$ext
}

# ::zu::filedialog::Finish --
#   Ends the dialog with paths (a folder for folder dialogs) and
#   remembers the folder for the next one.
proc ::zu::filedialog::Finish {w paths} {
    variable lastDir
    upvar #0 [StateName $w] s
    set lastDir [file dirname [lindex $paths 0]]
    if {$s(mode) eq "dir"} {
        set lastDir [file dirname $paths]
        if {[file isdirectory $paths]} {
            set lastDir $paths
        }
    }
    ::zu::dialog::Done $w $paths
}
