# bgerror.tcl -- the report of background errors: an error in a binding,
# an "after" script or another callback of the event loop shows a dialog
# with its message; "Details" shows the whole trace (errorInfo), "Skip
# Messages" drops the other errors of the same burst.
#
# Tcl calls the command "bgerror" for each background error (with the
# message, and errorInfo and errorCode set); an application that defines
# its own "bgerror" replaces this report, and "interp bgerror" still
# installs a handler of any kind.

namespace eval ::zu::bgerror {
    namespace import ::msgcat::mc

    # The texts of the error report. Keys are the English texts; a
    # translation adds "::msgcat::mcmset LOCALE {...}".
    ::msgcat::mcmset {} {
        "Error in %s"                "Error in %s"
        "Error: %s"                  "Error: %s"
        "&OK"                        "&OK"
        "&Skip Messages"             "&Skip Messages"
        "&Details >>"                "&Details >>"
        "&Details <<"                "&Details <<"
    }
}

# bgerror --
#   Reports one background error; "Skip Messages" makes it return a break,
#   which tells Tcl to drop the errors still waiting to be reported.
proc bgerror {message} {
    set info [expr {[info exists ::errorInfo] ? $::errorInfo : $message}]
    set answer [::zu::bgerror::Report $message $info]
    if {$answer eq "skip"} {
        return -code break
    }
    return
}

# ::zu::bgerror::Report --
#   Shows the error dialog and waits for an answer: ok or skip. Without a
#   main window to show it on, the error goes to standard error.
proc ::zu::bgerror::Report {message info} {
    if {![winfo exists .] || [catch {winfo viewable .}]} {
        catch {puts stderr $info}
        return ok
    }
    set w .__zu_bgerror
    # A report already up (an error while reporting one) is not covered by
    # a second dialog: that error goes to standard error.
    if {[winfo exists $w]} {
        catch {puts stderr $info}
        return ok
    }
    ::zu::dialog::Create $w . [mc "Error in %s" [zu appname]] ok ErrorDialog
    frame $w.top
    ::zu::dialog::IconLabel $w.top.icon error
    label $w.top.msg -text [mc "Error: %s" $message] -justify left -anchor w \
        -wraplength 4i
    pack $w.top.icon -side left -padx {6 12} -pady 6 -anchor n
    pack $w.top.msg -side left -fill both -expand 1 -pady 6

    frame $w.details
    text $w.details.text -width 72 -height 14 -wrap none -font ZuFixedFont \
        -yscrollcommand [list $w.details.y set] -xscrollcommand [list $w.details.x set]
    scrollbar $w.details.y -command [list $w.details.text yview]
    scrollbar $w.details.x -orient horizontal -command [list $w.details.text xview]
    $w.details.text insert end $info
    $w.details.text configure -state disabled
    grid $w.details.text $w.details.y -sticky nsew
    grid $w.details.x -sticky ew
    grid rowconfigure $w.details 0 -weight 1
    grid columnconfigure $w.details 0 -weight 1

    frame $w.buttons
    ::zu::dialog::Button $w.buttons.ok [mc "&OK"] -default active -width 8 \
        -command [list ::zu::dialog::Done $w ok]
    ::zu::dialog::Button $w.buttons.skip [mc "&Skip Messages"] -default normal \
        -command [list ::zu::dialog::Done $w skip]
    ::zu::dialog::Button $w.buttons.details [mc "&Details >>"] -default normal \
        -command [list ::zu::bgerror::ToggleDetails $w]
    pack $w.buttons.ok $w.buttons.skip $w.buttons.details -side left -padx 4 -pady 6

    pack $w.top -side top -fill x -padx 6 -pady 4
    pack $w.buttons -side top -padx 6
    ::zu::dialog::ButtonKeys $w [list $w.buttons.ok $w.buttons.skip $w.buttons.details] \
        $w.buttons.ok $w.buttons.ok
    ::zu::dialog::Show $w . $w.buttons.ok
    ::zu::dialog::Wait $w
}

# ::zu::bgerror::ToggleDetails --
#   Shows or hides the trace below the buttons.
proc ::zu::bgerror::ToggleDetails {w} {
    if {[winfo ismapped $w.details]} {
        pack forget $w.details
        set text [mc "&Details >>"]
    } else {
        pack $w.details -side top -fill both -expand 1 -padx 6 -pady {0 6}
        set text [mc "&Details <<"]
    }
    lassign [::zu::dialog::Ampersand $text] label underline
    $w.buttons.details configure -text $label -underline $underline
}
