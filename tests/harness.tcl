# harness.tcl -- runs one test file with tcltest inside drev and exits with
# a status that says whether every test passed.
#
# Test files do not call cleanupTests; this harness does, after counting.
# Helpers every test file may use are defined here.

package require tcltest 2.5
namespace import -force ::tcltest::*
tcltest::configure -verbose {error skip} -singleproc 1

namespace eval ::zutest {
    variable build [expr {[info exists ::env(ZU_TEST_BUILD)] ? $::env(ZU_TEST_BUILD) : ""}]
    variable here [file dirname [file normalize [info script]]]
    variable drev [info nameofexecutable]

    # loadExtension --
    #   Loads the test extension into this interpreter.
    proc loadExtension {} {
        variable build
        load [file join $build libzutest.so] Zutest
    }

    # runDrev --
    #   Runs drev with the given arguments and standard input; returns
    #   {exit-code stdout stderr}.
    proc runDrev {args} {
        variable drev
        set input ""
        if {[lindex $args 0] eq "-input"} {
            set input [lindex $args 1]
            set args [lrange $args 2 end]
        }
        set out [file join [tcltest::temporaryDirectory] drev.out]
        set err [file join [tcltest::temporaryDirectory] drev.err]
        set code 0
        try {
            exec $drev {*}$args << $input > $out 2> $err
        } trap CHILDSTATUS {- opts} {
            set code [lindex [dict get $opts -errorcode] 2]
        } on error {} {}
        set o [read [set f [open $out]]][close $f]
        set e [read [set f [open $err]]][close $f]
        file delete $out $err
        return [list $code $o $e]
    }

    # ---- Helpers the test files share --------------------------------

    # errinfo --
    #   Runs script one level up; returns {code message errorcode}.
    proc errinfo {script} {
        set code [catch {uplevel 1 $script} msg opts]
        list $code $msg [expr {[dict exists $opts -errorcode] ? [dict get $opts -errorcode] : ""}]
    }

    # errorOr --
    #   Runs script one level up; returns {message errorcode} when it
    #   fails, else the words of noError followed by its result.
    #   errorOf is the same with "no error:".
    proc errorOr {noError script} {
        if {[catch {uplevel 1 $script} msg opts] != 1} { return [list {*}$noError $msg] }
        list $msg [dict get $opts -errorcode]
    }
    proc errorOf {script} {
        if {[catch {uplevel 1 $script} msg opts] != 1} { return [list no error: $msg] }
        list $msg [dict get $opts -errorcode]
    }

    # settle --
    #   Lets the server, the window manager and idle work catch up.
    proc settle {{ms 100}} {
        update
        after $ms
        update
    }

    # takeEvents --
    #   The events the test extension recorded in ::zutest::events that
    #   match the pattern (a regular expression), and forgets them all.
    proc takeEvents {pattern} {
        variable events
        set e $events
        set events {}
        lsearch -all -inline -regexp $e $pattern
    }

    # wrapper --
    #   The X window a top-level's window manager sees.
    proc wrapper {w} { dict get [zutest::info $w] xparent }

    # activate --
    #   Asks the window manager to activate an X window; xdotool's wait for
    #   the answer can fail while the manager is busy, so it is retried.
    #   Then settles for settleMs.
    proc activate {id {settleMs 300}} {
        for {set i 0} {$i < 10} {incr i} {
            if {![catch {exec xdotool windowactivate --sync $id}]} break
            after 200
        }
        settle $settleMs
    }

    # master --
    #   A plain window nobody manages, mapped and kept at the size given:
    #   a master for geometry tests. Further words go to zutest::win.
    proc master {w width height args} {
        zutest::win $w -width $width -height $height {*}$args
        zutest::resize $w $width $height
        zutest::map $w
        return $w
    }

    # slave --
    #   A plain window requesting width x height (zutest::win).
    proc slave {w width height args} {
        zutest::win $w -width $width -height $height {*}$args
    }

    # geoms --
    #   The geometry (WxH+X+Y) of each window.
    proc geoms {args} { lmap w $args { winfo geometry $w } }

