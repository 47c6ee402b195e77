// optionTable.cc -- option tables without a window: compiling and sharing
// templates, name lookup with abbreviations and synonyms, defaults, and
// rollback of saved options.

#include "unit.h"

namespace {

// The record that options are written into. Width and text are kept both as the parsed value and
// as a Tcl object; the others have only the parsed value, so their text has to be rebuilt when
// asked for.
struct Rec {
    int width;
    Tcl_Obj *widthObj;
    double ratio;
    char *text;
    Tcl_Obj *textObj;
    int relief;
    int justify;
    int anchor;
    int state;
    int common;
};

// The record stores the index into this list, so "active" becomes 1. The null ends the list.
const char *const states[] = {"normal", "active", "disabled", nullptr};

#define OFF(f) static_cast<int>(offsetof(Rec, f))

// Reached by chaining from the main table. Its -width has -1 for both offsets, so it has no place
// in the record and its value is reported as empty.
const Zu_OptionSpec common[] = {
    {ZU_OPTION_INT, "-common", "common", "Common", "3", -1, OFF(common), 0, nullptr, 0x100},
    {ZU_OPTION_INT, "-width", "width", "Width", "99", -1, -1, 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

// The last number of each row is the bit reported when that option is set. The synonym row names
// its target instead of a field, and the end row's client data points at the next table in the
// chain.
const Zu_OptionSpec specs[] = {
    {ZU_OPTION_INT, "-width", "width", "Width", "10", OFF(widthObj), OFF(width), 0, nullptr, 0x1},
    {ZU_OPTION_SYNONYM, "-w", nullptr, nullptr, nullptr, -1, -1, 0, "-width", 0},
    {ZU_OPTION_DOUBLE, "-ratio", "ratio", "Ratio", "0.5", -1, OFF(ratio), ZU_OPT_NULL_OK, nullptr,
     0x2},
    {ZU_OPTION_STRING, "-text", "text", "Text", "abc", OFF(textObj), OFF(text), ZU_OPT_NULL_OK,
     nullptr, 0x4},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "raised", -1, OFF(relief), 0, nullptr, 0x8},
    {ZU_OPTION_JUSTIFY, "-justify", "justify", "Justify", "right", -1, OFF(justify), 0, nullptr,
     0x10},
    {ZU_OPTION_ANCHOR, "-anchor", "anchor", "Anchor", "sw", -1, OFF(anchor), 0, nullptr, 0x20},
    {ZU_OPTION_STRING_TABLE, "-state", "state", "State", "active", -1, OFF(state), 0, states, 0x40},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, common, 0},
};

class OptionTableTest : public ::testing::Test {
 protected:
    void SetUp() override {
        interp = ZuUnitInterp();
        table = Zu_CreateOptionTable(interp, specs);
        // The record must be zero before the defaults go in, because a stray pointer in text or
        // widthObj would look like an old value to be released.
        memset(&rec, 0, sizeof rec);
        ASSERT_EQ(Zu_InitOptions(interp, &rec, table, nullptr), TCL_OK);
    }
    void TearDown() override {
        // Freed before the table, which is what tells this call where the record's objects and
        // strings lie.
        Zu_FreeConfigOptions(&rec, table, nullptr);
        Zu_DeleteOptionTable(table);
    }
    // Sets options from a Tcl list of pairs, saving when asked.
    int Set(const char *pairs, Zu_SavedOptions *save, int *mask = nullptr) {
        // The elements in objv belong to the list, so the reference is held until Zu_SetOptions
        // has returned.
        Tcl_Obj *list = Tcl_NewStringObj(pairs, -1);
        Tcl_IncrRefCount(list);
        int objc;
        Tcl_Obj **objv;
        Tcl_ListObjGetElements(nullptr, list, &objc, &objv);
        int code = Zu_SetOptions(interp, &rec, table, objc, objv, nullptr, save, mask);
        Tcl_DecrRefCount(list);
        return code;
    }
    std::string Value(const char *name) {
        Tcl_Obj *n = Tcl_NewStringObj(name, -1);
        Tcl_IncrRefCount(n);
        Tcl_Obj *v = Zu_GetOptionValue(interp, &rec, table, n, nullptr);
        std::string s = v ? Tcl_GetString(v) : std::string("ERROR: ") + Tcl_GetStringResult(interp);
        // Raising and dropping the count frees an object that was made just for this call, while
        // one that the record also holds survives. The text has been copied by then.
        if (v) {
            Tcl_IncrRefCount(v);
            Tcl_DecrRefCount(v);
        }
        Tcl_DecrRefCount(n);
        return s;
    }
    std::string Info(const char *name) {
        // A null name is passed through as it is and asks for all options at once.
        Tcl_Obj *n = name ? Tcl_NewStringObj(name, -1) : nullptr;
        if (n) Tcl_IncrRefCount(n);
        Tcl_Obj *v = Zu_GetOptionInfo(interp, &rec, table, n, nullptr);
        std::string s = v ? Tcl_GetString(v) : std::string("ERROR: ") + Tcl_GetStringResult(interp);
        if (v) {
            Tcl_IncrRefCount(v);
            Tcl_DecrRefCount(v);
        }
        if (n) Tcl_DecrRefCount(n);
        return s;
    }
    Tcl_Interp *interp;
    Zu_OptionTable table;
    Rec rec;
};

}  // namespace

