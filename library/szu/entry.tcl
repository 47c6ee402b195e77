# entry.tcl -- class bindings of the themed entry: those of the classic
# entry (library/entry.tcl), told to read the state from the state bits:
# "readonly" selects and copies but never changes, "disabled" ignores
# everything.

namespace eval ::szu::entry {}

if {[llength [info commands ::bind]] && [llength [info commands ::zu::entry::Bind]]} {
    ::zu::entry::Bind SEntry 1
}
