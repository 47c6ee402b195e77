// tagSearch.cc -- resolving tagOrId arguments: an item id, "all", one tag,
// or a boolean expression over tags such as (a||b)&&!c.
//
// An expression compiles into a flat array of unique strings: markers (the
// operators, parentheses and "tag value" prefixes) and tag uids, which are
// read at known positions so that a tag spelled like a marker still works.
// Iteration runs bottom to top and survives deletion of the item it
// returned last.

#include "zuInt.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Parentheses nest at most this deep, which bounds the recursion of both
// the compiler and the evaluator.
constexpr int maxNesting = 200;

// Tcl hands back one zero-filled block per thread for this key, so the uids are made separately in
// every thread and need no lock.
Tcl_ThreadDataKey uidsKey;

// A form feed or vertical tab is not a blank here, so it becomes part of a tag.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The word becomes the last element of the error code. The message is passed through "%s" so that
// a percent sign in it would not be read as a format. Callers return the value directly as their
// own result.
int SearchError(Tcl_Interp *interp, const char *word, const char *msg) {
    return ZuError(interp, {"ZU", "CANVAS", "SEARCH", word}, "%s", msg);
}

// Appends one uid to the compiled form, growing it by 15 entries whenever
// fewer than two free slots remain.
void ExprAppend(TagSearchExpr *expr, Zu_Uid uid) {
    // With nothing allocated the first append makes 15 entries; the append that finds 14 in use
    // moves to 30.
    if (expr->length + 2 > expr->allocated) {
        int n = expr->allocated + 15;
        Zu_Uid *uids = ZuAlloc<Zu_Uid>(static_cast<size_t>(n));
        // On the first growth expr->uids is still null, and memcpy must not be given a null
        // source.
        if (expr->length > 0) {
            memcpy(uids, expr->uids, sizeof(Zu_Uid) * static_cast<size_t>(expr->length));
        }
        // Just the array of pointers is released. The uids it held live on in the new array.
        if (expr->uids) ZuFree(expr->uids);
        expr->uids = uids;
        expr->allocated = n;
    }
    expr->uids[expr->length++] = uid;
}

// How a (sub)expression ended.
enum class ExprEnd { Text, Paren };