TEST_F(OptionTableTest, DefaultsFillTheRecord) {
    EXPECT_EQ(rec.width, 10);
    EXPECT_DOUBLE_EQ(rec.ratio, 0.5);
    EXPECT_STREQ(rec.text, "abc");
    EXPECT_EQ(rec.relief, 2);
    EXPECT_EQ(rec.justify, 1);
    EXPECT_EQ(rec.anchor, 5);
    EXPECT_EQ(rec.state, 1);
    EXPECT_EQ(rec.common, 3);
}

TEST_F(OptionTableTest, TablesAreSharedPerTemplate) {
    Zu_OptionTable again = Zu_CreateOptionTable(interp, specs);
    EXPECT_EQ(again, table);
    // Gives back only the reference taken in this test. The lookups after it, and TearDown, still
    // use the shared table through the fixture's own reference.
    Zu_DeleteOptionTable(again);
    EXPECT_EQ(ZuGetOptionSpec("-wid", table), &specs[0]);
    // An exact name wins over being a prefix of -width, and the result is the synonym's own row,
    // not the row it stands for.
    EXPECT_EQ(ZuGetOptionSpec("-w", table), &specs[1]);
    EXPECT_EQ(ZuGetOptionSpec("-com", table), &common[0]);
    EXPECT_EQ(ZuGetOptionSpec("-nosuch", table), nullptr);
}

TEST_F(OptionTableTest, LookupAndSynonyms) {
    // Values are abbreviated as well as names: "l" is left and "dis" is disabled.
    ASSERT_EQ(Set("-w 5 -rat 2 -rel sunken -j l -anchor n -st dis", nullptr), TCL_OK);
    EXPECT_EQ(rec.width, 5);
    EXPECT_EQ(Value("-width"), "5");
    EXPECT_EQ(Value("-w"), "5");
    // Ratio keeps no object, so the text comes from the stored double and "2" reads back as "2.0".
    EXPECT_EQ(Value("-ratio"), "2.0");
    EXPECT_EQ(Value("-relief"), "sunken");
    EXPECT_EQ(Value("-justify"), "left");
    EXPECT_EQ(Value("-anchor"), "n");
    EXPECT_EQ(Value("-state"), "disabled");
    // Asking about the synonym describes its target; the listing of all options shows the synonym
    // as a two-element entry instead.
    EXPECT_EQ(Info("-w"), "-width width Width 10 5");
    EXPECT_EQ(Value("-bogus"), "ERROR: unknown option \"-bogus\"");
    // The widget's own -width hides the chained one; its prefix is not ambiguous.
    EXPECT_EQ(Info("-wi"), "-width width Width 10 5");
    // -r matches -ratio and -relief.
    EXPECT_EQ(Set("-r 1", nullptr), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "unknown option \"-r\"");
}

