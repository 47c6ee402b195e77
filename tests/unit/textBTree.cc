// textBTree.cc -- the text B-tree against a plain model: lines as strings,
// a set of tags per character, marks as positions, line heights as a list.
// Seeded random edits, tag changes and mark moves; after every step the
// tree's own consistency check runs and content, tag state and ranges,
// line lookups, pixel lookups and marks are compared with the model.

#include "unit.h"

#include "text/textBTreeInt.h"

#include <map>
#include <random>
#include <set>

namespace {

// Positions are byte offsets into text. tags has one entry per byte and heights one per newline,
// the artificial last line included, so an edit must change all three together.
struct Model {
    std::string text;                      // every line, the artificial last one too
    std::vector<std::set<int>> tags;       // per byte of text
    std::vector<int> heights;              // per line, for the one pixel client
    std::map<ZuTextSegment *, int> marks;  // mark -> byte position

    // The artificial line's newline is subtracted: "\n\n" is one real line.
    int NumLines() const {  // real lines, as ZuBTreeNumLines counts them
        return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    // The byte of the last real line's newline: nothing is inserted after
    // it and it is never deleted.
    int LastNewline() const { return static_cast<int>(text.size()) - 2; }
    int LineStart(int line) const {
        int pos = 0;
        for (int i = 0; i < line; i++) pos = static_cast<int>(text.find('\n', pos)) + 1;
        return pos;
    }
    int LineOf(int pos) const {
        return static_cast<int>(std::count(text.begin(), text.begin() + pos, '\n'));
    }
};

class TextBTreeTest : public ::testing::Test {
 protected:
    // Must rebuild everything the previous run used, since one test calls TearDown and SetUp by
    // hand between its seeds. maxLevel_ and maxLines_ are left alone on purpose of that test,
    // which reads them across all its runs.
    void SetUp() override {
        memset(&shared_, 0, sizeof(shared_));
        Tcl_InitHashTable(&shared_.tagTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared_.markTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared_.windowTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared_.imageTable, TCL_STRING_KEYS);
        shared_.tree = ZuBTreeCreate(&shared_);
        tree_ = shared_.tree;
        model_ = Model();
        model_.text = "\n\n";
        model_.tags.assign(2, {});
        model_.heights.assign(2, 0);
        // A global switch, not part of the tree, so TearDown has to turn it off again for other
        // tests.
        zuBTreeDebug = 1;
    }
    void TearDown() override {
        zuBTreeDebug = 0;
        // The tree goes first, while the tags, peers and tables it refers to still exist. Linked
        // marks are then freed through the model's map.
        ZuBTreeDestroy(tree_);
        for (auto &m : model_.marks) ZuTextSegFree(m.first);
        for (ZuTextTag *tagPtr : tags_) delete tagPtr;
        for (ZuText *peer : peers_) ZuFree(peer);
        // Emptied so that a second TearDown on the same object does not free the same tags and
        // peers again.
        tags_.clear();
        peers_.clear();
        Tcl_DeleteHashTable(&shared_.tagTable);
        Tcl_DeleteHashTable(&shared_.markTable);
        Tcl_DeleteHashTable(&shared_.windowTable);
        Tcl_DeleteHashTable(&shared_.imageTable);
    }

    ZuTextTag *AddTag(const std::string &name, bool elide = false, int elideValue = 1) {
        auto *tagPtr = new ZuTextTag();
        int isNew;
        Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&shared_.tagTable, name.c_str(), &isNew);
        // The name is the table's own copy of the key, so it lives as long as tagTable and is not
        // freed with the tag.
        tagPtr->name = static_cast<const char *>(Tcl_GetHashKey(&shared_.tagTable, hPtr));
        // Priorities rise in order of creation, so a tag's priority equals its index in tags_. The
        // model uses that index as the tag's id and relies on the match when it works out elision.
        tagPtr->priority = shared_.numTags++;
        tagPtr->wrapMode = TEXT_WRAPMODE_NULL;
        tagPtr->tabStyle = ZU_TEXT_TABSTYLE_NONE;
        if (elide) {
            // A value of 0 is not the same as no elide option: such a tag makes text visible over
            // a lower tag that hides it.
            tagPtr->elideString = const_cast<char *>(elideValue ? "1" : "0");
            tagPtr->elide = elideValue;
        }
        Tcl_SetHashValue(hPtr, tagPtr);
        tags_.push_back(tagPtr);
        return tagPtr;
    }

