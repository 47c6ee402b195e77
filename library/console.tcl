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
# The window is a text with a scrollbar and a menu bar. The text holds a
# transcript (output, typed commands and their results, each with a tag
# of its own) followed by the prompt and the input:
#
#   ... transcript ... [zu::output] % [zu::limit] input ... end
#
# Output goes in at the mark zu::output, before the prompt, so that what
# is being typed stays whole. Only the input, from the mark zu::limit on,
# can be edited: the widget's command is renamed and the name ".console"
# leads to a guard that holds every edit before zu::limit back, whichever
# binding (typing, deleting, pasting, dropping) asks for it. The code here
# edits through the renamed command, zu::console::W.
#
# Output is gathered and shown once per idle round, so that a program
# writing many short lines pays for one insertion per round, not one per
# line (without the event loop nothing would be drawn anyway).
#
# This interpreter's own standard channels are the console channels too:
# whatever is written there comes back to zu::ConsoleOutput (and is dropped
# while that runs). So nothing here writes to stdout or stderr, not even
# its errors: they are shown in the console.

namespace eval ::zu::console {
    # Output not yet shown: finished runs as text and tag pairs (the run
    # being gathered is ::zu::ConsoleRun), and whether the showing is
    # scheduled.
    variable runs {}
    variable flushPending 0

    # Commands typed, oldest first, and how many are kept; the one shown
    # (the length of the list while typing a new one); the new one being
    # typed, kept while going through the older ones.
    variable history {}
    variable historyLimit 1000
    variable historyIndex 0
    variable historyDraft ""

    # A typed command is running: input waits until it is done.
    variable running 0
    variable prompt "% "
}

# ---------------------------------------------------------------------
# Output.
# ---------------------------------------------------------------------

# zu::ConsoleOutput --
#   Output of the application, tagged with the channel it went to; it is
#   shown at the next idle round. Called for every write (two for a puts),
#   so the common case, more of the same channel, only appends: the run
#   being gathered and its tag are kept in ::zu, where this procedure finds
#   them fastest.
namespace eval ::zu {
    # The run of output being gathered, and its channel ("" when nothing
    # is pending).
    variable ConsoleRun ""
    variable ConsoleRunTag ""
}
proc ::zu::ConsoleOutput {channel text} {
    variable ConsoleRunTag
    if {$channel ne $ConsoleRunTag} {
        tailcall ::zu::console::StartRun $channel $text
    }
    variable ConsoleRun
    append ConsoleRun $text
    return
}

# zu::console::StartRun --
#   Output to another channel than the last, or the first since the last
#   was shown: a run of its own, and the showing of it scheduled.
proc ::zu::console::StartRun {channel text} {
    variable runs
    variable flushPending
    upvar #0 ::zu::ConsoleRun run ::zu::ConsoleRunTag runTag
    if {$run ne ""} {
        lappend runs $run $runTag
    }
    set run $text
    set runTag $channel
    if {!$flushPending} {
        set flushPending 1
        after idle ::zu::console::Flush
    }
    return
}

# zu::console::Flush --
#   Shows the pending output before the prompt; the view follows it when
#   it was at the end. Never fails: output that cannot be shown is lost,
#   since reporting it would only bring it back here.
proc ::zu::console::Flush {} {
    variable runs
    variable flushPending
    upvar #0 ::zu::ConsoleRun run ::zu::ConsoleRunTag runTag
    set flushPending 0
    if {$run ne ""} {
        lappend runs $run $runTag
    }
    set chunks $runs
    set runs {}
    set run ""
    set runTag ""
    if {[llength $chunks] == 0} {
        return
    }
    catch {
        set follow [expr {[lindex [W yview] 1] >= 1.0}]
        W insert zu::output {*}$chunks
        if {$follow} {
            W see insert
        }
    }
    return
}

# zu::ConsoleLog --
#   What the application wrote, as shown in the window: a list of
#   {channel text} runs, oldest first.
proc ::zu::ConsoleLog {} {
    ::zu::console::Flush
    set log {}
    set on ""
    # Text outside both tags lies between two runs.
    set gap 1
    foreach {key value index} [::zu::console::W dump -tag -text 1.0 end] {
        switch -- $key {
            tagon {
                if {$value in {stdout stderr}} {
                    set on $value
                }
            }
            tagoff {
                if {$value eq $on} {
                    set on ""
                }
            }
            text {
                if {$on eq ""} {
                    set gap 1
                } elseif {!$gap && [lindex $log end 0] eq $on} {
                    lset log end 1 "[lindex $log end 1]$value"
                } else {
                    lappend log [list $on $value]
                    set gap 0
                }
            }
        }
    }
    return $log
}

# zu::ConsoleExit --
#   The application's main window is destroyed: the console goes too.
proc ::zu::ConsoleExit {} {
    destroy .
}

# The console's own errors (from its bindings and idle work) would go to
# its standard error, which is the console itself: show them there. An
# error in showing one is dropped, or Tcl would report it on stderr.
proc ::zu::console::bgerror {message options} {
    catch {::zu::ConsoleOutput stderr "console: $message\n"}
    return
}
interp bgerror {} ::zu::console::bgerror