TEST_F(OptionTableTest, InfoListsEveryOptionOfTheChain) {
    // Entries follow the order of the rows, with the chained table last. Both -width rows appear,
    // the second with an empty value because it has no field.
    EXPECT_EQ(Info(nullptr),
              "{-width width Width 10 10} {-w -width} {-ratio ratio Ratio 0.5 0.5} "
              "{-text text Text abc abc} {-relief relief Relief raised raised} "
              "{-justify justify Justify right right} {-anchor anchor Anchor sw sw} "
              "{-state state State active active} {-common common Common 3 3} "
              "{-width width Width 99 {}}");
}

TEST_F(OptionTableTest, MaskAndNullValues) {
    int mask = 0;
    ASSERT_EQ(Set("-text {} -ratio {} -common 1 -relief flat", nullptr, &mask), TCL_OK);
    // Only the four options named in the call add their bits: 0x2 + 0x4 + 0x8 + 0x100 = 0x10e.
    EXPECT_EQ(mask, 0x4 | 0x2 | 0x100 | 0x8);
    // An empty value for an option with ZU_OPT_NULL_OK clears both forms, the string and the
    // object. A double has no null, so ratio becomes 0.0.
    EXPECT_EQ(rec.text, nullptr);
    EXPECT_EQ(rec.textObj, nullptr);
    EXPECT_DOUBLE_EQ(rec.ratio, 0.0);
    EXPECT_EQ(Value("-text"), "");
    // Relief is declared without ZU_OPT_NULL_OK, so an empty value is an error here.
    EXPECT_EQ(Set("-relief {}", nullptr), TCL_ERROR);
}

TEST_F(OptionTableTest, RollbackRestoresEverythingEvenBeyondTwentyItems) {
    std::string pairs;
    // Sixty good settings come before the bad one. Since -width is set thirty times, the value to
    // get back is the 10 from before the first setting, not the 28 that the last one replaced.
    for (int i = 0; i < 30; i++) pairs += ZuFormat(" -width %d -text t%d", i, i);
    pairs += " -state bogus";
    Zu_SavedOptions saved;
    ASSERT_EQ(Set(pairs.c_str(), &saved), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp),
                 "bad state \"bogus\": must be normal, active, or disabled");
    EXPECT_EQ(rec.width, 10);
    EXPECT_STREQ(rec.text, "abc");
    EXPECT_EQ(Value("-width"), "10");
    // The failed call does the rollback itself and leaves the save area empty, so the test has
    // nothing to restore or free.
    EXPECT_EQ(saved.numItems, 0);
    EXPECT_EQ(saved.nextPtr, nullptr);
}

TEST_F(OptionTableTest, SavedOptionsCommitOrRestore) {
    {
        ZuSavedOptionsGuard guard;
        ASSERT_EQ(Set("-width 7 -text new", guard.get()), TCL_OK);
        EXPECT_EQ(rec.width, 7);
        // Leaving without Commit() puts the old values back.
    }
    EXPECT_EQ(rec.width, 10);
    EXPECT_STREQ(rec.text, "abc");
    {
        ZuSavedOptionsGuard guard;
        // An option given twice in one call ends with its last value, so width is 9 after the
        // commit.
        ASSERT_EQ(Set("-width 8 -text kept -width 9", guard.get()), TCL_OK);
        guard.Commit();
    }
    EXPECT_EQ(rec.width, 9);
    EXPECT_STREQ(rec.text, "kept");
}

TEST_F(OptionTableTest, MissingValueAndErrorInfo) {
    Zu_SavedOptions saved;
    EXPECT_EQ(Set("-width 3 -text", &saved), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "value for \"-text\" missing");
    // The -width 3 ahead of the missing value was applied first and then undone, because a save
    // area was passed.
    EXPECT_EQ(rec.width, 10);
    ASSERT_EQ(Set("-width 3 -relief bogus", nullptr), TCL_ERROR);
    // Without a save area there is no rollback: settings made before the failing one stay.
    EXPECT_EQ(rec.width, 3);
    Tcl_Obj *opts = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_IncrRefCount(opts);
    Tcl_Obj *key = Tcl_NewStringObj("-errorinfo", -1), *info = nullptr;
    Tcl_IncrRefCount(key);
    Tcl_DictObjGet(nullptr, opts, key, &info);
    ASSERT_NE(info, nullptr);
    // Searched for as a part, since the trace also holds the message and may hold more lines.
    EXPECT_NE(std::string(Tcl_GetString(info)).find("\n    (processing \"-relief\" option)"),
              std::string::npos);
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(opts);
}