    ZuText *AddPeer(int defaultHeight) {
        auto *peer = ZuAlloc<ZuText>();
        memset(peer, 0, sizeof(*peer));
        peer->sharedTextPtr = &shared_;
        // New peers go to the front, so after adding p0, p1 and p2 the list runs p2, p1, p0.
        peer->next = shared_.peers;
        shared_.peers = peer;
        ZuBTreeAddClient(tree_, peer, defaultHeight);
        peers_.push_back(peer);
        return peer;
    }

    ZuTextIndex IndexAt(int pos) {
        int line = model_.LineOf(pos);
        ZuTextIndex index;
        index.tree = tree_;
        // With no peer, lines count from the start of the whole tree and not from a peer's start
        // line.
        index.textPtr = nullptr;
        index.linePtr = ZuBTreeFindLine(tree_, nullptr, line);
        index.byteIndex = pos - model_.LineStart(line);
        return index;
    }
    int PosOf(const ZuTextIndex &index) {
        int line = ZuBTreeLinesTo(nullptr, index.linePtr);
        return model_.LineStart(line) + index.byteIndex;
    }

    std::string TreeText() {
        std::string s;
        int n = ZuBTreeNumLines(tree_, nullptr);
        // Runs to n inclusive, because line n is the artificial last line, which model_.text holds
        // as well.
        for (int i = 0; i <= n; i++) {
            ZuTextLine *linePtr = ZuBTreeFindLine(tree_, nullptr, i);
            for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                // Marks and tag toggles are segments in the same chain but carry no text.
                if (segPtr->typePtr == &zuTextCharType) s += ZuSegChars(segPtr);
            }
        }
        return s;
    }

    // --- Edits, applied to the tree and the model alike.

    void Insert(int pos, const std::string &s) {
        // The index has to be made before the model changes, while both still describe the old
        // text.
        ZuTextIndex index = IndexAt(pos);
        ZuBTreeInsertChars(tree_, &index, s.c_str());
        // New text takes the tags that run on both sides of it.
        std::set<int> inherit;
        // At position 0 there is no character before, so the new text takes no tag even if the
        // first character has one.
        if (pos > 0) {
            for (int t : model_.tags[pos - 1]) {
                if (model_.tags[pos].count(t)) inherit.insert(t);
            }
        }
        int line = model_.LineOf(pos);
        int newLines = static_cast<int>(std::count(s.begin(), s.end(), '\n'));
        // The lines split off copy the height of the line they came from: "a\nb" put into a line
        // of height 21 leaves two lines of 21.
        model_.heights.insert(model_.heights.begin() + line + 1, newLines, model_.heights[line]);
        model_.text.insert(static_cast<size_t>(pos), s);
        model_.tags.insert(model_.tags.begin() + pos, s.size(), inherit);
        int n = static_cast<int>(s.size());
        for (auto &m : model_.marks) {
            bool left = m.first->typePtr == &zuTextLeftMarkType;
            // A mark exactly at the insertion point stays if it has left gravity and moves behind
            // the new text if it has right gravity. Marks further on move in either case.
            if (m.second > pos || (m.second == pos && !left)) m.second += n;
        }
    }

    void Delete(int from, int to) {
        // The range is from up to but not including to. Both indexes are taken before the delete,
        // since afterwards the model no longer matches the tree.
        ZuTextIndex index1 = IndexAt(from), index2 = IndexAt(to);
        ZuBTreeDeleteIndexRange(tree_, &index1, &index2);
        int line1 = model_.LineOf(from), line2 = model_.LineOf(to);
        model_.heights.erase(model_.heights.begin() + line1 + 1,
                             model_.heights.begin() + line2 + 1);
        model_.text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        model_.tags.erase(model_.tags.begin() + from, model_.tags.begin() + to);
        for (auto &m : model_.marks) {
            // A mark inside the range falls back to from. One exactly at to takes the second
            // branch, with the same result as shifting it.
            if (m.second > to) {
                m.second -= to - from;
            } else if (m.second > from) {
                m.second = from;
            }
        }
    }