// TagSearchScanExpr --
//   Compiles the expression text from searchPtr->stringIndex on, up to the
//   end of the text or the ")" that closes this level. Leaves an error
//   message in interp on a syntax error.
int TagSearchScanExpr(Tcl_Interp *interp, TagSearch *searchPtr, TagSearchExpr *expr, int depth,
                      ExprEnd *endPtr) {
    // The scanner alternates between two states, expecting a tag and expecting an operator. For
    // (a||b)&&!c it emits ten entries: "(", "!!", a, "||", "!!", b, ")", "&&", "!", c.
    // TagSearchEvalExpr walks them in the same two states, so a marker added here needs a matching
    // branch there and in its skip loop.
    const SearchUids *u = GetStaticUids();
    bool lookingForTag = true, foundTag = false, negate = false;
    const char *s = searchPtr->string;
    *endPtr = ExprEnd::Text;
    while (searchPtr->stringIndex < searchPtr->stringLength) {
        char c = s[searchPtr->stringIndex++];
        // Blanks leave the state alone, so "! a" negates just as "!a" does.
        if (IsBlank(c)) continue;
        if (lookingForTag) {
            switch (c) {
            case '!':
                // A second "!" before the same operand is refused, but a negation inside
                // parentheses starts afresh: "!!a" fails where "!(!a)" compiles.
                if (negate) {
                    return SearchError(interp, "COMPLEXITY",
                                       "too many '!' in tag search expression");
                }
                negate = true;
                continue;
            case '(': {
                // The top level runs at depth 0, so 200 open parentheses are accepted and the
                // 201st is refused.
                if (depth >= maxNesting) {
                    return SearchError(interp, "COMPLEXITY",
                                       "too deeply nested tag search expression");
                }
                // The negation is folded into the marker, which is why the flag is cleared before
                // the next operand.
                ExprAppend(expr, negate ? u->negparenUid : u->parenUid);
                negate = false;
                ExprEnd end;
                if (TagSearchScanExpr(interp, searchPtr, expr, depth + 1, &end) != TCL_OK) {
                    return TCL_ERROR;
                }
                // The nested call also succeeds when the text simply runs out, as in "(a||b", so
                // the way it ended has to be checked here.
                if (end != ExprEnd::Paren) {
                    return SearchError(interp, "PAREN",
                                       "unbalanced parentheses in tag search expression");
                }
                lookingForTag = false;
                foundTag = true;
                continue;
            }
            case '"': {
                // Unescaped text is never longer than its source, and TagSearchScan has made the
                // buffer larger than the whole argument, so no bounds check is needed while
                // copying.
                char *out = searchPtr->rewritebuffer;
                bool closed = false;
                while (searchPtr->stringIndex < searchPtr->stringLength) {
                    char q = s[searchPtr->stringIndex++];
                    // A backslash takes the next character literally, so "a\"b" in quotes yields
                    // the tag a"b. A backslash at the very end of the text leaves the quote
                    // unclosed and is reported as such.
                    if (q == '\\') {
                        if (searchPtr->stringIndex >= searchPtr->stringLength) break;
                        *out++ = s[searchPtr->stringIndex++];
                        continue;
                    }
                    if (q == '"') {
                        closed = true;
                        break;
                    }
                    *out++ = q;
                }
                if (!closed) {
                    return SearchError(interp, "ENDQUOTE",
                                       "missing endquote in tag search expression");
                }
                if (out == searchPtr->rewritebuffer) {
                    return SearchError(interp, "EMPTY",
                                       "null quoted tag string in tag search expression");
                }
                *out = '\0';
                ExprAppend(expr, negate ? u->negtagvalUid : u->tagvalUid);
                ExprAppend(expr, Zu_GetUid(searchPtr->rewritebuffer));
                negate = false;
                lookingForTag = false;
                foundTag = true;
                continue;
            }
            // An operator or ")" where an operand is due is an error; this is what rejects "()"
            // and "a&&)".
            case '&':
            case '|':
            case '^':
            case ')':
                return SearchError(interp, "UNEXPECTED",
                                   "unexpected operator in tag search expression");
            default: {
                // The index has already moved past c, so the tag starts one back. As c is neither
                // blank nor special, the tag has at least one character even after trimming.
                int start = searchPtr->stringIndex - 1;
                int end = start;
                while (end < searchPtr->stringLength && !strchr("!\"&()^|", s[end])) end++;
                // Scanning resumes at the stopping character, before trailing blanks are trimmed.
                // Inner blanks stay, so "red car && x" gives the tag "red car".
                searchPtr->stringIndex = end;
                while (end > start && IsBlank(s[end - 1])) end--;
                memcpy(searchPtr->rewritebuffer, s + start, static_cast<size_t>(end - start));
                searchPtr->rewritebuffer[end - start] = '\0';
                ExprAppend(expr, negate ? u->negtagvalUid : u->tagvalUid);
                ExprAppend(expr, Zu_GetUid(searchPtr->rewritebuffer));
                negate = false;
                lookingForTag = false;
                foundTag = true;
                continue;
            }
            }
        }
        // Looking for an operator.
        switch (c) {
        case '&':
        case '|':
            // The operator must be doubled with nothing in between: "a& &b" fails as a singleton.
            if (searchPtr->stringIndex < searchPtr->stringLength &&
                s[searchPtr->stringIndex] == c) {
                searchPtr->stringIndex++;
                ExprAppend(expr, c == '&' ? u->andUid : u->orUid);
                lookingForTag = true;
                continue;
            }
            return SearchError(interp, "INCOMPLETE_OP",
                               c == '&' ? "singleton '&' in tag search expression"
                                        : "singleton '|' in tag search expression");
        case '^':
            ExprAppend(expr, u->xorUid);
            lookingForTag = true;
            continue;
        case ')':
            // The closing marker is stored because the evaluator needs it to find where this level
            // ends.
            ExprAppend(expr, u->endparenUid);
            *endPtr = ExprEnd::Paren;
            goto done;
        default:
            return SearchError(interp, "BAD_OP",
                               "invalid boolean operator in tag search expression");
        }
    }
done:
    // Still expecting an operand at the end means the text was blank or broke off after an
    // operator, as in "a&&".
    if (!foundTag || lookingForTag) {
        return SearchError(interp, "NO_TAG", "missing tag in tag search expression");
    }
    return TCL_OK;
}

// Has the text an operator outside double quotes?
bool LooksLikeExpression(const char *s, int length) {
    // Parentheses and a single "&" or "|" do not count, so "(a)" and "a&b" are plain tags, taken
    // literally. Once another operator is present the whole text is compiled, and "a&b||c" is then
    // a syntax error.
    for (int i = 0; i < length; i++) {
        char c = s[i];
        // Quoted text is skipped together with its escaped characters, so an escaped quote does
        // not end it early. An unclosed quote swallows the rest of the text.
        if (c == '"') {
            for (i++; i < length && s[i] != '"'; i++) {
                if (s[i] == '\\' && i + 1 < length) i++;
            }
            continue;
        }
        if (c == '!' || c == '^') return true;
        if ((c == '&' || c == '|') && i + 1 < length && s[i + 1] == c) return true;
    }
    return false;
}