namespace {

// Holds objects only, so values can be reported without being turned into colours or borders,
// which would need a window.
struct MonoRec {
    Tcl_Obj *bgObj;
    Tcl_Obj *fgObj;
};

// The client data of the background row is its default for monochrome windows. The foreground row
// gives none, so black serves at every depth.
const Zu_OptionSpec monoSpecs[] = {
    {ZU_OPTION_BORDER, "-background", "background", "Background", "#d9d9d9",
     static_cast<int>(offsetof(MonoRec, bgObj)), -1, 0, "white", 0},
    {ZU_OPTION_COLOR, "-foreground", "foreground", "Foreground", "black",
     static_cast<int>(offsetof(MonoRec, fgObj)), -1, 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

}  // namespace

TEST(OptionTableMono, DepthOneWindowsReportTheMonochromeDefault) {
    Tcl_Interp *interp = ZuUnitInterp();
    Zu_OptionTable table = Zu_CreateOptionTable(interp, monoSpecs);
    // The options are never initialised: both objects stay null, the values print as {}, and there
    // is nothing in the record to free.
    MonoRec rec = {nullptr, nullptr};
    ZuWindow mono;
    // Only the depth is filled in, so the query may rely on no other part of the window.
    memset(&mono, 0, sizeof mono);
    mono.depth = 1;
    ZuWindow color = mono;
    color.depth = 24;
    auto info = [&](ZuWindow *w) {
        Tcl_Obj *v = Zu_GetOptionInfo(interp, &rec, table, nullptr, w ? ZuHandle(w) : nullptr);
        Tcl_IncrRefCount(v);
        std::string s = Tcl_GetString(v);
        Tcl_DecrRefCount(v);
        return s;
    };
    EXPECT_EQ(info(&mono),
              "{-background background Background white {}} "
              "{-foreground foreground Foreground black {}}");
    EXPECT_EQ(info(&color),
              "{-background background Background #d9d9d9 {}} "
              "{-foreground foreground Foreground black {}}");
    // With no window there is no depth to test, and the ordinary defaults are reported.
    EXPECT_EQ(info(nullptr), info(&color));
    Zu_DeleteOptionTable(table);
}

TEST_F(OptionTableTest, OptionNamesCacheTheirLookup) {
    Tcl_Obj *name = Tcl_NewStringObj("-wid", -1);
    Tcl_IncrRefCount(name);
    Tcl_Obj *v = Zu_GetOptionValue(interp, &rec, table, name, nullptr);
    ASSERT_NE(v, nullptr);
    // The lookup stores its result inside the name object, so a later use of the same object need
    // not search the table again.
    EXPECT_EQ(name->typePtr, &zuOptionObjType);
    // A copy shares the lookup; the table outlives neither.
    Tcl_Obj *copy = Tcl_DuplicateObj(name);
    Tcl_IncrRefCount(copy);
    EXPECT_EQ(copy->typePtr, &zuOptionObjType);
    // Comparing pointers works because the record keeps the -width object and hands out that same
    // one each time.
    EXPECT_EQ(Zu_GetOptionValue(interp, &rec, table, copy, nullptr), v);
    Tcl_DecrRefCount(copy);
    Tcl_DecrRefCount(name);
}

TEST(OptionObjType, OnlyLookupsMakeOptionValues) {
    Tcl_Interp *interp = ZuUnitInterp();
    Tcl_Obj *obj = Tcl_NewStringObj("-width", -1);
    Tcl_IncrRefCount(obj);
    // A generic conversion knows no option table to search, so it has to fail; the type can only
    // come from a lookup through a table.
    EXPECT_EQ(Tcl_ConvertToType(interp, obj, &zuOptionObjType), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp),
                 "can't convert value to option except via GetOptionFromObj API");
    // The refused conversion must not leave the object marked with a type whose contents were
    // never filled in.
    EXPECT_NE(obj->typePtr, &zuOptionObjType);
    Tcl_DecrRefCount(obj);
}
