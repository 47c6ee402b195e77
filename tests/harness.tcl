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
