// textIndexParse.cc -- the index language of text widgets ("1.0",
// "insert +3 display chars", "sel.first", "end -1c linestart") and the
// "textindex" value type that caches a parsed index until the text
// changes.

#include "text/zuTextInt.h"

#include <cctype>

namespace {

void FreeTextIndexInternalRep(Tcl_Obj *objPtr);
void DupTextIndexInternalRep(Tcl_Obj *srcPtr, Tcl_Obj *copyPtr);
void UpdateStringOfTextIndex(Tcl_Obj *objPtr);
int SetTextIndexFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);

}  // namespace

const Tcl_ObjType zuTextIndexType = {
    "textindex",         FreeTextIndexInternalRep, DupTextIndexInternalRep, UpdateStringOfTextIndex,
    SetTextIndexFromAny,
};

namespace {

ZuTextIndex *&IndexRep(Tcl_Obj *objPtr) {
    return reinterpret_cast<ZuTextIndex *&>(objPtr->internalRep.twoPtrValue.ptr1);
}
int GetEpoch(Tcl_Obj *objPtr) {
    return static_cast<int>(reinterpret_cast<intptr_t>(objPtr->internalRep.twoPtrValue.ptr2));
}
void SetEpoch(Tcl_Obj *objPtr, int epoch) {
    objPtr->internalRep.twoPtrValue.ptr2 = reinterpret_cast<void *>(static_cast<intptr_t>(epoch));
}

void FreeTextIndexInternalRep(Tcl_Obj *objPtr) {
    ZuTextIndex *indexPtr = IndexRep(objPtr);
    if (indexPtr->textPtr) ZuTextDecrRefCount(indexPtr->textPtr);
    ZuFree(indexPtr);
    objPtr->typePtr = nullptr;
}

void DupTextIndexInternalRep(Tcl_Obj *srcPtr, Tcl_Obj *copyPtr) {
    ZuTextIndex *dupIndexPtr = ZuAlloc<ZuTextIndex>();
    *dupIndexPtr = *IndexRep(srcPtr);
    if (dupIndexPtr->textPtr) ZuTextPreserve(dupIndexPtr->textPtr);
    IndexRep(copyPtr) = dupIndexPtr;
    SetEpoch(copyPtr, GetEpoch(srcPtr));
    copyPtr->typePtr = &zuTextIndexType;
}

// Index values always get their text when made, so this only runs if a
// caller dropped it; the text may be gone by then, so the printed form is
// made only while the peer that cached it is alive.
void UpdateStringOfTextIndex(Tcl_Obj *objPtr) {
    char buffer[ZU_TEXT_INDEX_MAX];
    ZuTextIndex *indexPtr = IndexRep(objPtr);
    int len = 0;
    buffer[0] = 0;
    if (indexPtr->textPtr && !(indexPtr->textPtr->flags & DESTROYED)) {
        len = ZuTextPrintIndex(indexPtr->textPtr, indexPtr, buffer);
    }
    objPtr->bytes = Tcl_Alloc(static_cast<unsigned>(len + 1));
    memcpy(objPtr->bytes, buffer, static_cast<size_t>(len) + 1);
    objPtr->length = len;
}

int SetTextIndexFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    return ZuError(interp, {"ZU", "API_ABUSE"},
                   "can't convert value to textindex except via ZuTextGetIndexFromObj API");
}

// ------------------------------------------------------------------
// Numbers and words of the grammar.
// ------------------------------------------------------------------

// ParseInt --
//   An integer with an optional sign, "0x"/"0X" for hexadecimal and a
//   leading 0 for octal. Returns the end of the number, or NULL if none.
const char *ParseInt(const char *p, int *valuePtr) {
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    const char *start = p;
    long long value = 0;
    for (;; p++) {
        int digit;
        char c = *p;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && isxdigit(static_cast<unsigned char>(c))) {
            digit = (tolower(static_cast<unsigned char>(c)) - 'a') + 10;
        } else {
            break;
        }
        if (digit >= base) return nullptr;
        value = value * base + digit;
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (p == start) return nullptr;
    if (negative) value = -value;
    value = std::clamp<long long>(value, INT_MIN + 1, INT_MAX);
    *valuePtr = static_cast<int>(value);
    return p;
}

const char *SkipSpace(const char *p) {
    while (isspace(static_cast<unsigned char>(*p))) p++;
    return p;
}