    // Applies the tag to both sides and checks the tree's return value: 1 if at least one
    // character changed state, 0 if the range was already as asked. tagId must be the tag's index
    // in tags_.
    void Tag(int from, int to, ZuTextTag *tagPtr, int tagId, bool add) {
        bool differs = false;
        for (int i = from; i < to; i++) {
            bool has = model_.tags[i].count(tagId) > 0;
            if (has != add) differs = true;
            if (add) {
                model_.tags[i].insert(tagId);
            } else {
                model_.tags[i].erase(tagId);
            }
        }
        // Tags do not alter text or lines, so the indexes may be made after the model has been
        // updated.
        ZuTextIndex index1 = IndexAt(from), index2 = IndexAt(to);
        int changed = ZuBTreeTag(&index1, &index2, tagPtr, add);
        EXPECT_EQ(changed, differs ? 1 : 0) << "tag " << tagPtr->name << " " << from << "-" << to;
    }

    void SetMark(ZuTextSegment *markPtr, int pos) {
        // Being in model_.marks stands for being linked in the tree. A linked mark must leave its
        // old line first, or its one chain pointer would serve two places.
        if (model_.marks.count(markPtr)) ZuBTreeUnlinkSegment(markPtr, markPtr->body.mark.linePtr);
        ZuTextIndex index = IndexAt(pos);
        ZuBTreeLinkSegment(markPtr, &index);
        model_.marks[markPtr] = pos;
    }

    // The new mark is in neither tree nor model until SetMark. From then on TearDown frees it, and
    // before that it belongs to the caller.
    ZuTextSegment *NewMark(bool left) {
        ZuTextSegment *markPtr = ZuTextSegAlloc(ZuSegBodyMax);
        memset(static_cast<void *>(markPtr), 0, sizeof(ZuTextSegment));
        markPtr->typePtr = left ? &zuTextLeftMarkType : &zuTextRightMarkType;
        return markPtr;
    }

    // --- Comparisons.