    # optionSweep --
    #   Checks a widget's options: table holds triples of an option, good
    #   values and bad values. Each good value is set with configure and
    #   must come back from cget and from configure's one-option query;
    #   write {value reported} where cget reports it in another form (a
    #   value with spaces then needs its own braces). Each bad value must
    #   be refused and leave every option of the widget as it was. Every
    #   option the widget lists must appear in the table unless it is in
    #   skip (synonyms are skipped by themselves). Returns the problems
    #   found, one per element: an empty result is a pass.
    proc optionSweep {w table {skip {}}} {
        set problems {}
        set all [$w configure]
        set swept {}
        foreach {option goods bads} $table {
            lappend swept $option
            foreach good $goods {
                if {[llength $good] == 2} {
                    lassign $good value expected
                } else {
                    set value $good
                    set expected $good
                }
                if {[catch {$w configure $option $value} msg]} {
                    lappend problems "$option $value: refused: $msg"
                    continue
                }
                set got [$w cget $option]
                if {$got ne $expected} {
                    lappend problems "$option $value: cget gives \"$got\", not \"$expected\""
                }
                set query [$w configure $option]
                if {[lindex $query end] ne $got} {
                    lappend problems "$option $value: configure reports \"[lindex $query end]\""
                }
            }
            foreach bad $bads {
                set before [$w configure]
                if {![catch {$w configure $option $bad}]} {
                    lappend problems "$option $bad: accepted"
                    continue
                }
                if {[$w configure] ne $before} {
                    lappend problems "$option $bad: a refused value changed the options"
                }
            }
        }
        foreach entry $all {
            set option [lindex $entry 0]
            if {[llength $entry] == 2} continue  ;# a synonym
            if {$option ni $swept && $option ni $skip} {
                lappend problems "$option: not swept"
            }
        }
        if {![catch {$w configure -no-such-option 1}]} {
            lappend problems "-no-such-option: accepted"
        }
        return $problems
    }
}

namespace eval ::zutest {
    # peer --
    #   Runs a shell command line in the background while this application
    #   keeps handling events (it may be the selection owner or requestor
    #   the command talks to); returns {exit-code output}, standard error
    #   included in the output. After timeout ms the command is killed and
    #   the code is "timeout".
    proc peer {script {timeout 30000}} {
        variable peerSeq
        set id [incr peerSeq]
        variable peer$id
        upvar 0 peer$id state
        set state(out) ""
        set f [open [list | sh -c $script 2>@1] rb]
        fconfigure $f -blocking 0
        fileevent $f readable [list apply {{f var} {
            upvar #0 $var state
            append state(out) [read $f]
            if {[eof $f]} { set state(done) eof }
        }} $f [namespace current]::peer$id]
        set timer [after $timeout [list set [namespace current]::peer${id}(done) timeout]]
        vwait [namespace current]::peer${id}(done)
        after cancel $timer
        set code 0
        if {$state(done) eq "timeout"} {
            catch {exec kill {*}[pid $f]}
            set code timeout
        }
        fconfigure $f -blocking 1
        try {
            close $f
        } trap CHILDSTATUS {- opts} {
            if {$code eq "0"} { set code [lindex [dict get $opts -errorcode] 2] }
        } on error {} {}
        set out $state(out)
        unset state
        return [list $code $out]
    }

    # typeText --
    #   Types text through the server with xdotool, which binds a spare
    #   keycode to each character the keyboard lacks for the moment of its
    #   press and unbinds it after: the application reads each press while
    #   the binding holds, so it keeps handling events while xdotool types.
    #   The text goes through a UTF-8 file, whatever the locale.
    proc typeText {text {delay 100}} {
        set path [file join [tcltest::temporaryDirectory] typed.txt]
        set f [open $path w]
        fconfigure $f -encoding utf-8
        puts -nonewline $f $text
        close $f
        lassign [peer "LC_ALL=C.UTF-8 xdotool type --delay $delay --file '$path'"] code out
        file delete $path
        settle 50
        if {$code ne "0"} { error "xdotool type failed ($code): $out" }
    }

    # pause --
    #   Waits ms milliseconds while handling events.
    proc pause {ms} {
        variable pauseDone 0
        after $ms [list set [namespace current]::pauseDone 1]
        vwait [namespace current]::pauseDone
    }
}

# Background errors that a test does not catch go to standard error, as
# Tcl's own report does, instead of the toolkit's error dialog, which would
# wait for an answer nobody gives. The dialog's own tests source
# library/bgerror.tcl again.
proc bgerror {message} {
    puts stderr "background error: [expr {[info exists ::errorInfo] ? $::errorInfo : $message}]"
}

testConstraint sanitize [expr {[info exists env(ZU_SANITIZE)] && $env(ZU_SANITIZE) eq "ON"}]

set ::zutest::file [lindex $argv 0]
tcltest::configure -testdir [file dirname $::zutest::file] \
    -tmpdir [pwd]
# ZU_TEST_ARGS passes tcltest options through the runner, for example
# ZU_TEST_ARGS="-match robustness-7 -verbose {pass msec}".
if {[info exists env(ZU_TEST_ARGS)]} {
    tcltest::configure {*}$env(ZU_TEST_ARGS)
}
if {[catch {uplevel #0 [list source $::zutest::file]} msg opts]} {
    puts stderr "error sourcing $::zutest::file: [dict get $opts -errorinfo]"
    exit 2
}
set ::zutest::failed $::tcltest::numTests(Failed)
set ::zutest::total $::tcltest::numTests(Total)
tcltest::cleanupTests
if {$::zutest::total == 0} {
    puts stderr "no test ran in $::zutest::file"
    exit 2
}
exit [expr {$::zutest::failed > 0}]