// A modifier word runs to white space, "+" or "-".
const char *WordEnd(const char *p) {
    while (*p && !isspace(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-') p++;
    return p;
}

bool IsPrefix(const char *p, size_t n, const char *word) {
    return n > 0 && n <= strlen(word) && strncmp(p, word, n) == 0;
}

enum Qualifier { QUAL_NONE, QUAL_DISPLAY, QUAL_ANY };

// ParseQualifier --
//   The optional "display" or "any" before a unit or position word. Moves
//   *pp past it and returns the word that follows ([*pp, *endPtr)).
Qualifier ParseQualifier(const char **pp, const char **endPtr) {
    const char *p = *pp;
    const char *end = WordEnd(p);
    size_t n = static_cast<size_t>(end - p);
    Qualifier q = QUAL_NONE;
    if (n > 7 && strncmp(p, "display", 7) == 0) {
        q = QUAL_DISPLAY;
        p += 7;
    } else if (n > 3 && strncmp(p, "any", 3) == 0) {
        q = QUAL_ANY;
        p += 3;
    } else if (IsPrefix(p, n, "display")) {
        q = QUAL_DISPLAY;
        p = SkipSpace(end);
        end = WordEnd(p);
    } else if (IsPrefix(p, n, "any")) {
        q = QUAL_ANY;
        p = SkipSpace(end);
        end = WordEnd(p);
    }
    *pp = p;
    *endPtr = end;
    return q;
}

struct ParseState {
    ZuText *textPtr;
    bool canCache;
};

// ForwBack --
//   A count modifier ("+5 chars", "- 2 display lines"): p points at the
//   sign. Returns the end of the modifier, or NULL when it does not parse.
const char *ForwBack(ParseState *statePtr, const char *p, ZuTextIndex *indexPtr) {
    ZuText *textPtr = statePtr->textPtr;
    bool forward = *p == '+';
    p = SkipSpace(p + 1);
    int count;
    p = ParseInt(p, &count);
    if (p == nullptr) return nullptr;
    p = SkipSpace(p);
    const char *end;
    Qualifier q = ParseQualifier(&p, &end);
    size_t n = static_cast<size_t>(end - p);
    if (n == 0) return nullptr;
    if (!forward) count = -count;

    if (IsPrefix(p, n, "chars") || IsPrefix(p, n, "indices")) {
        bool chars = *p == 'c';
        ZuTextCountType type;
        if (q == QUAL_DISPLAY) {
            type = chars ? COUNT_DISPLAY_CHARS : COUNT_DISPLAY_INDICES;
            statePtr->canCache = false;
        } else if (q == QUAL_ANY && chars) {
            type = COUNT_CHARS;
        } else {
            type = COUNT_INDICES;
        }
        ZuTextIndex index = *indexPtr;
        ZuTextIndexForwChars(textPtr, &index, count, indexPtr, type);
        return end;
    }
    if (IsPrefix(p, n, "lines")) {
        if (q == QUAL_DISPLAY) {
            statePtr->canCache = false;
            // Display lines: the display module moves by them, for a peer
            // that has a display.
            if (textPtr == nullptr || textPtr->dInfoPtr == nullptr) return nullptr;
            ZuTextIndex index = *indexPtr;
            if (ZuTextIsElided(textPtr, &index, nullptr)) {
                ZuTextIndexForwChars(textPtr, &index, 0, indexPtr, COUNT_DISPLAY_INDICES);
                index = *indexPtr;
            }
            if (count == 0) return end;
            int xOffset = 0;
            if (count > 0) {
                ZuTextFindDisplayLineEnd(textPtr, &index, 1, &xOffset);
                // The walk ends early at the end of the text, where it
                // stops moving (counts may be huge).
                for (int i = 0; i < count; i++) {
                    ZuTextIndex before = index;
                    ZuTextFindDisplayLineEnd(textPtr, &index, 1, nullptr);
                    ZuTextIndex next;
                    ZuTextIndexForwChars(textPtr, &index, 1, &next, COUNT_DISPLAY_INDICES);
                    index = next;
                    if (ZuTextIndexCmp(&before, &index) == 0) break;
                }
            } else {
                ZuTextFindDisplayLineEnd(textPtr, &index, 0, &xOffset);
                for (int i = 0; i < -count; i++) {
                    ZuTextIndex before = index;
                    ZuTextFindDisplayLineEnd(textPtr, &index, 0, nullptr);
                    ZuTextIndex prev;
                    ZuTextIndexBackChars(textPtr, &index, 1, &prev, COUNT_DISPLAY_INDICES);
                    index = prev;
                    if (ZuTextIndexCmp(&before, &index) == 0) break;
                }
                ZuTextFindDisplayLineEnd(textPtr, &index, 0, nullptr);
            }
            ZuTextIndexOfX(textPtr, xOffset, &index);
            *indexPtr = index;
            return end;
        }
        // Logical lines keep the character offset, clamped to the new line.
        ZuTextBTree tree = indexPtr->tree;
        int lineIndex = ZuBTreeLinesTo(textPtr, indexPtr->linePtr);
        char buffer[ZU_TEXT_INDEX_MAX];
        ZuTextPrintIndex(textPtr, indexPtr, buffer);
        int charIndex = atoi(strchr(buffer, '.') + 1);
        long long target = static_cast<long long>(lineIndex) + count;
        target = std::clamp<long long>(target, 0, INT_MAX);
        ZuTextMakeCharIndex(tree, textPtr, static_cast<int>(target), charIndex, indexPtr);
        return end;
    }
    return nullptr;
}

// The character (and its length) at a byte of a character segment.
int CharAt(const ZuTextSegment *segPtr, int offset, int *chPtr) {
    Tcl_UniChar ch = 0;
    int len = Tcl_UtfToUniChar(ZuSegChars(segPtr) + offset, &ch);
    *chPtr = ch;
    return len;
}

// WordEndIndex / WordStartIndex --
//   Moves to the end (start) of the word holding the index. Characters are
//   tested with the word-character test; other segments count as word.
void WordEndIndex(ZuText *textPtr, ZuTextIndex *indexPtr, bool display) {
    bool firstChar = true;
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(indexPtr, &offset);
    for (;;) {
        int len = segPtr->size - offset;
        if (segPtr->typePtr == &zuTextCharType) {
            int ch;
            len = CharAt(segPtr, offset, &ch);
            if (!Tcl_UniCharIsWordChar(ch)) break;
            firstChar = false;
        }
        offset += len;
        indexPtr->byteIndex += len;
        while (segPtr && offset >= segPtr->size) {
            offset -= segPtr->size;
            segPtr = segPtr->nextPtr;
        }
        if (segPtr == nullptr) {
            // A line always ends with a newline, which is no word
            // character: this is the end of the text.
            indexPtr->byteIndex--;
            break;
        }
    }
    if (firstChar) {
        ZuTextIndex index = *indexPtr;
        ZuTextIndexForwChars(textPtr, &index, 1, indexPtr,
                             display ? COUNT_DISPLAY_INDICES : COUNT_INDICES);
    }
}

void WordStartIndex(ZuText *textPtr, ZuTextIndex *indexPtr) {
    // The segments of the line with their starts, to step backwards.
    std::vector<std::pair<ZuTextSegment *, int>> segs;
    int start = 0;
    for (ZuTextSegment *segPtr = indexPtr->linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
        if (segPtr->size > 0) segs.emplace_back(segPtr, start);
        start += segPtr->size;
    }
    auto segAt = [&segs](int pos) -> size_t {
        size_t i = 0;
        while (i + 1 < segs.size() && segs[i + 1].second <= pos) i++;
        return i;
    };
    bool firstChar = true;
    int pos = indexPtr->byteIndex;
    for (;;) {
        size_t i = segAt(pos);
        ZuTextSegment *segPtr = segs[i].first;
        int segStart = segs[i].second;
        if (segPtr->typePtr == &zuTextCharType) {
            int ch;
            int len = CharAt(segPtr, pos - segStart, &ch);
            if (!Tcl_UniCharIsWordChar(ch)) {
                if (!firstChar) pos += len;
                break;
            }
        }
        firstChar = false;
        if (pos == 0) break;
        // Step back one character (or one embedded item).
        i = segAt(pos - 1);
        segPtr = segs[i].first;
        segStart = segs[i].second;
        if (segPtr->typePtr == &zuTextCharType) {
            const char *chars = ZuSegChars(segPtr);
            const char *p = chars + (pos - segStart);
            p--;
            while (p > chars && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) p--;
            pos = segStart + static_cast<int>(p - chars);
        } else {
            pos = segStart;
        }
    }
    indexPtr->byteIndex = pos;
}

// StartEnd --
//   A position modifier ("linestart", "display wordend"). Returns the end
//   of the modifier, or NULL when it does not parse.
const char *StartEnd(ParseState *statePtr, const char *p, ZuTextIndex *indexPtr) {
    ZuText *textPtr = statePtr->textPtr;
    const char *end;
    Qualifier q = ParseQualifier(&p, &end);
    size_t n = static_cast<size_t>(end - p);
    if (n < 5) return nullptr;
    bool display = q == QUAL_DISPLAY;
    if (display) statePtr->canCache = false;

    auto moveToVisible = [textPtr, indexPtr]() {
        ZuTextIndex index = *indexPtr;
        ZuTextIndexForwChars(textPtr, &index, 0, indexPtr, COUNT_DISPLAY_INDICES);
    };
    if (IsPrefix(p, n, "lineend") || IsPrefix(p, n, "linestart")) {
        bool isEnd = p[4] == 'e';
        if (display) {
            if (textPtr == nullptr || textPtr->dInfoPtr == nullptr) return nullptr;
            if (ZuTextIsElided(textPtr, indexPtr, nullptr)) moveToVisible();
            ZuTextFindDisplayLineEnd(textPtr, indexPtr, isEnd ? 1 : 0, nullptr);
        } else if (isEnd) {
            int offset;
            ZuTextSegment *segPtr = ZuTextIndexToSeg(indexPtr, &offset);
            int byteIndex = indexPtr->byteIndex - offset;
            for (; segPtr->nextPtr; segPtr = segPtr->nextPtr) byteIndex += segPtr->size;
            indexPtr->byteIndex = byteIndex + segPtr->size - 1;
        } else {
            indexPtr->byteIndex = 0;
        }
        return end;
    }
    if (IsPrefix(p, n, "wordend")) {
        if (display) moveToVisible();
        WordEndIndex(textPtr, indexPtr, display);
        return end;
    }
    if (IsPrefix(p, n, "wordstart")) {
        if (display) moveToVisible();
        WordStartIndex(textPtr, indexPtr);
        return end;
    }
    return nullptr;
}

// The position of an embedded item's segment named in one of the shared
// tables.
bool EmbeddedIndex(Tcl_HashTable *tablePtr, ZuText *textPtr, ZuSharedText *sharedTextPtr,
                   const char *name, bool window, ZuTextIndex *indexPtr) {
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(tablePtr, name);
    if (hPtr == nullptr) return false;
    auto *segPtr = static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr));
    ZuTextLine *linePtr = window ? segPtr->body.ew.linePtr : segPtr->body.ei.linePtr;
    if (linePtr == nullptr) return false;
    indexPtr->tree = sharedTextPtr->tree;
    indexPtr->linePtr = linePtr;
    indexPtr->byteIndex = ZuTextSegToOffset(segPtr, linePtr);
    indexPtr->textPtr = textPtr;
    return true;
}