    void CompareAll(std::mt19937 &rng) {
        ZuBTreeCheck(tree_);
        ASSERT_EQ(TreeText(), model_.text);
        ASSERT_EQ(ZuBTreeNumLines(tree_, nullptr), model_.NumLines());
        // Line lookups both ways.
        for (int line = 0; line <= model_.NumLines(); line++) {
            ZuTextLine *linePtr = ZuBTreeFindLine(tree_, nullptr, line);
            ASSERT_NE(linePtr, nullptr);
            ASSERT_EQ(ZuBTreeLinesTo(nullptr, linePtr), line);
        }
        EXPECT_EQ(ZuBTreeFindLine(tree_, nullptr, model_.NumLines() + 1), nullptr);
        EXPECT_EQ(ZuBTreeFindLine(tree_, nullptr, -1), nullptr);

        // Tag state at sample positions.
        std::uniform_int_distribution<int> anyPos(0, static_cast<int>(model_.text.size()) - 1);
        // Random positions are enough here because this runs after nearly every step. They may
        // fall on the artificial newline too, which must have no tags.
        for (int k = 0; k < 8; k++) {
            int pos = anyPos(rng);
            ZuTextIndex index = IndexAt(pos);
            int numTags;
            ZuTextTag **tagArray = ZuBTreeGetTags(&index, nullptr, &numTags);
            std::set<int> got;
            for (int i = 0; i < numTags; i++) got.insert(TagId(tagArray[i]));
            // The array belongs to the caller, and it may be null.
            if (tagArray) ZuFree(tagArray);
            ASSERT_EQ(got, model_.tags[pos]) << "tags at " << pos;
            for (int t : {0, 1, 2}) {
                if (t >= static_cast<int>(tags_.size())) break;
                ASSERT_EQ(ZuBTreeCharTagged(&index, tags_[t]), model_.tags[pos].count(t) > 0)
                    << "tag " << t << " at " << pos;
            }
            // Elide state: the highest-priority eliding tag on the char.
            int want = 0;
            // The set is ordered by id, which is also the priority, so the first eliding tag met
            // from the back decides. In the run where all tags elide, a character with tags 2 and
            // 3 is visible, as 3 has the value 0.
            for (auto it = model_.tags[pos].rbegin(); it != model_.tags[pos].rend(); ++it) {
                if (tags_[*it]->elideString) {
                    want = tags_[*it]->elide;
                    break;
                }
            }
            ASSERT_EQ(ZuTextIsElided(nullptr, &index, nullptr), want) << "elide at " << pos;
        }
        // Counting visible characters between two positions walks the
        // toggles with the same elide tracking.
        for (int k = 0; k < 2; k++) {
            int a = anyPos(rng), b = anyPos(rng);
            if (a > b) std::swap(a, b);
            int want = 0;
            for (int i = a; i < b; i++) {
                int e = 0;
                for (auto it = model_.tags[i].rbegin(); it != model_.tags[i].rend(); ++it) {
                    if (tags_[*it]->elideString) {
                        e = tags_[*it]->elide;
                        break;
                    }
                }
                if (!e) want++;
            }
            ZuTextIndex i1 = IndexAt(a), i2 = IndexAt(b);
            ASSERT_EQ(ZuTextIndexCount(nullptr, &i1, &i2, COUNT_DISPLAY_CHARS), want)
                << "visible chars " << a << "-" << b;
            // The test text is plain ASCII, so characters and bytes count the same.
            ASSERT_EQ(ZuTextIndexCount(nullptr, &i1, &i2, COUNT_CHARS), b - a);
        }

        // Ranges of the first tags, forward and backward.
        for (int t = 0; t < std::min<int>(3, static_cast<int>(tags_.size())); t++) {
            std::vector<int> want;
            bool on = false;
            // Goes one past the last byte, so that a range still open there would be closed. A tag
            // on bytes 2 and 3 gives the boundaries 2 and 4.
            for (int i = 0; i <= static_cast<int>(model_.text.size()); i++) {
                bool has = i < static_cast<int>(model_.text.size()) && model_.tags[i].count(t);
                if (has != on) want.push_back(i);
                on = has;
            }
            ZuTextIndex first = IndexAt(0);
            ZuTextIndex last = IndexAt(static_cast<int>(model_.text.size()) - 1);
            std::vector<int> got;
            // The forward search does not report a toggle at its own starting point, so a range
            // that begins at 0 is added by hand.
            if (ZuBTreeCharTagged(&first, tags_[t])) got.push_back(0);
            ZuTextSearch search;
            ZuBTreeStartSearch(&first, &last, tags_[t], &search);
            while (ZuBTreeNextTag(&search)) got.push_back(PosOf(search.curIndex));
            // The artificial line's newline is never tagged, so every
            // range ended at or before it.
            ASSERT_EQ(got, want) << "ranges of tag " << t;
            std::vector<int> back;
            ZuBTreeStartSearchBack(&last, &first, tags_[t], &search);
            while (ZuBTreePrevTag(&search)) back.push_back(PosOf(search.curIndex));
            // Going backward from the start of the last line, toggles at
            // it are not met; those at the very start are.
            std::vector<int> wantBack;
            for (auto it = want.rbegin(); it != want.rend(); ++it) {
                if (*it != static_cast<int>(model_.text.size()) - 1) wantBack.push_back(*it);
            }
            ASSERT_EQ(back, wantBack) << "backward ranges of tag " << t;
        }

        // Marks.
        for (auto &m : model_.marks) {
            // The mark's place is rebuilt from its segment alone: the line it records and its
            // offset in that line's chain. textPtr stays unset because PosOf does not read it.
            ZuTextIndex index;
            index.tree = tree_;
            index.linePtr = m.first->body.mark.linePtr;
            index.byteIndex = ZuTextSegToOffset(m.first, index.linePtr);
            ASSERT_EQ(PosOf(index), m.second);
        }

        // Pixels of the one client.
        if (!peers_.empty()) {
            // The model has one list of heights, so just the first peer is compared.
            ZuText *peer = peers_[0];
            int total = 0;
            std::vector<int> before;
            for (int line = 0; line < model_.NumLines(); line++) {
                before.push_back(total);
                total += model_.heights[line];
            }
            ASSERT_EQ(ZuBTreeNumPixels(tree_, peer), total);
            for (int k = 0; k < 4 && model_.NumLines() > 0; k++) {
                int line = std::uniform_int_distribution<int>(0, model_.NumLines() - 1)(rng);
                ZuTextLine *linePtr = ZuBTreeFindLine(tree_, peer, line);
                ASSERT_EQ(ZuBTreePixelsTo(peer, linePtr), before[line]);
                // With all heights zero there is no pixel position worth looking up.
                if (total == 0) continue;
                int pixel = std::uniform_int_distribution<int>(0, total)(rng);
                int offset = -1;
                ZuTextLine *found = ZuBTreeFindPixelLine(tree_, peer, pixel, &offset);
                ASSERT_NE(found, nullptr);
                int fl = ZuBTreeLinesTo(nullptr, found);
                ASSERT_EQ(before[fl] + offset, pixel);
                ASSERT_LE(offset, model_.heights[fl]);
            }
        }
    }