# ---------------------------------------------------------------------
# The guard: edits from bindings reach only the input.
# ---------------------------------------------------------------------

# zu::console::EditKind --
#   Which edit a subcommand of the text widget is (by the prefixes the
#   widget accepts), or an empty string.
proc ::zu::console::EditKind {word} {
    foreach {name shortest} {insert 3 delete 3 replace 1} {
        if {[string length $word] >= $shortest && [string first $word $name] == 0} {
            return $name
        }
    }
    return ""
}

# zu::console::Guard --
#   The command ".console": the text widget's command, except that text
#   before the prompt is never changed. Typing or pasting there goes to the
#   end of the input; deleting there deletes only what lies in the input.
#   While a command runs, nothing is edited.
proc ::zu::console::Guard {args} {
    variable running
    set kind [EditKind [lindex $args 0]]
    if {$kind eq "" || [llength $args] < 2} {
        tailcall W {*}$args
    }
    if {$running} {
        return
    }
    switch -- $kind {
        insert {
            if {[W compare [lindex $args 1] < zu::limit]} {
                W mark set insert {end - 1 chars}
                lset args 1 insert
                W see insert
            }
        }
        delete {
            set indices [lrange $args 1 end]
            set ranges {}
            for {set i 0} {$i < [llength $indices]} {incr i 2} {
                set first [W index [lindex $indices $i]]
                if {$i + 1 < [llength $indices]} {
                    set last [W index [lindex $indices [expr {$i + 1}]]]
                } else {
                    set last [W index "$first + 1 chars"]
                }
                if {[W compare $last <= zu::limit]} {
                    continue
                }
                if {[W compare $first < zu::limit]} {
                    set first [W index zu::limit]
                }
                lappend ranges $first $last
            }
            if {[llength $ranges] == 0} {
                return
            }
            set args [list delete {*}$ranges]
        }
        replace {
            if {[llength $args] >= 4 && [W compare [lindex $args 1] < zu::limit]} {
                if {[W compare [lindex $args 2] <= zu::limit]} {
                    return
                }
                lset args 1 zu::limit
            }
        }
    }
    tailcall W {*}$args
}

# ---------------------------------------------------------------------
# Commands: the prompt, running, history.
# ---------------------------------------------------------------------

# zu::console::Prompt --
#   A fresh prompt after the transcript, on a line of its own; the input
#   starts after it.
proc ::zu::console::Prompt {} {
    variable prompt
    if {[W compare zu::output != 1.0] && [W get {zu::output - 1 chars}] ne "\n"} {
        W insert zu::output \n
    }
    set at [W index zu::output]
    W insert zu::output $prompt prompt
    W mark set zu::limit zu::output
    W mark set zu::output $at
    W mark set insert {end - 1 chars}
    W see insert
}

# zu::console::Return --
#   Return in the input: a complete command runs, an incomplete one goes
#   on on the next line.
proc ::zu::console::Return {} {
    variable running
    if {$running} {
        return
    }
    W mark set insert {end - 1 chars}
    W tag remove sel 1.0 end
    set command [W get zu::limit {end - 1 chars}]
    if {![info complete "$command\n"]} {
        W insert insert \n
        W see insert
        return
    }
    Flush
    W insert {end - 1 chars} \n
    W tag add stdin zu::limit {end - 1 chars}
    W mark set zu::output {end - 1 chars}
    W mark set zu::limit {end - 1 chars}
    W see insert
    Remember $command
    if {[string trim $command] ne ""} {
        Run $command
    }
    if {[winfo exists .console]} {
        Prompt
    }
}

# zu::console::Run --
#   Runs a typed command in the application and shows its result, an error
#   in a colour of its own. The command goes through `consoleinterp record`
#   so that it lands in the application's history; it runs inside a catch
#   there that keeps its outcome, read afterwards with `consoleinterp eval`,
#   and the history entry is then set back to the command as typed.
proc ::zu::console::Run {command} {
    variable running
    set running 1
    set wrapped [list ::catch $command ::zu::ConsoleResult ::zu::ConsoleOptions]
    set failed [catch {
        # An application without the toolkit has no ::zu of its own yet.
        consoleinterp eval {namespace eval ::zu {}}
        set code [consoleinterp record $wrapped]
        lassign [consoleinterp eval {
            list $::zu::ConsoleResult $::zu::ConsoleOptions [unset ::zu::ConsoleResult ::zu::ConsoleOptions]
        }] result options
        catch {consoleinterp eval [list history change $command]}
    } message]
    set running 0
    if {![winfo exists .console]} {
        return
    }
    Flush
    if {$failed} {
        set code 1
        set result $message
    } elseif {$code == 2 && [dict exists $options -code] && [dict get $options -code] == 1} {
        set code 1
    } elseif {$code == 3} {
        set result {invoked "break" outside of a loop}
    } elseif {$code == 4} {
        set result {invoked "continue" outside of a loop}
    }
    if {$result ne ""} {
        W insert zu::output $result\n [expr {$code in {0 2} ? "result" : "error"}]
    }
}

