# genstubs.tcl -- builds the toolkit's exported function table.
#
# Usage: tclsh genstubs.tcl zu.h outdir
#
# Reads every declaration of the public header that starts with ZUAPI and
# writes two files into outdir:
#   zuDecls.h      the table's type ZuStubs, and, when USE_ZU_STUBS is
#                  defined, macros that route each call through the table;
#   zuStubInit.cc  the table itself, filled with the library's functions.
# Entries keep the order of the header: new functions go at its end of each
# section, never between existing ones, so the table's layout only grows.

lassign $argv header outdir
set f [open $header]
set text [read $f]
close $f

# Strip comments, then collect "ZUAPI <return type> Zu_Name(<args>);".
regsub -all {/\*.*?\*/} $text {} text
regsub -all {//[^\n]*} $text {} text
set decls {}
foreach {all ret name args} [regexp -all -inline \
        {ZUAPI\s+([^;{}()]*?)\m(Zu\w+)\s*\(([^;{}]*?)\)\s*;} $text] {
    set ret [string trim [regsub -all {\s+} $ret { }]]
    set args [string trim [regsub -all {\s+} $args { }]]
    lappend decls [list $ret $name $args]
}

set h [open [file join $outdir zuDecls.h.new] w]
puts $h "/* zuDecls.h -- generated from zu.h by genstubs.tcl; do not edit. */"
puts $h "#ifndef ZU_DECLS_H\n#define ZU_DECLS_H\n"
puts $h "#define ZU_STUBS_MAGIC 0x5A550806\n"
puts $h "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
puts $h "typedef struct ZuStubs {\n    int magic;\n    void *hooks;"
foreach d $decls {
    lassign $d ret name args
    puts $h "    $ret (*[string tolower [string index $name 0]][string range $name 1 end])($args);"
}
puts $h "} ZuStubs;\n"
puts $h "#ifdef USE_ZU_STUBS"
puts $h "extern const ZuStubs *zuStubsPtr;"
foreach d $decls {
    lassign $d ret name args
    puts $h "#define $name (zuStubsPtr->[string tolower [string index $name 0]][string range $name 1 end])"
}
puts $h "#endif\n"
puts $h "ZUAPI const char *Zu_InitStubs(Tcl_Interp *interp, const char *version, int exact);"
puts $h "\n#ifdef __cplusplus\n}\n#endif\n#endif"
close $h

set c [open [file join $outdir zuStubInit.cc.new] w]
puts $c "// zuStubInit.cc -- generated from zu.h by genstubs.tcl; do not edit."
puts $c "#include \"zu.h\"\n#include \"zuDecls.h\"\n"
puts $c "extern \"C\" {\nZUAPI extern const ZuStubs zuStubs;\nconst ZuStubs zuStubs = {\n    ZU_STUBS_MAGIC,\n    nullptr,"
foreach d $decls {
    puts $c "    [lindex $d 1],"
}
puts $c "};\n}"
close $c

# Replace the outputs only when they changed, so unchanged builds stay quiet.
foreach name {zuDecls.h zuStubInit.cc} {
    set new [file join $outdir $name.new]
    set old [file join $outdir $name]
    set same 0
    if {[file exists $old]} {
        set a [open $old]; set b [open $new]
        set same [expr {[read $a] eq [read $b]}]
        close $a; close $b
    }
    if {$same} {
        file delete $new
        file mtime $old [clock seconds]
    } else {
        file rename -force $new $old
    }
}
