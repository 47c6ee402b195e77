# demo.tcl -- the tour of the toolkit: a window with a list of pages, each a
# short working example, and the example's source beside it.
#
# Usage: drev demo/demo.tcl ?-screenshot place? ?page ...?
#   page         open this page first (its file name without ".tcl", with
#                or without the leading number: "50-canvas" or "canvas")
#   -screenshot  run without anyone watching: open each page named (every
#                page when none is), write a picture of the screen for each
#                to place/demo-PAGE.png (place a folder) or to place itself
#                (a file name ending in .png, for one page), and exit; the
#                exit status is 1 when a page failed or raised a background
#                error, each of which is told on standard error.
#
# Each page is a file demo/pages/NN-name.tcl. It runs in an application of
# its own (a child interpreter with the toolkit loaded), whose main window
# "." is embedded in the tour's page area, so a page builds in "." as any
# small program would, and whatever it makes goes away with it. Its leading
# comment tells the tour about it:
#
#   # Title: what the page shows, in one line (or more)
#   # Area: Widgets
#   #
#   # What to try on the page (shown under its title).

namespace eval ::tour {
    variable dir [file dirname [file normalize [info script]]]
    # The pages: a list of dictionaries (file, name, title, area, summary,
    # notes), in the order of the list.
    variable pages {}
    # The page shown: its index in pages, its interpreter, its container.
    variable current -1
    variable child ""
    variable container ""
    variable serial 0
    # Background errors raised by pages: {page message errorInfo} each.
    variable errors {}
    # Whether pictures are taken instead of waiting for a user.
    variable shot ""
    # Whether the source pane is shown.
    variable showSource 1
    # The areas, in the order the list shows them.
    variable areas {Windows Geometry Events Fonts Widgets Menus Canvas Text Images
        Themes Dialogs Embedding More}
}

# ::tour::ReadPages --
#   Reads the leading comment of every page file into the list of pages,
#   sorted by area and then by file name.
proc ::tour::ReadPages {} {
    variable dir
    variable pages
    variable areas
    set found {}
    foreach file [lsort [glob -nocomplain -directory [file join $dir pages] *.tcl]] {
        set page [PageInfo $file]
        set rank [lsearch -exact $areas [dict get $page area]]
        if {$rank < 0} {
            set rank [llength $areas]
        }
        lappend found [list $rank [file tail $file] $page]
    }
    set pages {}
    foreach entry [lsort -integer -index 0 [lsort -index 1 $found]] {
        lappend pages [lindex $entry 2]
    }
}