// GetIndex --
//   Parses an index string for a peer (or, with textPtr NULL, for the
//   shared text alone). *canCachePtr tells whether the result depends only
//   on what the shared text's epoch tracks.
int GetIndex(Tcl_Interp *interp, ZuSharedText *sharedTextPtr, ZuText *textPtr, const char *string,
             ZuTextIndex *indexPtr, bool *canCachePtr) {
    if (sharedTextPtr == nullptr) sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextBTree tree = sharedTextPtr->tree;
    ParseState state = {textPtr, false};
    *canCachePtr = false;

    auto badIndex = [&]() {
        return ZuError(interp, {"ZU", "TEXT", "BAD_INDEX"}, "bad text index \"%s\"", string);
    };

    // 1. The whole string as a mark, an embedded window or image.
    if (ZuTextMarkNameToIndex(textPtr, string, indexPtr) == TCL_OK) return TCL_OK;
    if (EmbeddedIndex(&sharedTextPtr->windowTable, textPtr, sharedTextPtr, string, true,
                      indexPtr) ||
        EmbeddedIndex(&sharedTextPtr->imageTable, textPtr, sharedTextPtr, string, false,
                      indexPtr)) {
        return TCL_OK;
    }

    const char *p = nullptr;  // where the modifiers start
    // 2. "tag.first" and "tag.last".
    if (const char *dot = strrchr(string, '.')) {
        bool first = strncmp(dot + 1, "first", 5) == 0;
        bool last = !first && strncmp(dot + 1, "last", 4) == 0;
        if (first || last) {
            std::string tagName(string, static_cast<size_t>(dot - string));
            ZuTextTag *tagPtr = nullptr;
            if (tagName == "sel" && textPtr) {
                tagPtr = textPtr->selTagPtr;
            } else if (Tcl_HashEntry *hPtr =
                           Tcl_FindHashEntry(&sharedTextPtr->tagTable, tagName.c_str())) {
                tagPtr = static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr));
            }
            if (tagPtr) {
                ZuTextIndex first_, last_;
                ZuTextMakeByteIndex(tree, textPtr, 0, 0, &first_);
                ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, &last_);
                bool found = false;
                if (first) {
                    if (ZuBTreeCharTagged(&first_, tagPtr)) {
                        *indexPtr = first_;
                        found = true;
                    } else {
                        ZuTextSearch search;
                        ZuBTreeStartSearch(&first_, &last_, tagPtr, &search);
                        if (ZuBTreeNextTag(&search)) {
                            *indexPtr = search.curIndex;
                            found = true;
                        }
                    }
                } else {
                    // A toggle exactly at the end, else the last one before.
                    int offset = 0;
                    for (ZuTextSegment *segPtr = last_.linePtr->segPtr; segPtr && segPtr->size == 0;
                         segPtr = segPtr->nextPtr) {
                        if ((segPtr->typePtr == &zuTextToggleOffType ||
                             segPtr->typePtr == &zuTextToggleOnType) &&
                            segPtr->body.toggle.tagPtr == tagPtr) {
                            *indexPtr = last_;
                            found = true;
                        }
                    }
                    (void)offset;
                    if (!found) {
                        ZuTextSearch search;
                        ZuBTreeStartSearchBack(&last_, &first_, tagPtr, &search);
                        if (ZuBTreePrevTag(&search)) {
                            *indexPtr = search.curIndex;
                            // A range still running at the end of what the
                            // peer shows ends there.
                            if (search.segPtr->typePtr == &zuTextToggleOnType) *indexPtr = last_;
                            found = true;
                        } else if (ZuBTreeCharTagged(&first_, tagPtr)) {
                            *indexPtr = last_;
                            found = true;
                        }
                    }
                }
                if (!found) {
                    return ZuError(interp, {"ZU", "LOOKUP", "TEXT_INDEX", tagName.c_str()},
                                   "text doesn't contain any characters tagged with \"%s\"",
                                   tagName.c_str());
                }
                indexPtr->textPtr = textPtr;
                p = dot + 1 + (first ? 5 : 4);
            }
        }
    }

    if (p == nullptr && string[0] == '@') {
        // 3. "@x,y": the character nearest a window point.
        int x, y;
        const char *q = ParseInt(string + 1, &x);
        if (q == nullptr || *q != ',') return badIndex();
        q = ParseInt(q + 1, &y);
        if (q == nullptr) return badIndex();
        if (textPtr == nullptr || textPtr->dInfoPtr == nullptr) return badIndex();
        ZuTextPixelIndex(textPtr, x, y, indexPtr, nullptr);
        p = q;
    } else if (p == nullptr &&
               (isdigit(static_cast<unsigned char>(string[0])) || string[0] == '-')) {
        // 4. "line.char" or "line.end".
        int lineIndex;
        const char *q = ParseInt(string, &lineIndex);
        if (q == nullptr || *q != '.') return badIndex();
        q++;
        if (strncmp(q, "end", 3) == 0) {
            // The line's newline, however long the line.
            ZuTextMakeByteIndex(tree, textPtr, lineIndex - 1, INT_MAX, indexPtr);
            q += 3;
        } else {
            int charIndex;
            q = ParseInt(q, &charIndex);
            if (q == nullptr) return badIndex();
            ZuTextMakeCharIndex(tree, textPtr, lineIndex - 1, charIndex, indexPtr);
        }
        state.canCache = true;
        p = q;
    } else if (p == nullptr) {
        // 5. A base name: "end", a mark, an embedded window or image.
        const char *end = string;
        while (*end && !isspace(static_cast<unsigned char>(*end)) && *end != '+' && *end != '-') {
            end++;
        }
        std::string name(string, static_cast<size_t>(end - string));
        bool endWord =
            !name.empty() && name.size() <= 3 && strncmp(name.c_str(), "end", name.size()) == 0;
        if (name[0] == '.' && EmbeddedIndex(&sharedTextPtr->windowTable, textPtr, sharedTextPtr,
                                            name.c_str(), true, indexPtr)) {
            // an embedded window
        } else if (endWord && (name == "end" ||
                               ZuTextMarkNameToIndex(textPtr, name.c_str(), indexPtr) != TCL_OK)) {
            // "e" and "en" mean the end unless a mark has that very name.
            ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, indexPtr);
            state.canCache = true;
        } else if (endWord) {
            // the mark
        } else if (ZuTextMarkNameToIndex(textPtr, name.c_str(), indexPtr) == TCL_OK ||
                   EmbeddedIndex(&sharedTextPtr->imageTable, textPtr, sharedTextPtr, name.c_str(),
                                 false, indexPtr)) {
            // a mark or an embedded image
        } else {
            return badIndex();
        }
        p = end;
    }

    // 6. Modifiers.
    for (;;) {
        p = SkipSpace(p);
        if (*p == 0) break;
        p = (*p == '+' || *p == '-') ? ForwBack(&state, p, indexPtr)
                                     : StartEnd(&state, p, indexPtr);
        if (p == nullptr) return badIndex();
    }
    if (indexPtr->linePtr == nullptr) Tcl_Panic("Bad index created");
    indexPtr->textPtr = textPtr;
    *canCachePtr = state.canCache;
    return TCL_OK;
}

}  // namespace