// Does the item follow the search from here on?
bool Matches(TagSearch *searchPtr, Zu_Item *itemPtr) {
    // Id and empty searches are finished by TagSearchFirst and do not reach this switch.
    switch (searchPtr->type) {
    case SEARCH_TYPE_ALL: return true;
    case SEARCH_TYPE_TAG: return ZuItemHasTag(itemPtr, searchPtr->expr->uid);
    case SEARCH_TYPE_EXPR:
        // Evaluation advances the shared index, so it must be rewound for each item.
        searchPtr->expr->index = 0;
        return TagSearchEvalExpr(searchPtr->expr, itemPtr);
    }
    return false;
}

// Walks up from itemPtr (whose predecessor is lastPtr) to the first match.
Zu_Item *ScanFrom(TagSearch *searchPtr, Zu_Item *lastPtr, Zu_Item *itemPtr) {
    // The predecessor moves along with the item. TagSearchNext relies on lastPtr being the item
    // directly below currentPtr, or null when the match is the bottom item.
    for (; itemPtr != nullptr; lastPtr = itemPtr, itemPtr = itemPtr->nextPtr) {
        if (Matches(searchPtr, itemPtr)) {
            searchPtr->lastPtr = lastPtr;
            searchPtr->currentPtr = itemPtr;
            return itemPtr;
        }
    }
    searchPtr->lastPtr = lastPtr;
    searchPtr->currentPtr = nullptr;
    searchPtr->searchOver = 1;
    return nullptr;
}

}  // namespace

// Returns the calling thread's uids. Code compares them by pointer, so both the compiler and the
// evaluator must take their markers from here.
const SearchUids *GetStaticUids() {
    auto *u = static_cast<SearchUids *>(Tcl_GetThreadData(&uidsKey, sizeof(SearchUids)));
    // A null allUid marks a block that this thread has not filled yet.
    if (u->allUid == nullptr) {
        u->allUid = Zu_GetUid("all");
        u->currentUid = Zu_GetUid("current");
        u->andUid = Zu_GetUid("&&");
        u->orUid = Zu_GetUid("||");
        u->xorUid = Zu_GetUid("^");
        u->parenUid = Zu_GetUid("(");
        u->negparenUid = Zu_GetUid("!(");
        u->endparenUid = Zu_GetUid(")");
        u->tagvalUid = Zu_GetUid("!!");
        u->negtagvalUid = Zu_GetUid("!");
    }
    return u;
}

// Compares uids by pointer, not text, so the argument must come from Zu_GetUid. A null uid matches
// nothing.
bool ZuItemHasTag(const Zu_Item *itemPtr, Zu_Uid uid) {
    if (uid == nullptr) return false;
    for (int i = 0; i < itemPtr->numTags; i++) {
        if (itemPtr->tagPtr[i] == uid) return true;
    }
    return false;
}

// Creates the expression if there is none, otherwise empties it but keeps its array, so a repeated
// search reuses the space.
void TagSearchExprInit(TagSearchExpr **exprPtrPtr) {
    TagSearchExpr *expr = *exprPtrPtr;
    if (expr == nullptr) {
        expr = ZuAlloc<TagSearchExpr>();
        expr->allocated = 0;
        expr->uids = nullptr;
        expr->next = nullptr;
    }
    expr->uid = nullptr;
    expr->index = 0;
    expr->length = 0;
    expr->match = 0;
    *exprPtrPtr = expr;
}

void TagSearchExprDestroy(TagSearchExpr *expr) {
    if (expr == nullptr) return;
    if (expr->uids) ZuFree(expr->uids);
    ZuFree(expr);
}

