// bindPattern.cc -- the event pattern language: canonical forms read back
// as the same sequence, errors leave no sequence behind, and malformed
// input of any shape is refused cleanly.

#include "unit.h"

namespace {

// A pattern table of its own for each test.
class PatternTable : public ::testing::Test {
 protected:
    // The second argument fixes how many int-sized words each key spans, so keys handed to this
    // table must have exactly the layout that ZuFindSequence builds.
    void SetUp() override { Tcl_InitHashTable(&table_, ZU_PATTERN_KEY_WORDS); }
    void TearDown() override {
        Tcl_HashSearch search;
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&table_, &search); h;
             h = Tcl_NextHashEntry(&search)) {
            // An entry's value heads a chain linked through nextSeqPtr, so one key can own several
            // sequences. The link is read before ZuFreePatSeq, because p must not be touched once
            // it has been freed.
            for (auto *p = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)); p;) {
                ZuPatSeq *next = p->nextSeqPtr;
                ZuFreePatSeq(p);
                p = next;
            }
        }
        // This comes last: Tcl_DeleteHashTable releases the entries but not what their values
        // point to, so deleting first would lose the sequences.
        Tcl_DeleteHashTable(&table_);
    }
    // With create 0 this is a pure lookup; with 1 a sequence not yet in the table is added to it.
    // A null return is told apart from a plain miss by *errorPtr, which callers set to 0
    // beforehand.
    ZuPatSeq *Find(const char *s, int create, int *errorPtr) {
        return ZuFindSequence(ZuUnitInterp(), &table_, nullptr, s, create, 1, nullptr, errorPtr);
    }
    // Holding a reference while the text is copied lets a newly made object be freed here, and the
    // returned string does not depend on the object's lifetime.
    std::string Canonical(ZuPatSeq *p) {
        Tcl_Obj *o = ZuGetPatternObj(p);
        Tcl_IncrRefCount(o);
        std::string s = Tcl_GetString(o);
        Tcl_DecrRefCount(o);
        return s;
    }
    Tcl_HashTable table_;
};

TEST_F(PatternTable, CanonicalFormsReadBackAsTheSameSequence) {
    const char *cases[][2] = {
        {"a", "a"},
        {"<Key-a>", "a"},
        {"<KeyPress-a>", "a"},
        {"<Control-Key-a>", "<Control-Key-a>"},
        {"<1>", "<Button-1>"},
        {"<Double-1>", "<Double-Button-1>"},
        {"<Triple-Shift-ButtonRelease-2>", "<Triple-Shift-ButtonRelease-2>"},
        {"<Quadruple-Key-x>", "<Quadruple-Key-x>"},
        {"<Button1-Motion>", "<B1-Motion>"},
        {"<M1-Key-b>", "<Mod1-Key-b>"},
        {"<Command-Option-Key>", "<Mod1-Mod2-Key>"},
        {"<<Paste>>", "<<Paste>>"},
        {"<Key-space>", "<Key-space>"},
        {"<Key-less>", "<Key-less>"},
        {"ab c", "abc"},
        {"<Double-1><Key-a>", "<Double-Button-1>a"},
        {"<1><1>", "<Button-1><Button-1>"},
        {"<Any-Enter>", "<Enter>"},
        {"<MouseWheel>", "<MouseWheel>"},
        {"<Activate>", "<Activate>"},
        {"<Meta-Alt-Extended-Key-F1>", "<Meta-Alt-Extended-Key-F1>"},
    };
    // The cases share one table, so "a", "<Key-a>" and "<KeyPress-a>" all have to lead to one
    // stored sequence. The second lookup passes create 0 and can therefore succeed only by finding
    // what the first one stored.
    for (auto &c : cases) {
        int error = 0;
        ZuPatSeq *p = Find(c[0], 1, &error);
        ASSERT_NE(p, nullptr) << c[0] << ": " << Tcl_GetStringResult(ZuUnitInterp());
        EXPECT_EQ(Canonical(p), c[1]) << c[0];
        // The canonical text names the very same stored sequence.
        EXPECT_EQ(Find(c[1], 0, &error), p) << c[1];
    }
}

TEST_F(PatternTable, ErrorsCreateNothing) {
    const char *bad[] = {
        "",
        "<",
        "<>",
        "<<",
        "<<>>",
        "<Control>",
        "<Key-a",
        "<Key-a b>",
        "<Enter-1>",
        "<Enter-a>",
        "\x01",
        "<Double-<<X>>>",
        "a<<X>>",
        "<Control-Control-Control-Control-Control-Control-Control-Control-Control-"
        "Control-Control-Control-Control-Control-Control-Control-Control-Control>"};
    for (const char *s : bad) {
        int error = 0;
        EXPECT_EQ(Find(s, 1, &error), nullptr) << s;
        EXPECT_EQ(error, 1) << s;
    }
    // Every attempt above asked for creation, so a hash entry made before the pattern was found to
    // be bad would show up in this count.
    EXPECT_EQ(table_.numEntries, 0);
}

TEST_F(PatternTable, OverlongFieldsAndSequencesAreRefused) {
    std::string longField = "<" + std::string(200, 'x') + ">";
    int error = 0;
    EXPECT_EQ(Find(longField.c_str(), 1, &error), nullptr);
    EXPECT_EQ(error, 1);
    // These lengths sit on either side of the limit: 30 single-character events are accepted and
    // 31 are not.
    std::string seq30(30, 'a'), seq31(31, 'a');
    EXPECT_NE(Find(seq30.c_str(), 1, &error), nullptr);
    EXPECT_EQ(Find(seq31.c_str(), 1, &error), nullptr);
    EXPECT_EQ(error, 1);
    std::string tooManyRepeats;
    // Repeats count as separate events: eight quadruple clicks make 8 * 4 = 32, over the limit of
    // 30, although only eight patterns are written. Seven would make 28 and fit.
    for (int i = 0; i < 8; i++) tooManyRepeats += "<Quadruple-1>";
    EXPECT_EQ(Find(tooManyRepeats.c_str(), 1, &error), nullptr);
    EXPECT_STREQ(Tcl_GetStringResult(ZuUnitInterp()),
                 "event sequence too long: at most 30 events allowed");
}

TEST_F(PatternTable, EveryPrefixOfAValidPatternIsHandled) {
    // Truncations of valid patterns are the malformed inputs met in practice.
    const char *full = "<Control-Shift-Double-ButtonRelease-3><<Virtual>>ab<Key-Return>";
    std::string s(full);
    // The bound is inclusive, so both the empty string and the whole pattern are tried. With
    // create 0 nothing is stored, and the outcome is left open: what matters is that each call
    // returns.
    for (size_t n = 0; n <= s.size(); n++) {
        int error = 0;
        Find(s.substr(0, n).c_str(), 0, &error);
    }
    SUCCEED();
}

}  // namespace
