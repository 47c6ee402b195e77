# treeview.tcl -- the themed treeview section of the themed-widgets demo
# page: a tree of a small library with columns, sortable headings, tags,
# striped rows, a themed scrollbar, and a branch of a hundred thousand
# items filled in when it is first opened.

namespace eval ::demo::themed::section {}

# demo::themed::section::treeview --
#   Builds the section inside the frame parent.
proc ::demo::themed::section::treeview {parent} {
    set t $parent.tree
    szu::treeview $t -columns {pages year} -height 10 -striped 1 \
        -yscrollcommand [list $parent.sb set]
    szu::scrollbar $parent.sb -orient vertical -command [list $t yview]
    grid $t $parent.sb -sticky nsew
    grid columnconfigure $parent 0 -weight 1
    grid rowconfigure $parent 0 -weight 1

    $t heading #0 -text Title
    $t heading pages -text Pages -command [list ::demo::themed::section::SortTree $t pages]
    $t heading year -text Year -command [list ::demo::themed::section::SortTree $t year]
    $t column #0 -width 220
    $t column pages -width 70 -anchor e -stretch 0
    $t column year -width 70 -anchor e -stretch 0
    $t tag configure classic -foreground #7a2d00
    $t tag configure new -background #eef6e0

    foreach {shelf books} {
        Novels {{Middlemarch 880 1871 classic} {"Moby-Dick" 635 1851 classic} {"The Overstory" 502 2018 new}}
        Poetry {{Leaves 180 1855 classic} {"Ariel" 96 1965 {}}}
        Science {{"The Selfish Gene" 360 1976 {}} {"Entangled Life" 368 2020 new}}
    } {
        set s [$t insert {} end -text $shelf -open 1]
        foreach book $books {
            lassign $book title pages year tags
            $t insert $s end -text $title -values [list $pages $year] -tags $tags
        }
    }
    # A big branch, filled in the first time it opens.
    set big [$t insert {} end -text "Catalogue (100,000 entries)"]
    $t insert $big end -text "..."
    bind $t <<TreeviewOpen>> [list ::demo::themed::section::FillBig $t $big]
    return $t
}

proc ::demo::themed::section::FillBig {t big} {
    if {[$t focus] ne $big || [$t item [lindex [$t children $big] 0] -text] ne "..."} {
        return
    }
    $t delete [$t children $big]
    for {set i 1} {$i <= 100000} {incr i} {
        $t insert $big end -text "Entry $i" -values [list [expr {($i * 37) % 900 + 20}] [expr {1800 + $i % 224}]]
    }
}

# demo::themed::section::SortTree --
#   Sorts every shelf's books by a column's numbers.
proc ::demo::themed::section::SortTree {t column} {
    foreach shelf [$t children {}] {
        set kids [$t children $shelf]
        if {[llength $kids] > 1000} continue
        set keyed [lmap k $kids {list [$t set $k $column] $k}]
        $t children $shelf [lmap pair [lsort -integer -index 0 $keyed] {lindex $pair 1}]
    }
}