// Classifies the argument in order: id, empty, expression, then "all" or a single tag. A null
// *searchPtrPtr gets a new search, which stays there even when the scan fails; it can be reused
// for another scan and is released with TagSearchDestroy.
int TagSearchScan(ZuCanvas *canvasPtr, Tcl_Obj *tagObj, TagSearch **searchPtrPtr) {
    int length;
    const char *tag = Tcl_GetStringFromObj(tagObj, &length);
    TagSearch *searchPtr = *searchPtrPtr;
    if (searchPtr == nullptr) {
        searchPtr = ZuAlloc<TagSearch>();
        searchPtr->expr = nullptr;
        searchPtr->rewritebufferAllocated = 100;
        searchPtr->rewritebuffer = Tcl_Alloc(100);
        *searchPtrPtr = searchPtr;
    }
    TagSearchExprInit(&searchPtr->expr);
    // Using >= leaves room for the terminating null after a tag as long as the whole argument. Old
    // contents are not needed, so the buffer is replaced rather than copied.
    if (static_cast<unsigned>(length) >= searchPtr->rewritebufferAllocated) {
        searchPtr->rewritebufferAllocated = static_cast<unsigned>(length) + 100;
        Tcl_Free(searchPtr->rewritebuffer);
        searchPtr->rewritebuffer = Tcl_Alloc(searchPtr->rewritebufferAllocated);
    }
    searchPtr->canvasPtr = canvasPtr;
    searchPtr->searchOver = 0;
    searchPtr->currentPtr = nullptr;
    searchPtr->lastPtr = nullptr;
    searchPtr->id = 0;
    // This borrows the object's own string. Compilation reads it before this function returns,
    // while TagSearchFirst and TagSearchNext do not use it.
    searchPtr->string = tag;
    searchPtr->stringIndex = 0;
    searchPtr->stringLength = length;

    // An id: a complete unsigned integer in C notation. One beyond the int
    // range names no item (ids are positive ints), never a wrapped one.
    if (length > 0 && tag[0] >= '0' && tag[0] <= '9') {
        char *end;
        // strtoull reports overflow through errno and does not clear it on success, so it is reset
        // first.
        errno = 0;
        unsigned long long id = strtoull(tag, &end, 0);
        // Base 0 reads "0x10" as 16 and "010" as 8. Text with anything left over, such as "08" or
        // "12||a", is not an id and goes on to the tag rules.
        if (*end == '\0' && static_cast<int>(end - tag) == length) {
            searchPtr->type = SEARCH_TYPE_ID;
            searchPtr->id = (errno == ERANGE || id > static_cast<unsigned long long>(INT_MAX))
                                ? 0
                                : static_cast<int>(id);
            return TCL_OK;
        }
    }

    searchPtr->expr->uid = Zu_GetUid(tag);
    if (length == 0) {
        searchPtr->type = SEARCH_TYPE_EMPTY;
        return TCL_OK;
    }
    if (LooksLikeExpression(tag, length)) {
        searchPtr->type = SEARCH_TYPE_EXPR;
        ExprEnd end;
        if (TagSearchScanExpr(canvasPtr->core.interp, searchPtr, searchPtr->expr, 0, &end) !=
            TCL_OK) {
            // Dropping the half-built program leaves an expression that evaluates to 0 for every
            // item.
            searchPtr->expr->length = 0;
            return TCL_ERROR;
        }
        // At the top level no parenthesis is open, so ending on ")" means a stray one, as in
        // "a||b)".
        if (end == ExprEnd::Paren) {
            searchPtr->expr->length = 0;
            return SearchError(canvasPtr->core.interp, "PAREN",
                               "unbalanced parentheses in tag search expression");
        }
        searchPtr->expr->index = 0;
        return TCL_OK;
    }
    // "all" is special just as the whole argument; inside an expression it is an ordinary tag.
    searchPtr->type =
        searchPtr->expr->uid == GetStaticUids()->allUid ? SEARCH_TYPE_ALL : SEARCH_TYPE_TAG;
    return TCL_OK;
}

void TagSearchDestroy(TagSearch *searchPtr) {
    if (searchPtr == nullptr) return;
    TagSearchExprDestroy(searchPtr->expr);
    Tcl_Free(searchPtr->rewritebuffer);
    ZuFree(searchPtr);
}