const ZuTextIndex *ZuTextGetIndexFromObj(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *objPtr) {
    if (objPtr->typePtr == &zuTextIndexType) {
        ZuTextIndex *indexPtr = IndexRep(objPtr);
        if (indexPtr->textPtr == textPtr &&
            GetEpoch(objPtr) == textPtr->sharedTextPtr->stateEpoch) {
            return indexPtr;
        }
    }
    ZuTextIndex index;
    bool cache;
    if (GetIndex(interp, nullptr, textPtr, Tcl_GetString(objPtr), &index, &cache) != TCL_OK) {
        return nullptr;
    }
    if (objPtr->typePtr && objPtr->typePtr->freeIntRepProc) {
        objPtr->typePtr->freeIntRepProc(objPtr);
    }
    ZuTextIndex *indexPtr = ZuAlloc<ZuTextIndex>();
    *indexPtr = index;
    if (cache) {
        indexPtr->textPtr = textPtr;
        ZuTextPreserve(textPtr);
        SetEpoch(objPtr, textPtr->sharedTextPtr->stateEpoch);
    } else {
        indexPtr->textPtr = nullptr;
        SetEpoch(objPtr, 0);
    }
    IndexRep(objPtr) = indexPtr;
    objPtr->typePtr = &zuTextIndexType;
    return indexPtr;
}

