# consolekit.tcl -- helpers of the console window tests: a fresh drev that
# opens the console the way a user does (`package require ZuConsole`,
# found through TCLLIBPATH) and is driven with xdotool.
#
# Once the console is open the application's standard channels are the
# console's, so the child reports through a file of its own: `report
# value...` in the child adds the list of its values to the result.

namespace eval ::consolekit {
    # What every child script starts with.
    variable prelude {
        set ::reportFile [open $::reportFile w]
        fconfigure $::reportFile -buffering line
        proc report {args} { puts -nonewline $::reportFile "[list $args] " }
        # A console that fails to end with the application would keep the
        # process alive: end it with a status that says so.
        after 60000 {exit 7}
        proc settle {} {
            update
            after 60
            update
        }
        # Keys and text typed with xdotool into the focused window.
        proc type {text} {
            exec xdotool type --delay 15 $text
            settle
        }
        proc key {args} {
            exec xdotool key --delay 15 {*}$args
            settle
        }
        # Opens the console and gives it the keyboard.
        proc openConsole {} {
            package require ZuConsole
            settle
            console eval {focus -force .console}
            settle
        }
        # The console's text as {tag text} runs: the tags it gives output,
        # typed commands, results and errors; {} for text with none of them.
        proc runs {{from 1.0} {to end-1c}} {
            console eval [list apply {{from to} {
                zu::console::Flush
                set runs {}
                set on {}
                set kinds {stdout stderr stdin prompt result error}
                foreach {key value index} [zu::console::W dump -tag -text $from $to] {
                    switch -- $key {
                        tagon { if {$value in $kinds} { set on $value } }
                        tagoff { if {$value eq $on} { set on {} } }
                        text {
                            if {[llength $runs] && [lindex $runs end 0] eq $on} {
                                lset runs end 1 "[lindex $runs end 1]$value"
                            } else {
                                lappend runs [list $on $value]
                            }
                        }
                    }
                }
                return $runs
            }} $from $to]
        }
        # What is being typed after the prompt.
        proc input {} {
            console eval {.console get zu::limit {end - 1 chars}}
        }
    }
}

# consolekit::run --
#   Runs script in a fresh drev after the prelude; ends it with `destroy .`
#   (which must end the console too). Returns the reports, then drev's exit
#   code, standard output and standard error. Options: -home dir (HOME of
#   the child), -rc (the script is the child's ~/.drevrc and drev gets no
#   script file).
proc consolekit::run {args} {
    variable prelude
    set home ""
    set rc 0
    while {[string match -* [lindex $args 0]]} {
        switch -- [lindex $args 0] {
            -home {
                set home [lindex $args 1]
                set args [lrange $args 2 end]
            }
            -rc {
                set rc 1
                set args [lrange $args 1 end]
            }
        }
    }
    set script [lindex $args 0]
    set dir [tcltest::temporaryDirectory]
    set log [file join $dir consolewin.log]
    set file [file join $dir consolewin.tcl]
    if {$rc} {
        set file [file join $home .drevrc]
    }
    set f [open $file w]
    puts $f [list set ::reportFile $log]
    puts $f [list set ::zutestLib [file join $::zutest::build libzutest.so]]
    puts $f $prelude
    puts $f [list set ::body $script]
    puts $f {if {[catch $::body msg opts]} {report error [dict get $opts -errorinfo]}}
    puts $f {close $::reportFile; destroy .}
    close $f
    set saved {}
    foreach name {TCLLIBPATH HOME} {
        if {[info exists ::env($name)]} {
            dict set saved $name $::env($name)
        }
    }
    set ::env(TCLLIBPATH) $::zutest::build
    if {$home ne ""} {
        set ::env(HOME) $home
    }
    try {
        if {$rc} {
            lassign [zutest::runDrev -input "puts {never read}\n"] code out err
        } else {
            lassign [zutest::runDrev $file] code out err
        }
    } finally {
        foreach name {TCLLIBPATH HOME} {
            if {[dict exists $saved $name]} {
                set ::env($name) [dict get $saved $name]
            } else {
                unset -nocomplain ::env($name)
            }
        }
    }
    set lines ""
    if {[file exists $log]} {
        set f [open $log]
        set lines [read $f]
        close $f
    }
    file delete $log $file
    lappend lines [list exit $code $out $err]
}