// Evaluates one parenthesis level, starting at expr->index and leaving it after the level's ")".
// Nested calls share that index, so the caller must set it to 0 before the outermost call. For
// (a||b)&&!c and an item tagged only a, the group gives 1, "&&" goes on, c gives 0 and its
// negation makes the result 1.
int TagSearchEvalExpr(TagSearchExpr *expr, Zu_Item *itemPtr) {
    const SearchUids *u = GetStaticUids();
    int result = 0;
    bool negate = false, lookingForTag = true;
    while (expr->index < expr->length) {
        Zu_Uid uid = expr->uids[expr->index++];
        if (lookingForTag) {
            if (uid == u->tagvalUid || uid == u->negtagvalUid) {
                if (uid == u->negtagvalUid) negate = !negate;
                // The entry after a prefix is taken as a tag without comparing it to the markers.
                Zu_Uid tag = expr->uids[expr->index++];
                result = ZuItemHasTag(itemPtr, tag);
            } else if (uid == u->parenUid || uid == u->negparenUid) {
                if (uid == u->negparenUid) negate = !negate;
                // The local negate flag survives the nested call and is applied below to the value
                // of the whole group.
                result = TagSearchEvalExpr(expr, itemPtr);
            }
            if (negate) result = !result;
            negate = false;
            lookingForTag = false;
            continue;
        }
        if ((uid == u->andUid && !result) || (uid == u->orUid && result)) {
            // The rest of this level cannot change the result: skip it,
            // with its nested parentheses, through this level's ")".
            int depth = 0;
            // The index must end up after this level's ")", since the enclosing call resumes from
            // there. Tag entries are stepped over unread, because a tag may be spelled like a
            // parenthesis.
            while (expr->index < expr->length) {
                Zu_Uid v = expr->uids[expr->index++];
                if (v == u->tagvalUid || v == u->negtagvalUid) {
                    expr->index++;
                } else if (v == u->parenUid || v == u->negparenUid) {
                    depth++;
                } else if (v == u->endparenUid) {
                    if (--depth < 0) break;
                }
            }
            return result;
        }
        if (uid == u->xorUid) {
            // Exclusive or becomes a pending negation of the next operand. With a and b both
            // present, a^!b sets the flag, "!" clears it again, and b's own 1 is the result.
            negate = result != 0;
        } else if (uid == u->endparenUid) {
            return result;
        }
        lookingForTag = true;
    }
    return result;
}

// Starts the iteration after a successful TagSearchScan; a search already marked over yields null.
Zu_Item *TagSearchFirst(TagSearch *searchPtr) {
    ZuCanvas *c = searchPtr->canvasPtr;
    if (searchPtr->searchOver) return nullptr;
    switch (searchPtr->type) {
    case SEARCH_TYPE_EMPTY: searchPtr->searchOver = 1; return nullptr;
    case SEARCH_TYPE_ID: {
        Zu_Item *itemPtr = nullptr, *lastPtr = nullptr;
        // The item found by the last id search is tried before the lookup. Its remembered
        // predecessor counts only if it still links to the item, or if the item is at the bottom
        // when there is none, because restacking can change that.
        if (c->hotPtr != nullptr && c->hotPtr->id == searchPtr->id &&
            (c->hotPrevPtr == nullptr ? c->firstItemPtr == c->hotPtr
                                      : c->hotPrevPtr->nextPtr == c->hotPtr)) {
            itemPtr = c->hotPtr;
            lastPtr = c->hotPrevPtr;
        } else if (searchPtr->id > 0) {
            itemPtr = ZuCanvIdFind(c, searchPtr->id);
            if (itemPtr != nullptr) lastPtr = itemPtr->prevPtr;
        }
        // A failed lookup clears the remembered item too. Id 0, which stands for a number out of
        // range, takes this path.
        c->hotPtr = itemPtr;
        c->hotPrevPtr = lastPtr;
        searchPtr->lastPtr = lastPtr;
        searchPtr->currentPtr = itemPtr;
        // An id names at most one item, so TagSearchNext has nothing left to look for.
        searchPtr->searchOver = 1;
        return itemPtr;
    }
    default: return ScanFrom(searchPtr, nullptr, c->firstItemPtr);
    }
}

Zu_Item *TagSearchNext(TagSearch *searchPtr) {
    if (searchPtr->searchOver) return nullptr;
    Zu_Item *lastPtr = searchPtr->lastPtr;
    // The position is found again from the item below, so that one must still exist. With A, B, C
    // and B returned last, A's successor is B if it remains and C if B was deleted.
    Zu_Item *itemPtr = lastPtr == nullptr ? searchPtr->canvasPtr->firstItemPtr : lastPtr->nextPtr;
    if (itemPtr == nullptr) {
        searchPtr->searchOver = 1;
        searchPtr->currentPtr = nullptr;
        return nullptr;
    }
    // currentPtr is only compared here, not followed, since it may point at an item that is gone.
    if (itemPtr == searchPtr->currentPtr) {
        // Not deleted: go on above it. (When it was deleted, itemPtr is
        // already the item that took its place.)
        lastPtr = itemPtr;
        itemPtr = itemPtr->nextPtr;
    }
    return ScanFrom(searchPtr, lastPtr, itemPtr);
}