int ZuTextGetObjIndex(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *idxPtr, ZuTextIndex *indexPtr) {
    bool cache;
    return GetIndex(interp, nullptr, textPtr, Tcl_GetString(idxPtr), indexPtr, &cache);
}

int ZuTextSharedGetObjIndex(Tcl_Interp *interp, ZuSharedText *sharedTextPtr, Tcl_Obj *idxPtr,
                            ZuTextIndex *indexPtr) {
    bool cache;
    return GetIndex(interp, sharedTextPtr, nullptr, Tcl_GetString(idxPtr), indexPtr, &cache);
}

int ZuTextGetIndex(Tcl_Interp *interp, ZuText *textPtr, const char *string, ZuTextIndex *indexPtr) {
    bool cache;
    return GetIndex(interp, nullptr, textPtr, string, indexPtr, &cache);
}

Tcl_Obj *ZuTextNewIndexObj(ZuText *textPtr, const ZuTextIndex *indexPtr) {
    char buffer[ZU_TEXT_INDEX_MAX];
    int len = ZuTextPrintIndex(textPtr, indexPtr, buffer);
    Tcl_Obj *objPtr = Tcl_NewStringObj(buffer, len);
    ZuTextIndex *copyPtr = ZuAlloc<ZuTextIndex>();
    *copyPtr = *indexPtr;
    copyPtr->textPtr = textPtr;
    ZuTextPreserve(textPtr);
    IndexRep(objPtr) = copyPtr;
    SetEpoch(objPtr, textPtr->sharedTextPtr->stateEpoch);
    objPtr->typePtr = &zuTextIndexType;
    return objPtr;
}