    int TagId(ZuTextTag *tagPtr) {
        for (size_t i = 0; i < tags_.size(); i++) {
            if (tags_[i] == tagPtr) return static_cast<int>(i);
        }
        return -1;
    }

    std::string RandomText(std::mt19937 &rng, int maxLen, int newlineOdds) {
        int n = std::uniform_int_distribution<int>(0, maxLen)(rng);
        std::string s;
        for (int i = 0; i < n; i++) {
            // The bounds are inclusive, so odds of 2 make one character in three a newline. The
            // length may be 0, which exercises the empty insert.
            s += std::uniform_int_distribution<int>(0, newlineOdds)(rng) == 0
                     ? '\n'
                     : static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
        }
        return s;
    }

    void RunRandom(unsigned seed, int steps, int numTags, int numElide) {
        for (int t = 0; t < numTags; t++) {
            // The last numElide tags elide, and those whose number divides by 3 get the value 0.
            // With 6 tags and 2 eliding, tags 4 and 5 both hide text.
            AddTag("t" + std::to_string(t), t >= numTags - numElide, (t % 3) != 0);
        }
        ZuText *peer = AddPeer(7);
        (void)peer;
        // Both starting lines get the peer's default height, so the model agrees with the tree
        // before the first edit.
        model_.heights.assign(2, 7);
        std::vector<ZuTextSegment *> marks;
        for (int m = 0; m < 6; m++) marks.push_back(NewMark(m % 2 == 0));

        std::mt19937 rng(seed);
        for (int step = 0; step < steps; step++) {
            int L = model_.LastNewline();
            int op = std::uniform_int_distribution<int>(0, 99)(rng);
            // Grow while small so that nodes split, shrink while large so
            // that they merge again.
            int lines = model_.NumLines();
            // Of 100 steps below 200 lines, 45 insert and 15 delete; from 200 lines on it is 25
            // and 35. The other 40 are 28 tag changes, 7 mark moves and 5 height changes.
            int insertShare = lines < 200 ? 45 : 25;
            if (op < insertShare) {
                int pos = std::uniform_int_distribution<int>(0, L)(rng);
                Insert(pos, RandomText(rng, 30, 2));
            } else if (op < 60) {
                // The text is down to its two newlines, neither of which may be deleted.
                if (L == 0) continue;
                int a = std::uniform_int_distribution<int>(0, L - 1)(rng);
                // About a third of the characters are newlines, so a span of 400 can remove over a
                // hundred lines at once and empty whole nodes.
                int maxSpan = lines > 300 ? 400 : 40;
                int b = std::min(L, a + std::uniform_int_distribution<int>(1, maxSpan)(rng));
                Delete(a, b);
            } else if (op < 88) {
                // The end of the range is at most the artificial newline's position, and as the
                // end is exclusive that newline is never tagged. The last real newline can be.
                int size = static_cast<int>(model_.text.size()) - 1;
                int a = std::uniform_int_distribution<int>(0, size - 1)(rng);
                int b = std::min(size, a + std::uniform_int_distribution<int>(1, 60)(rng));
                int t = std::uniform_int_distribution<int>(0, 2)(rng);
                // Three times in four the tag is one of the first three, whose ranges CompareAll
                // checks, so their runs often touch, overlap and merge. The rest spread over all
                // tags.
                if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                    t = std::uniform_int_distribution<int>(0, numTags - 1)(rng);
                }
                Tag(a, b, tags_[t], t, std::uniform_int_distribution<int>(0, 2)(rng) != 0);
            } else if (op < 95) {
                int m = std::uniform_int_distribution<int>(0, 5)(rng);
                SetMark(marks[m], std::uniform_int_distribution<int>(0, L)(rng));
            } else if (lines > 0) {
                int line = std::uniform_int_distribution<int>(0, lines - 1)(rng);
                int h = std::uniform_int_distribution<int>(0, 30)(rng);
                ZuBTreeAdjustPixelHeight(peers_[0], ZuBTreeFindLine(tree_, peers_[0], line), h, 0);
                model_.heights[line] = h;
            }
            CompareAll(rng);
            maxLevel_ = std::max(maxLevel_, btree::Tree(tree_)->rootPtr->level);
            maxLines_ = std::max(maxLines_, model_.NumLines());
            // A failed ASSERT in CompareAll returns from that function alone, so the run is
            // stopped here, with the seed and step needed to repeat it.
            if (HasFatalFailure() || HasFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                return;
            }
        }
        // Marks never linked are not in the model; free them here.
        for (ZuTextSegment *markPtr : marks) {
            if (!model_.marks.count(markPtr)) ZuTextSegFree(markPtr);
        }
    }

    ZuSharedText shared_;
    ZuTextBTree tree_;
    int maxLevel_ = 0, maxLines_ = 0;
    Model model_;
    std::vector<ZuTextTag *> tags_;
    std::vector<ZuText *> peers_;
};