# zu::console::Remember --
#   Keeps a command run at the end of the history (not an empty one, nor
#   the last one again); going through the history starts afresh.
proc ::zu::console::Remember {command} {
    variable history
    variable historyLimit
    variable historyIndex
    variable historyDraft
    if {[string trim $command] ne "" && $command ne [lindex $history end]} {
        lappend history $command
        if {[llength $history] > $historyLimit} {
            set history [lrange $history end-[expr {$historyLimit - 1}] end]
        }
    }
    set historyIndex [llength $history]
    set historyDraft ""
}

# zu::console::History --
#   Up (-1) and Down (1) through the history: the input is replaced with
#   the older or newer command; past the newest comes what was being typed.
proc ::zu::console::History {step} {
    variable history
    variable historyIndex
    variable historyDraft
    set i [expr {$historyIndex + $step}]
    if {$i < 0 || $i > [llength $history]} {
        return
    }
    if {$historyIndex == [llength $history]} {
        set historyDraft [W get zu::limit {end - 1 chars}]
    }
    set historyIndex $i
    if {$i == [llength $history]} {
        set text $historyDraft
    } else {
        set text [lindex $history $i]
    }
    W delete zu::limit {end - 1 chars}
    W insert zu::limit $text
    W mark set insert {end - 1 chars}
    W tag remove sel 1.0 end
    W see insert
}

# zu::console::InInput --
#   Whether "insert" is in the input and, for "first" or "last", on its
#   first or last display line: where Up, Down and Home act on the input.
proc ::zu::console::InInput {where} {
    variable running
    if {$running || [W compare insert < zu::limit]} {
        return 0
    }
    switch -- $where {
        first { return [W compare {insert display linestart} <= zu::limit] }
        last { return [W compare {insert display lineend} >= {end - 1 chars}] }
    }
    return 1
}

# zu::console::Clear --
#   Empties the transcript; the prompt and the input stay.
proc ::zu::console::Clear {} {
    Flush
    W delete 1.0 zu::output
}

# ---------------------------------------------------------------------
# The window.
# ---------------------------------------------------------------------

# zu::console::Build --
#   The text, its scrollbar, the menu bar and the bindings of the input.
proc ::zu::console::Build {} {
    set w .console
    text $w -width 80 -height 24 -wrap char -font ZuFixedFont \
        -yscrollcommand {.scroll set} -highlightthickness 0 -undo 0
    scrollbar .scroll -orient vertical -command [list $w yview]
    pack .scroll -side right -fill y
    pack $w -side left -fill both -expand 1

    $w tag configure stdout
    $w tag configure stderr -foreground #c00000
    $w tag configure stdin -foreground #00008b
    $w tag configure prompt -foreground #006400
    $w tag configure result
    $w tag configure error -foreground #8b008b
    $w tag raise sel

    $w mark set zu::output 1.0
    $w mark gravity zu::output right
    $w mark set zu::limit 1.0
    $w mark gravity zu::limit left

    rename $w ::zu::console::W
    interp alias {} $w {} ::zu::console::Guard

    bindtags $w [list $w Console Text . all]
    set ns ::zu::console
    bind Console <Key-Return> "${ns}::Return; break"
    catch {bind Console <Key-KP_Enter> "${ns}::Return; break"}
    bind Console <Key-Up> "if {\[${ns}::InInput first\]} {${ns}::History -1; break}"
    bind Console <Key-Down> "if {\[${ns}::InInput last\]} {${ns}::History 1; break}"
    bind Console <Key-Home> \
        "if {\[${ns}::InInput first\]} {::zu::text::SetCursor %W zu::limit; break}"
    bind Console <Destroy> {catch {interp alias {} %W {}}}

    menu .menu -tearoff 0
    .menu add cascade -label File -underline 0 -menu .menu.file
    .menu add cascade -label Edit -underline 0 -menu .menu.edit
    menu .menu.file -tearoff 0
    .menu.file add command -label Close -underline 0 -command {wm withdraw .}
    .menu.file add separator
    .menu.file add command -label Exit -underline 1 -command {consoleinterp eval exit}
    menu .menu.edit -tearoff 0
    .menu.edit add command -label Cut -underline 2 -accelerator Ctrl+X \
        -command [list event generate $w <<Cut>>]
    .menu.edit add command -label Copy -underline 0 -accelerator Ctrl+C \
        -command [list event generate $w <<Copy>>]
    .menu.edit add command -label Paste -underline 0 -accelerator Ctrl+V \
        -command [list event generate $w <<Paste>>]
    .menu.edit add separator
    .menu.edit add command -label Clear -underline 1 -command ${ns}::Clear
    . configure -menu .menu

    Prompt
    focus $w
}

::zu::console::Build

if {[catch {consoleinterp eval {zu appname}} app]} { set app Zu }
wm title . "$app console"
unset app
wm protocol . WM_DELETE_WINDOW {wm withdraw .}
wm withdraw .
