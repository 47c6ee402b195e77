# genstubs.tcl -- builds the toolkit's exported function table.
#
# Usage: tclsh genstubs.tcl header outdir ?prefix?
#
# Reads every declaration of the public header that starts with ZUAPI and
# writes two files into outdir:
#   zuDecls.h      the table's type ZuStubs, and, when USE_ZU_STUBS is
#                  defined, macros that route each call through the table;
#   zuStubInit.cc  the table itself, filled with the library's functions.
# Entries keep the order of the header: new functions go at its end of each
# section, never between existing ones, so the table's layout only grows.
#
# With a prefix other than the default Zu (the themed layer's Szu), the
# declarations start with SZUAPI, the names with Szu, and the files and
# the table are named after the prefix (szuDecls.h, SzuStubs, ...).

lassign $argv header outdir prefix
if {$prefix eq ""} {
    set prefix Zu
}
set api [string toupper $prefix]API
set lower [string tolower $prefix]
set upper [string toupper $prefix]
set f [open $header]
set text [read $f]
close $f

# Strip comments, then collect "ZUAPI <return type> Zu_Name(<args>);".
regsub -all {/\*.*?\*/} $text {} text
regsub -all {//[^\n]*} $text {} text
set decls {}
foreach {all ret name args} [regexp -all -inline \
        "$api\\s+(\[^;{}()\]*?)\\m(${prefix}\\w+)\\s*\\((\[^;{}\]*?)\\)\\s*;" $text] {
    set ret [string trim [regsub -all {\s+} $ret { }]]
    set args [string trim [regsub -all {\s+} $args { }]]
    lappend decls [list $ret $name $args]
}

set hfile ${lower}Decls.h
set cfile ${lower}StubInit.cc
set table ${prefix}Stubs
set tablePtr ${lower}StubsPtr
set magic 0x5A550806
if {$prefix ne "Zu"} {
    set magic 0x535A0806
}
set hname [file tail $header]

set h [open [file join $outdir $hfile.new] w]
puts $h "/* $hfile -- generated from $hname by genstubs.tcl; do not edit. */"
puts $h "#ifndef ${upper}_DECLS_H\n#define ${upper}_DECLS_H\n"
puts $h "#define ${upper}_STUBS_MAGIC $magic\n"
puts $h "#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
puts $h "typedef struct $table {\n    int magic;\n    void *hooks;"
foreach d $decls {
    lassign $d ret name args
    puts $h "    $ret (*[string tolower [string index $name 0]][string range $name 1 end])($args);"
}
puts $h "} $table;\n"
puts $h "#ifdef USE_${upper}_STUBS"
puts $h "extern const $table *$tablePtr;"
foreach d $decls {
    lassign $d ret name args
    puts $h "#define $name ($tablePtr->[string tolower [string index $name 0]][string range $name 1 end])"
}
puts $h "#endif\n"
if {$prefix eq "Zu"} {
    puts $h "ZUAPI const char *Zu_InitStubs(Tcl_Interp *interp, const char *version, int exact);"
}
puts $h "\n#ifdef __cplusplus\n}\n#endif\n#endif"
close $h

set c [open [file join $outdir $cfile.new] w]
puts $c "// $cfile -- generated from $hname by genstubs.tcl; do not edit."
puts $c "#include \"$hname\"\n#include \"$hfile\"\n"
puts $c "extern \"C\" {\n${api} extern const $table ${lower}Stubs;\nconst $table ${lower}Stubs = {\n    ${upper}_STUBS_MAGIC,\n    nullptr,"
foreach d $decls {
    puts $c "    [lindex $d 1],"
}
puts $c "};\n}"
close $c

# Replace the outputs only when they changed, so unchanged builds stay quiet.
foreach name [list $hfile $cfile] {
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