TEST_F(TextBTreeTest, NewTreeHoldsTwoNewlines) {
    EXPECT_EQ(ZuBTreeNumLines(tree_, nullptr), 1);
    EXPECT_EQ(TreeText(), "\n\n");
    ZuBTreeCheck(tree_);
}

TEST_F(TextBTreeTest, InsertSplitsLineAndCopiesItsHeight) {
    ZuText *peer = AddPeer(13);
    ZuBTreeAdjustPixelHeight(peer, ZuBTreeFindLine(tree_, peer, 0), 21, 0);
    ZuTextIndex index = IndexAt(0);
    // Calls the tree directly and leaves the model behind, so this test checks literal values and
    // must not use CompareAll.
    ZuBTreeInsertChars(tree_, &index, "a\nb");
    EXPECT_EQ(TreeText(), "a\nb\n\n");
    ZuTextLine *second = ZuBTreeFindLine(tree_, nullptr, 1);
    EXPECT_EQ(second->pixels[0], 21);
    EXPECT_EQ(second->pixels[1], 0);
    // Two real lines of 21 make 42. The artificial line adds nothing.
    EXPECT_EQ(ZuBTreeNumPixels(tree_, peer), 42);
}

TEST_F(TextBTreeTest, EmptyInsertStillCountsAsAChange) {
    int epoch = ZuBTreeEpoch(tree_);
    ZuTextIndex index = IndexAt(0);
    ZuBTreeInsertChars(tree_, &index, "");
    EXPECT_EQ(ZuBTreeEpoch(tree_), epoch + 1);
    EXPECT_EQ(TreeText(), "\n\n");
}

TEST_F(TextBTreeTest, InsertLandsBetweenLeftAndRightGravitySegments) {
    // Builds a crowded spot at position 1: the end of one tag, the start of another and a mark of
    // each gravity all meet there before the insert.
    Insert(0, "xy");
    ZuTextTag *a = AddTag("a");
    Tag(0, 1, a, 0, true);  // off-toggle at 1
    ZuTextTag *b = AddTag("b");
    Tag(1, 2, b, 1, true);  // on-toggle at 1
    ZuTextSegment *left = NewMark(true), *right = NewMark(false);
    SetMark(left, 1);
    SetMark(right, 1);
    Insert(1, "NEW");
    ZuBTreeCheck(tree_);
    // These two lines test the model's own rule, 1+3 = 4 for the right mark. CompareAll below
    // holds the tree to it.
    EXPECT_EQ(model_.marks[left], 1);
    EXPECT_EQ(model_.marks[right], 4);
    // The new text takes neither tag.
    for (int pos = 1; pos < 4; pos++) {
        ZuTextIndex index = IndexAt(pos);
        EXPECT_FALSE(ZuBTreeCharTagged(&index, a));
        EXPECT_FALSE(ZuBTreeCharTagged(&index, b));
    }
    std::mt19937 rng(1);
    CompareAll(rng);
}

