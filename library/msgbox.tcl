# msgbox.tcl -- zu_messageBox: a message with an icon and a row of buttons,
# modal on its parent, returning the name of the button chosen.

namespace eval ::zu::msgbox {
    namespace import ::msgcat::mc

    # The texts of the message box. Keys are the English texts; a
    # translation adds "::msgcat::mcmset LOCALE {...}" with the same keys.
    ::msgcat::mcmset {} {
        &OK      &OK
        &Cancel  &Cancel
        &Yes     &Yes
        &No      &No
        &Abort   &Abort
        &Retry   &Retry
        &Ignore  &Ignore
    }

    # The buttons of each -type in order, and which one closing the window
    # or Escape means.
    variable types {
        ok               {ok}                   ok
        okcancel         {ok cancel}            cancel
        yesno            {yes no}               no
        yesnocancel      {yes no cancel}        cancel
        retrycancel      {retry cancel}         cancel
        abortretryignore {abort retry ignore}   abort
    }
    # The catalogue text of each button.
    variable labels {
        ok &OK cancel &Cancel yes &Yes no &No abort &Abort retry &Retry ignore &Ignore
    }
}

# zu_messageBox --
#   Options: -default name, -detail text, -icon error|info|question|warning,
#   -message text, -parent window, -title text, -type (see types above).
#   Returns the name of the button pressed; closing the dialog or Escape
#   gives the type's cancel button.
proc zu_messageBox {args} {
    ::zu::msgbox::Run {*}$args
}

# ::zu::msgbox::Run --
#   zu_messageBox itself, in its namespace so that mc finds its texts.
proc ::zu::msgbox::Run {args} {
    variable types
    variable labels
    array set opts {-default "" -detail "" -icon info -message "" -parent . -title "" -type ok}
    ::zu::dialog::ParseArgs zu_messageBox opts $args
    ::zu::dialog::Choice icon $opts(-icon) {error info question warning}
    set typeNames {}
    foreach {type buttons cancel} $types {
        lappend typeNames $type
    }
    ::zu::dialog::Choice type $opts(-type) $typeNames
    foreach {type buttons cancel} $types {
        if {$type eq $opts(-type)} break
    }
    if {$opts(-default) eq ""} {
        set opts(-default) [lindex $buttons 0]
    } elseif {$opts(-default) ni $buttons} {
        return -code error -errorcode [list ZU VALUE DEFAULT] \
            "invalid default button \"$opts(-default)\""
    }
    set title $opts(-title)
    if {$title eq ""} {
        set title [zu appname]
    }

    set w [::zu::dialog::Path $opts(-parent) __zu_msgbox]
    ::zu::dialog::Create $w $opts(-parent) $title $cancel
    frame $w.top
    frame $w.bot
    pack $w.bot -side bottom -fill x -padx 6 -pady 6
    pack $w.top -side top -fill both -expand 1 -padx 6 -pady 6

    ::zu::dialog::IconLabel $w.icon $opts(-icon)
    grid $w.icon -in $w.top -row 0 -column 0 -rowspan 2 -sticky n -padx {6 12} -pady 6
    set font ZuDefaultFont
    if {$opts(-detail) ne ""} {
        set font ZuCaptionFont
    }
    label $w.msg -text $opts(-message) -font $font -justify left -anchor w -wraplength 3i
    grid $w.msg -in $w.top -row 0 -column 1 -sticky nw -pady {6 3}
    if {$opts(-detail) ne ""} {
        label $w.detail -text $opts(-detail) -justify left -anchor w -wraplength 3i
        grid $w.detail -in $w.top -row 1 -column 1 -sticky nw -pady {3 6}
    }
    grid columnconfigure $w.top 1 -weight 1

    set column 0
    set widgets {}
    foreach name $buttons {
        set b $w.$name
        ::zu::dialog::Button $b [mc [dict get $labels $name]] -width 6 -default normal \
            -command [list ::zu::dialog::Done $w $name]
        grid $b -in $w.bot -row 0 -column $column -padx 4 -sticky ew
        grid columnconfigure $w.bot $column -uniform buttons
        lappend widgets $b
        incr column
    }
    # Keep the buttons together on the right, as they usually are.
    grid columnconfigure $w.bot $column -weight 0
    grid anchor $w.bot e
    $w.$opts(-default) configure -default active
    ::zu::dialog::ButtonKeys $w $widgets $w.$opts(-default) $w.$cancel

    ::zu::dialog::Show $w $opts(-parent) $w.$opts(-default)
    ::zu::dialog::Wait $w
}
