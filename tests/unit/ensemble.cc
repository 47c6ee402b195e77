// ensemble.cc -- ensembles built from subcommand tables: mapping, prefixes,
// nested tables, entries supplied elsewhere, and client data.

#include "unit.h"

namespace {

// Answers with its client data followed by the arguments from objv[1] on, so one result shows both
// which data reached the command and which words were left to it. The client data must be a
// NUL-terminated string.
int EchoCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Tcl_Obj *result = Tcl_NewStringObj(static_cast<const char *>(clientData), -1);
    for (int i = 1; i < objc; i++)
        Tcl_AppendStringsToObj(result, " ", Tcl_GetString(objv[i]), nullptr);
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// Folds the completion code into the text: a failed script gives "error: " and its message, which
// lets one string comparison check both.
std::string Eval(Tcl_Interp *interp, const char *script) {
    int code = Tcl_Eval(interp, script);
    std::string result = Tcl_GetStringResult(interp);
    return code == TCL_OK ? result : "error: " + result;
}

// A row pairs a name with either a procedure or a nested table. A row with neither, such as
// "elsewhere", only reserves the name for a command defined by other means, and a row with a null
// name ends the table.
const ZuEnsemble innerMap[] = {{"deep", EchoCmd, nullptr}, {nullptr, nullptr, nullptr}};
const ZuEnsemble outerMap[] = {{"alpha", EchoCmd, nullptr},
                               {"beta", EchoCmd, nullptr},
                               {"nested", nullptr, innerMap},
                               {"elsewhere", nullptr, nullptr},
                               {nullptr, nullptr, nullptr}};

}  // namespace

TEST(Ensemble, MapsSubcommandsWithPrefixesAndClientData) {
    Tcl_Interp *interp = ZuUnitInterp();
    // Static because the commands stay in the shared interpreter after this test returns, and the
    // pointer they were given must still be valid then.
    static char data[] = "cd";
    ASSERT_NE(ZuMakeEnsemble(interp, "::", "ensT", data, outerMap), nullptr);
    EXPECT_EQ(Eval(interp, "ensT alpha 1 2"), "cd 1 2");
    EXPECT_EQ(Eval(interp, "ensT b x"), "cd x");
    EXPECT_EQ(Eval(interp, "ensT nested deep y"), "cd y");
    // Abbreviation works at each level separately: "n" selects nested in the outer table, then "d"
    // selects deep in the inner one.
    EXPECT_EQ(Eval(interp, "ensT n d"), "cd");
    EXPECT_EQ(Eval(interp, "namespace which ::ensT::alpha"), "::ensT::alpha");
    // The map already names a target for "elsewhere" although no such command exists yet; it is
    // looked up when called, so the proc defined further down is found.
    EXPECT_EQ(Eval(interp, "dict get [namespace ensemble configure ensT -map] elsewhere"),
              "::ensT::elsewhere");
    EXPECT_EQ(Eval(interp, "ensT zzz"),
              "error: unknown or ambiguous subcommand \"zzz\": must be alpha, beta, elsewhere, or "
              "nested");
    // The subcommand "elsewhere" names a command that a script supplies.
    EXPECT_EQ(
        Eval(interp, "proc ::ensT::elsewhere {args} {return [list script {*}$args]}; ensT e q"),
        "script q");
}

TEST(Ensemble, InANamespaceAndWithoutMap) {
    Tcl_Interp *interp = ZuUnitInterp();
    static char data[] = "ns";
    // Without a table there is nothing to build, and the null return says so.
    EXPECT_EQ(ZuMakeEnsemble(interp, "::", "ensNone", data, nullptr), nullptr);
    // Nothing in this test creates ::unitns beforehand, so the call has to cope with a namespace
    // that may not exist.
    ASSERT_NE(ZuMakeEnsemble(interp, "::unitns", "ens", data, outerMap), nullptr);
    EXPECT_EQ(Eval(interp, "::unitns::ens alpha"), "ns");
    EXPECT_EQ(Eval(interp, "namespace which ::unitns::ens::nested::deep"),
              "::unitns::ens::nested::deep");
}