TEST_F(TextBTreeTest, TagAddOverItsOwnRangeChangesNothingAndTouchingRangesMerge) {
    Insert(0, "abcdefgh");
    ZuTextTag *t = AddTag("t");
    Tag(2, 4, t, 0, true);
    Tag(2, 4, t, 0, true);  // expects 0
    Tag(4, 6, t, 0, true);  // touches: one range 2-6
    // One range has two toggles, on and off. The off at 4 and the new on at 4 cancelled each
    // other.
    EXPECT_EQ(t->toggleCount, 2);
    Tag(0, 2, t, 0, true);  // touches on the left
    EXPECT_EQ(t->toggleCount, 2);
    std::mt19937 rng(2);
    CompareAll(rng);
}

TEST_F(TextBTreeTest, DeletingTaggedRunsCancelsTheirToggles) {
    Insert(0, "aaXXbbYYcc");
    ZuTextTag *t = AddTag("t");
    Tag(2, 4, t, 0, true);
    Tag(6, 8, t, 0, true);
    Delete(4, 6);  // between the runs: they join
    // The text is now "aaXXYYcc" with one range from 2 to 6, so two of the four toggles are gone.
    EXPECT_EQ(t->toggleCount, 2);
    Delete(2, 6);  // the whole run
    EXPECT_EQ(t->toggleCount, 0);
    EXPECT_EQ(t->tagRootPtr, nullptr);
    std::mt19937 rng(3);
    CompareAll(rng);
}

TEST_F(TextBTreeTest, PeerStartAndEndLinesFollowDeletions) {
    Insert(0, "0\n1\n2\n3\n4\n5\n6\n7\n");
    ZuText *peer = AddPeer(-1);
    peer->start = ZuBTreeFindLine(tree_, nullptr, 2);
    peer->end = ZuBTreeFindLine(tree_, nullptr, 5);
    // start and end were set by hand, so the tree has to be told before the peer's line counts are
    // asked for.
    ZuBTreeClientRangeChanged(peer, -1);
    EXPECT_EQ(ZuBTreeNumLines(tree_, peer), 3);
    EXPECT_EQ(ZuBTreeFindLine(tree_, peer, 3), peer->end);
    EXPECT_EQ(ZuBTreeFindLine(tree_, peer, 4), nullptr);
    EXPECT_EQ(ZuBTreeLinesTo(peer, ZuBTreeFindLine(tree_, nullptr, 0)), 0);
    EXPECT_EQ(ZuBTreeLinesTo(peer, ZuBTreeFindLine(tree_, nullptr, 7)), 3);
    EXPECT_EQ(ZuBTreeNextLine(peer, peer->end), nullptr);
    EXPECT_EQ(ZuBTreePreviousLine(peer, peer->start), nullptr);
    // Deleting the start line wholly moves the start to the line after it.
    Delete(model_.LineStart(1), model_.LineStart(3));
    EXPECT_EQ(ZuBTreeLinesTo(nullptr, peer->start), 1);
    EXPECT_EQ(TreeText().substr(model_.LineStart(1), 2), "3\n");
    // Joining the end line into the line before moves the end there.
    Delete(model_.LineStart(3) - 1, model_.LineStart(3) + 1);
    EXPECT_EQ(ZuBTreeLinesTo(nullptr, peer->end), 2);
    ZuBTreeCheck(tree_);
}

TEST_F(TextBTreeTest, RemovingAPixelClientRenumbersTheLastOne) {
    Insert(0, "a\nb\nc\n");
    ZuText *p0 = AddPeer(1);
    ZuText *p1 = AddPeer(2);
    ZuText *p2 = AddPeer(3);
    // Clients get their slots in the order they are added.
    ASSERT_EQ(p2->pixelReference, 2);
    ZuBTreeAdjustPixelHeight(p2, ZuBTreeFindLine(tree_, p2, 1), 30, 0);
    EXPECT_EQ(ZuBTreeNumPixels(tree_, p2), 3 + 30 + 3 + 3);
    // p0 goes: p2 takes slot 0 with its heights.
    shared_.peers = p2;
    // The peer list is relinked without p0 by hand before the client is removed from the tree.
    p2->next = p1;
    p1->next = nullptr;
    ZuBTreeRemoveClient(tree_, p0);
    // The last slot fills the gap, which keeps the slots contiguous. p1 keeps its slot, and both
    // peers keep their totals: 39 for p2 and 4*2 = 8 for p1.
    EXPECT_EQ(p2->pixelReference, 0);
    EXPECT_EQ(p1->pixelReference, 1);
    EXPECT_EQ(ZuBTreeNumPixels(tree_, p2), 39);
    EXPECT_EQ(ZuBTreeNumPixels(tree_, p1), 8);
    ZuBTreeCheck(tree_);
    // p0 is freed here, so it must leave peers_ or TearDown would free it again.
    peers_.erase(peers_.begin());
    ZuFree(p0);
}

