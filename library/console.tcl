# console.tcl -- the console window. Zu_CreateConsoleWindow sources this
# file in the console's own interpreter, whose main window "." is the
# console; zu.tcl leaves it out of every other interpreter.
#
# The C side calls two procedures here:
#   zu::ConsoleOutput channel text   text written to the application's
#                                    "stdout" or "stderr"
#   zu::ConsoleExit                  the application's main window is gone
# and gives the console the command `consoleinterp eval|record script` to
# run commands in the application.
#
# This interpreter's own standard channels are the console channels too:
# whatever is written there comes back to zu::ConsoleOutput (and is dropped
# while that runs). So nothing here writes to stdout or stderr, not even
# its errors: they are shown in the console.
#
# Until the widgets of the full console (a text with its scrollbar and a
# menu) exist, the console keeps what the application writes in a log of
# bounded length, which `console eval {zu::ConsoleLog}` returns, and its
# window stays empty.

namespace eval ::zu::console {
    # Output not yet shown, as a list of {channel text} pairs, oldest first.
    variable log {}
    # How many pairs the log keeps; older ones are dropped.
    variable logLimit 1000
}

# zu::ConsoleOutput --
#   Output of the application: kept, tagged with the channel it went to.
proc ::zu::ConsoleOutput {channel text} {
    variable console::log
    variable console::logLimit
    lappend log [list $channel $text]
    if {[llength $log] > $logLimit} {
        set log [lrange $log end-[expr {$logLimit - 1}] end]
    }
    return
}

# zu::ConsoleLog --
#   The output kept so far.
proc ::zu::ConsoleLog {} {
    return $console::log
}

# zu::ConsoleExit --
#   The application's main window is destroyed: the console goes too.
proc ::zu::ConsoleExit {} {
    destroy .
}

# The console's own errors (from its bindings and idle work) would go to
# its standard error, which is the console itself: keep them in the log.
proc ::zu::console::bgerror {message options} {
    ::zu::ConsoleOutput stderr "console: $message\n"
}
interp bgerror {} ::zu::console::bgerror

if {[catch {consoleinterp eval {zu appname}} app]} { set app Zu }
wm title . "$app console"
unset app
wm protocol . WM_DELETE_WINDOW {wm withdraw .}
wm withdraw .
