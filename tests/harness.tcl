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

    # pause --
    #   Waits ms milliseconds while handling events.
    proc pause {ms} {
        variable pauseDone 0
        after $ms [list set [namespace current]::pauseDone 1]
        vwait [namespace current]::pauseDone
    }
}

testConstraint sanitize [expr {[info exists env(ZU_SANITIZE)] && $env(ZU_SANITIZE) eq "ON"}]

set ::zutest::file [lindex $argv 0]
tcltest::configure -testdir [file dirname $::zutest::file] \
    -tmpdir [pwd]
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
