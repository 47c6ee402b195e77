# doc-options.tcl -- fills in the option tables of the reference pages from
# the widgets themselves, so that a page always names the options a widget
# has, with their database names, classes and defaults.
#
# Usage: drev tools/doc-options.tcl ?-check? page.md ...
#
# In a page, a table stands between the lines
#     <!-- options COMMAND -->
#     <!-- /options -->
# where COMMAND is the widget command (button, szu::label, ...): the lines
# between are replaced by the table made from "COMMAND .w" and its
# "configure". The options of the parts of a widget are tables too:
#     <!-- options canvas-item TYPE -->   a canvas item of that type
#     <!-- options menu-entry TYPE -->    a menu entry of that type
#     <!-- options text-tag -->           a text tag
#     <!-- options listbox-item -->       a listbox element
#     <!-- options pane -->               a pane of a panedwindow
# With -check nothing is written: the pages whose tables are out of date
# are named and the exit status is 1.

# partTable --
#   The options of a part of a widget (the configure lists of its part, in
#   which only the option, the default and the value count).
proc partTable {kind args} {
    set w .doc[incr ::serial]
    switch -- $kind {
        canvas-item {
            canvas $w
            set type [lindex $args 0]
            set coords [expr {$type in {text bitmap image window} ? {0 0} : {0 0 10 10}}]
            set specs [$w itemconfigure [$w create $type {*}$coords]]
        }
        menu-entry {
            menu $w
            $w add [lindex $args 0]
            set specs [$w entryconfigure end]
        }
        text-tag {
            text $w
            set specs [$w tag configure sel]
        }
        listbox-item {
            listbox $w
            $w insert end item
            set specs [$w itemconfigure 0]
        }
        pane {
            panedwindow $w
            frame $w.f
            $w add $w.f
            set specs [$w paneconfigure $w.f]
        }
        default {
            error "unknown part \"$kind\""
        }
    }
    set rows [list "| Option | Default |" "|---|---|"]
    foreach spec $specs {
        if {[llength $spec] == 2} {
            lappend rows "| `[lindex $spec 0]` | synonym for `[lindex $spec 1]` |"
            continue
        }
        lappend rows "| `[lindex $spec 0]` | [cell [lindex $spec 3]] |"
    }
    destroy $w
    join $rows \n
}

# optionTable --
#   The options of a widget command; synonyms are listed as such.
proc optionTable {command args} {
    if {$command in {canvas-item menu-entry text-tag listbox-item pane}} {
        return [partTable $command {*}$args]
    }
    set w .doc[incr ::serial]
    $command $w
    set rows {}
    lappend rows "| Option | Database name | Database class | Default |" "|---|---|---|---|"
    foreach spec [$w configure] {
        if {[llength $spec] == 2} {
            lassign $spec option target
            lappend rows "| `$option` | synonym for `$target` | | |"
            continue
        }
        lassign $spec option db class default
        lappend rows "| `$option` | $db | $class | [cell $default] |"
    }
    destroy $w
    join $rows \n
}

# A default as a table cell: empty shows as "(empty)", and a bar is escaped.
proc cell {value} {
    if {$value eq ""} {
        return "(empty)"
    }
    return "`[string map {| \\|} $value]`"
}

set check 0
set files {}
foreach arg $argv {
    if {$arg eq "-check"} {
        set check 1
    } else {
        lappend files $arg
    }
}
set stale {}
foreach file $files {
    set f [open $file]
    fconfigure $f -encoding utf-8
    set text [read $f]
    close $f
    set out {}
    set skipping 0
    foreach line [split $text \n] {
        if {[regexp {^<!-- options (\S+(?: \S+)?) -->$} $line -> what]} {
            lappend out $line [optionTable {*}$what]
            set skipping 1
            continue
        }
        if {$line eq "<!-- /options -->"} {
            set skipping 0
        }
        if {!$skipping} {
            lappend out $line
        }
    }
    set new [join $out \n]
    if {$new ne $text} {
        lappend stale $file
        if {!$check} {
            set f [open $file w]
            fconfigure $f -encoding utf-8
            puts -nonewline $f $new
            close $f
        }
    }
}
if {$check && [llength $stale]} {
    puts "option tables out of date: [join $stale {, }]"
    exit 1
}
exit 0