TEST_F(TextBTreeTest, FindPixelLineAtTheEdges) {
    Insert(0, "a\nb\nc\n");
    ZuText *peer = AddPeer(10);
    int offset;
    // There are four real lines of 10 pixels. A pixel on a border belongs to the end of the upper
    // line, so 40 is still found and 41 is past the end.
    EXPECT_EQ(ZuBTreeFindPixelLine(tree_, peer, 10, &offset), ZuBTreeFindLine(tree_, nullptr, 0));
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(ZuBTreeFindPixelLine(tree_, peer, 30, &offset), ZuBTreeFindLine(tree_, nullptr, 2));
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(ZuBTreeFindPixelLine(tree_, peer, 40, &offset), ZuBTreeFindLine(tree_, nullptr, 3));
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(ZuBTreeFindPixelLine(tree_, peer, 41, &offset), nullptr);
    EXPECT_EQ(ZuBTreeFindPixelLine(tree_, peer, -1, &offset), nullptr);
    // The exact total in a tree of several levels stays inside the tree.
    std::string many;
    for (int i = 0; i < 500; i++) many += "x\n";
    Insert(0, many);
    int total = ZuBTreeNumPixels(tree_, peer);
    ZuTextLine *linePtr = ZuBTreeFindPixelLine(tree_, peer, total, &offset);
    EXPECT_EQ(ZuBTreeLinesTo(nullptr, linePtr), ZuBTreeNumLines(tree_, nullptr) - 1);
    EXPECT_EQ(offset, 10);
}

TEST_F(TextBTreeTest, NodesSplitIntoSixAndSevenAndMergeBack) {
    std::string lines;
    for (int i = 0; i < 11; i++) lines += "l\n";
    Insert(0, lines);  // 13 lines: one split
    ZuBTreeCheck(tree_);
    ZuTextLine *first = ZuBTreeFindLine(tree_, nullptr, 0);
    ZuTextLine *last = ZuBTreeFindLine(tree_, nullptr, 12);
    // Different parents show that the 13 lines no longer share one node.
    EXPECT_NE(first->parentPtr, last->parentPtr);
    // Each line is two bytes, so this removes 8 of the 13. Index 4 below is the artificial line.
    Delete(0, 2 * 8);  // down to 5 lines: merge
    ZuBTreeCheck(tree_);
    EXPECT_EQ(ZuBTreeFindLine(tree_, nullptr, 0)->parentPtr,
              ZuBTreeFindLine(tree_, nullptr, 4)->parentPtr);
}

TEST_F(TextBTreeTest, RandomEditsTagsAndMarks) {
    for (unsigned seed : {1u, 2u, 3u}) {
        // The framework runs the fixture once per test, so each seed resets it by hand. The calls
        // stay paired: the first TearDown ends the framework's SetUp and its final TearDown ends
        // the last SetUp here.
        TearDown();
        SetUp();
        RunRandom(seed, 1500, 6, 2);
        if (HasFailure()) return;
    }
    // The runs grew the tree by levels and shrank it again.
    EXPECT_GE(maxLevel_, 2);
    // These limits guard the test itself: without enough growth and a later fall in lines, splits
    // and merges over several levels would go untested.
    EXPECT_GT(maxLines_, 200);
    EXPECT_LT(model_.NumLines(), maxLines_);
}

TEST_F(TextBTreeTest, RandomEditsWithMoreThanAThousandElideTags) {
    RunRandom(42, 600, 1001, 1001);
    // Confirms that the run really had more tags than the fixed limit, which is the case this test
    // is for.
    EXPECT_GT(shared_.numTags, ZU_TEXT_FIXED_TAGS);
}

}  // namespace