# ::tour::PageInfo --
#   What the leading comment of a page file says: its title and summary
#   ("# Title: summary", carried on over the next comment lines), its area
#   ("# Area: name"; for pages without one, guessed from the name) and its
#   notes (the comment lines after a blank comment line).
proc ::tour::PageInfo {file} {
    set name [file rootname [file tail $file]]
    set short [regsub {^\d+-} $name ""]
    set page [dict create file $file name $name short $short title [string totitle $short] \
        area "" summary "" notes ""]
    set f [open $file]
    fconfigure $f -encoding utf-8
    set part summary
    while {[gets $f line] >= 0} {
        if {![regexp {^#\s?(.*)$} $line -> text]} break
        if {[regexp {^Area:\s*(.*)$} $text -> area]} {
            dict set page area [string trim $area]
            continue
        }
        if {[string trim $text] eq ""} {
            set part notes
            continue
        }
        if {$part eq "summary" && [dict get $page summary] eq "" &&
                [regexp {^([^:]{1,40}):\s*(.*)$} $text -> title rest]} {
            dict set page title $title
            set text $rest
        }
        dict append page $part [expr {[dict get $page $part] eq "" ? "" : " "}] [string trim $text]
    }
    close $f
    if {[dict get $page area] eq ""} {
        dict set page area [AreaOf $short]
    }
    return $page
}

# ::tour::AreaOf --
#   The area of a page that does not name one, guessed from its name.
proc ::tour::AreaOf {name} {
    foreach {pattern area} {
        *themed* Themes *text* Text *canvas* Canvas *image* Images *menu* Menus
        *font* Fonts *dialog* Dialogs *embed* Embedding *grid* Geometry *pack* Geometry
        *place* Geometry *bind* Events *frame* Windows
    } {
        if {[string match $pattern $name]} {
            return $area
        }
    }
    return More
}

# ::tour::Find --
#   The index of the page called name (with or without its number), or -1.
proc ::tour::Find {name} {
    variable pages
    set i 0
    foreach page $pages {
        if {$name eq [dict get $page name] || $name eq [dict get $page short]} {
            return $i
        }
        incr i
    }
    return -1
}

# ---- The window ---------------------------------------------------------

# ::tour::Build --
#   Makes the tour's window: the list of pages on the left, the page with
#   its title and notes in the middle, its source on the right, and the
#   menus.
proc ::tour::Build {} {
    variable pages
    variable areas
    wm title . "Zu tour"
    wm minsize . 640 400

    menu .bar -tearoff 0
    .bar add cascade -label Tour -underline 0 -menu .bar.tour
    .bar add cascade -label Palette -underline 0 -menu .bar.palette
    .bar add cascade -label Help -underline 0 -menu .bar.help
    menu .bar.tour -tearoff 0
    .bar.tour add command -label "Next page" -underline 0 -accelerator Ctrl+N \
        -command {::tour::Step 1}
    .bar.tour add command -label "Previous page" -underline 0 -accelerator Ctrl+P \
        -command {::tour::Step -1}
    .bar.tour add command -label "Run again" -underline 0 -accelerator Ctrl+R \
        -command ::tour::RunAgain
    .bar.tour add checkbutton -label "Show source" -underline 5 \
        -variable ::tour::showSource -command ::tour::ShowSource
    .bar.tour add separator
    .bar.tour add command -label Quit -underline 0 -accelerator Ctrl+Q -command {destroy .}
    menu .bar.palette -tearoff 0
    foreach {label colour} {Grey #d9d9d9 Bisque #ffe4c4 Sea #b8d8d8 Night #303440} {
        .bar.palette add radiobutton -label $label -value $colour \
            -variable ::tour::palette -command [list ::tour::Palette $colour]
    }
    set ::tour::palette #d9d9d9
    menu .bar.help -tearoff 0
    .bar.help add command -label "About the tour" -underline 0 -command ::tour::About
    . configure -menu .bar
    bind all <Control-n> {::tour::Step 1}
    bind all <Control-p> {::tour::Step -1}
    bind all <Control-r> ::tour::RunAgain
    bind all <Control-q> {destroy .}

    panedwindow .pw -orient horizontal -sashwidth 5 -sashrelief raised -showhandle 0
    pack .pw -fill both -expand 1

    # The list of pages, under a heading for each area.
    frame .pw.list
    label .pw.list.title -text "Pages" -anchor w -font {Helvetica 12 bold}
    listbox .pw.list.lb -width 22 -exportselection 0 -activestyle dotbox \
        -yscrollcommand {.pw.list.y set}
    scrollbar .pw.list.y -command {.pw.list.lb yview}
    grid .pw.list.title - -sticky ew -padx 4 -pady {4 2}
    grid .pw.list.lb .pw.list.y -sticky nsew
    grid rowconfigure .pw.list 1 -weight 1
    grid columnconfigure .pw.list 0 -weight 1
    variable rows {}
    set lb .pw.list.lb
    foreach area [concat $areas [list ""]] {
        set first 1
        set i 0
        foreach page $pages {
            if {[dict get $page area] eq $area ||
                    ($area eq "" && [dict get $page area] ni $areas)} {
                if {$first} {
                    $lb insert end [expr {$area eq "" ? "More" : $area}]
                    $lb itemconfigure end -foreground #4a5a80 -selectforeground #4a5a80
                    lappend rows -1
                    set first 0
                }
                $lb insert end "   [dict get $page title]"
                lappend rows $i
            }
            incr i
        }
    }
    # A click on the page shown opens it again if it has ended.
    bind $lb <<ListboxSelect>> ::tour::Picked
    bind $lb <ButtonRelease-1> ::tour::Picked
    bind $lb <Return> ::tour::Picked

    # The page: title, notes, and the container its application lives in.
    frame .pw.page
    label .pw.page.title -anchor w -font {Helvetica 16 bold}
    message .pw.page.notes -anchor w -justify left -width 520
    frame .pw.page.area -relief sunken -borderwidth 1
    pack .pw.page.title -side top -fill x -padx 8 -pady {6 0}
    pack .pw.page.notes -side top -fill x -padx 8 -pady {0 4}
    pack .pw.page.area -side top -fill both -expand 1 -padx 4 -pady 4

    # The source of the page: editable, and "Run again" runs what it holds.
    frame .pw.src
    frame .pw.src.top
    label .pw.src.top.l -text "Source" -anchor w -font {Helvetica 12 bold}
    button .pw.src.top.run -text "Run again" -underline 0 -command ::tour::RunAgain
    button .pw.src.top.revert -text "Revert" -underline 2 -command ::tour::Revert
    pack .pw.src.top.l -side left -padx 4
    pack .pw.src.top.revert .pw.src.top.run -side right -padx 2 -pady 2
    text .pw.src.t -width 60 -height 30 -wrap none -font ZuFixedFont -undo 1 \
        -yscrollcommand {.pw.src.y set} -xscrollcommand {.pw.src.x set}
    scrollbar .pw.src.y -command {.pw.src.t yview}
    scrollbar .pw.src.x -orient horizontal -command {.pw.src.t xview}
    .pw.src.t tag configure comment -foreground #2f6f3f
    .pw.src.t tag configure string -foreground #8b3a1a
    grid .pw.src.top - -sticky ew
    grid .pw.src.t .pw.src.y -sticky nsew
    grid .pw.src.x -sticky ew
    grid rowconfigure .pw.src 1 -weight 1
    grid columnconfigure .pw.src 0 -weight 1

    .pw add .pw.list -minsize 120
    .pw add .pw.page -minsize 300 -stretch always
    .pw add .pw.src -minsize 200

    label .status -anchor w -relief sunken -borderwidth 1 -text ""
    pack .status -side bottom -fill x -before .pw
}

# ::tour::Picked --
#   The list's selection opens its page; a heading opens its first page.
proc ::tour::Picked {} {
    variable rows
    set sel [.pw.list.lb curselection]
    if {[llength $sel] != 1} return
    set row [lindex $sel 0]
    if {[lindex $rows $row] < 0 && $row + 1 < [llength $rows]} {
        incr row
    }
    set index [lindex $rows $row]
    variable current
    variable child
    if {$index >= 0 && !($index == $current && $child ne "")} {
        Open $index
    }
}

# ::tour::Step --
#   Opens the next (by 1) or previous (by -1) page.
proc ::tour::Step {by} {
    variable current
    variable pages
    set n [llength $pages]
    if {$n == 0} return
    Open [expr {($current + $by + $n) % $n}]
}

# ::tour::ShowSource --
#   Shows or hides the source pane.
proc ::tour::ShowSource {} {
    variable showSource
    set shown [expr {".pw.src" in [.pw panes]}]
    if {$showSource && !$shown} {
        .pw add .pw.src -minsize 200
    } elseif {!$showSource && $shown} {
        .pw forget .pw.src
    }
}

# ::tour::Palette --
#   Recolours the tour and the page shown.
proc ::tour::Palette {colour} {
    variable child
    zu_setPalette $colour
    if {$child ne ""} {
        catch {$child eval [list zu_setPalette $colour]}
    }
}

proc ::tour::About {} {
    variable pages
    zu_messageBox -parent . -title "About the tour" -icon info -type ok \
        -message "The Zu tour: [llength $pages] pages." \
        -detail "Each page is a small program of its own, running in the middle of\
            this window; its source is on the right. Change the source and choose\
            \"Run again\" (Ctrl+R) to see what the change does."
}

# ---- Running a page -----------------------------------------------------

# ::tour::Open --
#   Shows page number index: its title, notes and source, and runs it.
proc ::tour::Open {index} {
    variable pages
    variable current
    variable rows
    set current $index
    set page [lindex $pages $index]
    .pw.page.title configure -text [dict get $page title]
    set notes [string trim "[dict get $page summary] [dict get $page notes]"]
    .pw.page.notes configure -text [string toupper $notes 0 0]
    set f [open [dict get $page file]]
    fconfigure $f -encoding utf-8
    set source [read $f]
    close $f
    LoadSource $source
    set row [lsearch -exact $rows $index]
    if {[.pw.list.lb curselection] ne $row} {
        .pw.list.lb selection clear 0 end
        .pw.list.lb selection set $row
    }
    .pw.list.lb activate $row
    .pw.list.lb see $row
    Run $page $source
}

# ::tour::LoadSource --
#   Puts a page's source in the source pane, comments and strings marked.
proc ::tour::LoadSource {source} {
    set t .pw.src.t
    $t delete 1.0 end
    $t insert end $source
    $t edit reset
    $t edit modified 0
    set n 1
    foreach line [split $source \n] {
        if {[regexp -indices {^\s*(#.*)$} $line -> range]} {
            $t tag add comment $n.[lindex $range 0] "$n.[lindex $range 1] + 1 chars"
        } else {
            foreach range [regexp -all -inline -indices {"(?:[^"\\]|\\.)*"} $line] {
                $t tag add string $n.[lindex $range 0] "$n.[lindex $range 1] + 1 chars"
            }
        }
        incr n
    }
    $t mark set insert 1.0
    $t yview moveto 0
}

# ::tour::RunAgain --
#   Runs the page again from what the source pane holds now.
proc ::tour::RunAgain {} {
    variable current
    variable pages
    if {$current < 0} return
    Run [lindex $pages $current] [.pw.src.t get 1.0 "end - 1 chars"]
}

# ::tour::Revert --
#   Puts the page's own source back and runs it.
proc ::tour::Revert {} {
    variable current
    if {$current >= 0} {
        Open $current
    }
}

# ::tour::Close --
#   Ends the page application that is running, and its container.
proc ::tour::Close {} {
    variable child
    variable container
    if {$child ne ""} {
        set c $child
        set child ""
        catch {$c eval {destroy .}}
        catch {interp delete $c}
    }
    if {$container ne ""} {
        catch {destroy $container}
        set container ""
    }
}

# ::tour::Run --
#   Runs source as the page page: a new application in a child
#   interpreter, its main window embedded in a new container in the page
#   area. Errors while it starts are told in the status line (and counted
#   as the page's background errors).
proc ::tour::Run {page source} {
    variable child
    variable container
    variable serial
    variable dir
    Close
    set container [frame .pw.page.area.c[incr serial] -container 1 -borderwidth 0]
    pack $container -fill both -expand 1
    update idletasks
    set name [dict get $page name]
    set child [interp create]
    $child eval [list set argv0 [dict get $page file]]
    $child eval [list set argv [list -use [winfo id $container] -name "tour-[dict get $page short]"]]
    $child eval [list set argc 4]
    # The handler of background errors runs in the page's interpreter:
    # through an alias it reaches the tour.
    interp alias $child exit {} ::tour::PageExit $child
    interp alias $child ::demo::BackgroundError {} ::tour::PageError $name
    interp bgerror $child ::demo::BackgroundError
    if {[catch {load {} Zu $child} msg]} {
        Failed $name $msg $msg
        return
    }
    $child eval [list namespace eval ::demo [list variable dir $dir]]
    $child eval [list set ::demo::page [dict get $page file]]
    .status configure -text "[dict get $page title]: [dict get $page file]"
    # A page is a script like any file a program sources: "info script"
    # names its file, and its errors come back here.
    set code [catch {
        $child eval [list info script [dict get $page file]]
        $child eval $source
    } msg options]
    if {$code == 1} {
        Failed $name $msg [dict get $options -errorinfo]
        return
    }
    PlaceToplevels
}

# ::tour::PlaceToplevels --
#   The windows of their own that a page made while it started (a page
#   written to run alone may build in one) go over the page area, one a
#   little below and right of the other, unless the page put them there
#   itself.
proc ::tour::PlaceToplevels {} {
    variable child
    variable container
    update idletasks
    if {$child eq "" || ![winfo exists $container]} return
    set area [list [winfo rootx $container] [winfo rooty $container] \
        [winfo width $container] [winfo height $container]]
    catch {
        $child eval [list apply {{area} {
            lassign $area ax ay aw ah
            set x $ax
            set y $ay
            foreach w [winfo children .] {
                if {[winfo toplevel $w] ne $w || [winfo class $w] eq "Menu" ||
                        [wm state $w] eq "withdrawn"} continue
                if {[regexp {^\d+x\d+\+(\d+)\+(\d+)$} [wm geometry $w] -> wx wy] &&
                        $wx >= $ax && $wy >= $ay && $wx < $ax + $aw && $wy < $ay + $ah} continue
                wm geometry $w +[incr x 24]+[incr y 24]
            }
        }} $area]
    }
}

# ::tour::PageExit --
#   "exit" in a page ends the page, not the tour.
proc ::tour::PageExit {c args} {
    variable child
    if {$c eq $child} {
        after idle ::tour::Close
    }
}

# ::tour::PageError --
#   A background error of a page: counted, told in the status line, and
#   shown in the error report unless the tour is taking pictures.
proc ::tour::PageError {name message options} {
    set info [expr {[dict exists $options -errorinfo] ? [dict get $options -errorinfo] : $message}]
    Failed $name $message $info
}

proc ::tour::Failed {name message info} {
    variable errors
    variable shot
    lappend errors [list $name $message $info]
    .status configure -text "$name: error: $message ([llength $errors] so far)"
    if {$shot eq ""} {
        set ::errorInfo $info
        after idle [list bgerror "$name: $message"]
    }
}

# ---- Pictures without a display -----------------------------------------

# ::tour::Shoot --
#   Opens each page in turn, lets it draw, writes the screen to a PNG file
#   for it, and exits when all are done (1 when any page failed).
proc ::tour::Shoot {indices place} {
    variable pages
    variable errors
    set i 0
    foreach index $indices {
        Open $index
        # Long enough for a page's own timers to draw; a page that starts
        # another program says how long that takes in ::demo::settle.
        set ms 1200
        catch {set ms [$::tour::child eval {set ::demo::settle}]}
        Settle $ms
        set name [dict get [lindex $pages $index] name]
        if {[string match *.png $place] && [llength $indices] == 1} {
            set file $place
        } else {
            file mkdir $place
            set file [file join $place demo-$name.png]
        }
        if {[catch {exec import -window root $file} msg]} {
            puts stderr "tour: no picture of $name: $msg"
            lappend errors [list $name "no picture" $msg]
        } else {
            puts "tour: $name: $file"
        }
        incr i
    }
    Close
    foreach error $errors {
        lassign $error name message info
        puts stderr "tour: page $name: $message\n$info"
    }
    exit [expr {[llength $errors] > 0}]
}

# ::tour::Settle --
#   Lets events run for ms milliseconds.
proc ::tour::Settle {ms} {
    set ::tour::settled 0
    after $ms {set ::tour::settled 1}
    vwait ::tour::settled
    update
}

# ---- Start --------------------------------------------------------------

apply {{} {
    set wanted {}
    set args $::argv
    while {[llength $args]} {
        set args [lassign $args arg]
        switch -- $arg {
            -screenshot { set args [lassign $args ::tour::shot] }
            default { lappend wanted $arg }
        }
    }
    ::tour::ReadPages
    set indices {}
    foreach name $wanted {
        set i [::tour::Find $name]
        if {$i < 0} {
            set names {}
            foreach page $::tour::pages { lappend names [dict get $page name] }
            puts stderr "tour: no page \"$name\"; the pages are: [join $names {, }]"
            exit 2
        }
        lappend indices $i
    }
    ::tour::Build
    if {$::tour::shot ne ""} {
        # The whole screen, less the menubar.
        wm geometry . [winfo screenwidth .]x[expr {[winfo screenheight .] - 30}]+0+0
        if {[llength $indices] == 0} {
            for {set i 0} {$i < [llength $::tour::pages]} {incr i} { lappend indices $i }
        }
        after 0 [list ::tour::Shoot $indices $::tour::shot]
        return
    }
    wm geometry . 1180x720
    if {[llength $::tour::pages]} {
        ::tour::Open [expr {[llength $indices] ? [lindex $indices 0] : 0}]
    }
    focus .pw.list.lb
}}
