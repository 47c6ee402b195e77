# embedkit.tcl -- helpers of the embedding tests: a second drev embedded
# with -use, driven over a pipe.
#
# The child evaluates each line it reads as a script and answers with
# {reply code result}; `note args...` in the child sends {event args...},
# which the host collects. Its standard error goes to a file, so that a
# test can tell that it printed nothing (no X errors).

namespace eval ::child {
    variable chan {}
    variable reply {}
    variable events {}
    variable errFile {}
    variable status {}
}

# child::start --
#   Runs a drev embedded in the container window with the given id.
proc child::start {id {script {}}} {
    variable chan
    variable events {}
    variable status {}
    variable errFile [file join [tcltest::temporaryDirectory] child.err]
    set file [file join [tcltest::temporaryDirectory] child.tcl]
    set f [open $file w]
    puts $f {
        fconfigure stdout -buffering line
        proc note {args} { puts [list event {*}$args] }
        fileevent stdin readable {
            if {[gets stdin line] < 0} { exit 0 }
            set code [catch {uplevel #0 $line} r]
            puts [list reply $code $r]
        }
    }
    puts $f $script
    close $f
    set chan [open |[list $::zutest::drev $file -use $id 2> $errFile] r+]
    fconfigure $chan -buffering line -blocking 0
    fileevent $chan readable child::Read
    # The child is running once it answers.
    child::eval {update; zu appname}
}

proc child::Read {} {
    variable chan
    if {[gets $chan line] < 0} {
        if {[eof $chan]} {
            fileevent $chan readable {}
            set child::reply [list eof {}]
        }
        return
    }
    switch -- [lindex $line 0] {
        reply { set child::reply [lrange $line 1 end] }
        event { lappend child::events [lrange $line 1 end] }
    }
}

# child::eval --
#   Runs a script in the child; its result, or an error with the child's.
proc child::eval {script} {
    variable chan
    variable reply {}
    puts $chan [string map {\n ;} $script]
    set timer [after 10000 {set child::reply {timeout {}}}]
    vwait child::reply
    after cancel $timer
    lassign $reply code result
    if {$code eq "0"} { return $result }
    return -code error "child: $code $result"
}

# child::wait --
#   Services events for a while so that both sides settle.
proc child::wait {{ms 300}} {
    set ::child::tick 0
    after $ms {set ::child::tick 1}
    vwait ::child::tick
}

# child::until --
#   Services events until the condition (a boolean expression evaluated at
#   global level) holds, five seconds at most; then a little longer, so
#   that what follows the awaited change has arrived too.
proc child::until {cond {ms 5000}} {
    set deadline [expr {[clock milliseconds] + $ms}]
    while {![uplevel #0 [list expr $cond]] && [clock milliseconds] < $deadline} {
        child::wait 20
    }
    child::wait 100
}

# child::finish --
#   Waits for the child to end (closing its input first unless it is gone
#   already); returns {exit-status stderr}.
proc child::finish {} {
    variable chan
    variable errFile
    fileevent $chan readable {}
    fconfigure $chan -blocking 1
    set code 0
    try {
        close $chan
    } trap CHILDSTATUS {- opts} {
        set code [lindex [dict get $opts -errorcode] 2]
    } trap CHILDKILLED {- opts} {
        set code [lindex [dict get $opts -errorcode] 2]
    } on error {} {}
    set chan {}
    set f [open $errFile]
    set err [read $f]
    close $f
    file delete $errFile [file join [tcltest::temporaryDirectory] child.tcl]
    list $code $err
}

# child::pid --
proc child::pid {} { ::pid $::child::chan }

# xtree --
#   The X children of a window as xwininfo reports them: {id geometry}
#   pairs, topmost first.
proc xtree {id} {
    set r {}
    foreach line [split [exec xwininfo -children -id $id] \n] {
        if {[regexp {^\s+(0x[0-9a-f]+) .*\)\s+(\d+x\d+\+-?\d+\+-?\d+)} $line -> w geom]} {
            lappend r [list [expr {$w}] $geom]
        }
    }
    return $r
}
