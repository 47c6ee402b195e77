# dirlist.tcl -- what the file dialogs know about the file system: reading
# a directory into sorted folder and file names, the filters made from
# -filetypes, and completing a partly typed name.
#
# A directory is read with a few glob calls and sorted once, so that one
# of tens of thousands of entries lists at once. Nothing here walks into
# subdirectories, so symbolic-link loops cannot trap it: a link that
# loops is neither a directory nor a plain file and is listed as a file.
# Its texts are in the file dialog's catalogue (filedialog.tcl).

namespace eval ::zu::filedialog::dirlist {}

# ::zu::filedialog::dirlist::Read --
#   The entries of directory dir as {folders files}, each sorted in
#   dictionary order. patterns filter the files ({} or {*} keeps them
#   all); hidden entries (beginning with ".") are left out unless hidden is
#   set, and "." and ".." never appear. Fails with a message for people
#   when the directory cannot be read.
proc ::zu::filedialog::dirlist::Read {dir patterns hidden} {
    if {![file isdirectory $dir]} {
        return -code error -errorcode [list ZU FILEDIALOG NO_DIRECTORY $dir] \
            [::msgcat::mc "Folder \"%s\" does not exist." $dir]
    }
    if {![file readable $dir] || ![file executable $dir]} {
        return -code error -errorcode [list ZU FILEDIALOG UNREADABLE $dir] \
            [::msgcat::mc "Cannot read folder \"%s\": permission denied." $dir]
    }
    set kinds [expr {$hidden ? {{} hidden} : {{}}}]
    if {$patterns in {{} *}} {
        set patterns *
    }
    set folders {}
    set all {}
    try {
        foreach kind $kinds {
            lappend folders {*}[glob -nocomplain -tails -directory $dir -types [list d {*}$kind] *]
            set types [expr {$kind eq "" ? {} : [list -types $kind]}]
            lappend all {*}[glob -nocomplain -tails -directory $dir {*}$types -- {*}$patterns]
        }
    } on error {msg} {
        return -code error -errorcode [list ZU FILEDIALOG UNREADABLE $dir] \
            [::msgcat::mc "Cannot read folder \"%s\": %s." $dir [ErrorReason $msg]]
    }
    set isFolder [dict create]
    foreach f $folders {
        dict set isFolder $f 1
    }
    dict unset isFolder .
    dict unset isFolder ..
    set files {}
    foreach f $all {
        if {![dict exists $isFolder $f] && $f ni {. ..}} {
            lappend files $f
        }
    }
    list [lsort -dictionary -unique [dict keys $isFolder]] [lsort -dictionary -unique $files]
}

# ::zu::filedialog::dirlist::ErrorReason --
#   The reason at the end of a file-system error message ("permission
#   denied" from "couldn't read directory "x": permission denied").
proc ::zu::filedialog::dirlist::ErrorReason {msg} {
    if {[regexp {: ([^:"]+)$} $msg -> reason]} {
        return $reason
    }
    return $msg
}

# ::zu::filedialog::dirlist::Filters --
#   The filters of a -filetypes value: a list of {label patterns}, where a
#   pattern ".ext" stands for "*.ext". Fails on a malformed value.
proc ::zu::filedialog::dirlist::Filters {filetypes} {
    set filters {}
    if {[catch {llength $filetypes}]} {
        return -code error -errorcode [list ZU VALUE FILETYPES] \
            "bad file type list \"$filetypes\""
    }
    foreach type $filetypes {
        if {[catch {llength $type} n] || $n < 2 || $n > 3} {
            return -code error -errorcode [list ZU VALUE FILETYPES] \
                "bad file type \"$type\", should be \"typeName {extension ?extensions ...?} ?{macType ?macTypes ...?}?\""
        }
        set patterns {}
        foreach ext [lindex $type 1] {
            if {$ext in {* .* *.*}} {
                set ext *
            } elseif {[string match .* $ext]} {
                set ext *$ext
            }
            if {$ext ni $patterns} {
                lappend patterns $ext
            }
        }
        if {[llength $patterns] == 0} {
            set patterns *
        }
        # Entries with the same label (one per macType) merge.
        set label [lindex $type 0]
        set i [lsearch -exact -index 0 $filters $label]
        if {$i >= 0} {
            set old [lindex $filters $i 1]
            foreach p $patterns {
                if {$p ni $old} {
                    lappend old $p
                }
            }
            lset filters $i 1 $old
        } else {
            lappend filters [list $label $patterns]
        }
    }
    return $filters
}

# ::zu::filedialog::dirlist::FilterText --
#   How a filter is shown: "Text files (*.txt *.doc)".
proc ::zu::filedialog::dirlist::FilterText {filter} {
    lassign $filter label patterns
    return "$label ([join $patterns { }])"
}

# ::zu::filedialog::dirlist::Complete --
#   Completes name (relative to dir, or absolute) as far as the entries
#   that begin with it agree. Returns {completed candidates}: the longer
#   name (with "/" after a sole folder) and the entries that matched.
proc ::zu::filedialog::dirlist::Complete {dir name hidden} {
    set path [file join $dir $name]
    if {[string index $name end] eq "/"} {
        set parent $path
        set prefix ""
    } else {
        set parent [file dirname $path]
        set prefix [file tail $path]
    }
    if {![file isdirectory $parent]} {
        return [list $name {}]
    }
    set pattern [string map {\\ \\\\ * \\* ? \\? [ \\[ ] \\] \{ \\\{ \} \\\}} $prefix]*
    set types [expr {$hidden || [string index $prefix 0] eq "." ? {{} hidden} : {{}}}]
    set found {}
    foreach type $types {
        catch {lappend found {*}[glob -nocomplain -tails -directory $parent -types $type -- $pattern]}
    }
    set found [lsort -dictionary -unique [lsearch -all -inline -not -regexp $found {^\.\.?$}]]
    if {[llength $found] == 0} {
        return [list $name {}]
    }
    set common [lindex $found 0]
    foreach f [lrange $found 1 end] {
        set n [expr {min([string length $common], [string length $f])}]
        set i 0
        while {$i < $n && [string index $common $i] eq [string index $f $i]} {
            incr i
        }
        set common [string range $common 0 [expr {$i - 1}]]
    }
    set head [string range $name 0 end-[string length $prefix]]
    set completed $head$common
    if {[llength $found] == 1 && [file isdirectory [file join $parent $common]]} {
        append completed /
    }
    list $completed $found
}
