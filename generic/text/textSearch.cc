// textSearch.cc -- the `search` subcommand: exact or regular-expression
// matches, forward or backward, within limits or wrapping around, with
// elided text skipped or not.
//
// Lines are searched as strings of characters (not bytes), so that case
// folding, which may change the length of a character's UTF-8 form, keeps
// every match's offsets. A pattern that spans lines is matched against the
// line joined with as many following lines as it needs.

#include "text/zuTextInt.h"

namespace {

struct SearchSpec {
    ZuText *textPtr;
    Tcl_Interp *interp;
    bool exact = true;
    bool backwards = false;
    bool all = false;
    bool noCase = false;
    bool noLineStop = false;
    bool overlap = false;
    bool strictLimits = false;
    bool searchElide = false;
    bool anyElide = false;  // some tag elides anything at all
    Tcl_Obj *varName = nullptr;
    bool failed = false;               // a regular expression failed while matching
    std::vector<Tcl_UniChar> pattern;  // exact searches
    std::string patternBytes;          // the same in UTF-8, for the byte search
    bool byBytes = false;              // exact, one line, no folding or elision
    int patternLines = 0;              // newlines an exact match spans
    Tcl_RegExp regexp = nullptr;
    int firstLine = 0, lastLine = 0;  // the peer's lines, absolute
};

// A position: absolute line number and byte.
struct Pos {
    int line;
    int byte;
};
bool operator<(const Pos &a, const Pos &b) {
    return a.line < b.line || (a.line == b.line && a.byte < b.byte);
}
bool operator<=(const Pos &a, const Pos &b) { return !(b < a); }

// The searchable characters of some lines, each with its position.
struct Chunk {
    std::vector<Tcl_UniChar> chars;
    std::vector<Pos> pos;    // pos[i] of chars[i]; one more: the end
    int firstLineChars = 0;  // characters that belong to the first line
};

void AppendLine(SearchSpec *s, int lineNo, Chunk *c) {
    ZuTextBTree tree = s->textPtr->sharedTextPtr->tree;
    ZuTextLine *linePtr = ZuBTreeFindLine(tree, nullptr, lineNo);
    if (!c->pos.empty()) c->pos.pop_back();
    bool track = s->anyElide && !s->searchElide;
    ZuTextElideInfo info;
    bool elided = false;
    if (track) {
        ZuTextIndex index = {tree, linePtr, 0, s->textPtr};
        elided = ZuTextIsElided(s->textPtr, &index, &info);
    }
    int byte = 0;
    for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr;
         byte += segPtr->size, segPtr = segPtr->nextPtr) {
        if (segPtr->typePtr == &zuTextToggleOnType || segPtr->typePtr == &zuTextToggleOffType) {
            // Those at the very start are in the state computed there.
            if (track && byte > 0) {
                ZuTextElideToggle(s->textPtr, &info, segPtr, true);
                elided = info.elide;
            }
            continue;
        }
        if (segPtr->typePtr != &zuTextCharType || elided) continue;
        const char *chars = ZuSegChars(segPtr);
        for (int i = 0; i < segPtr->size;) {
            Tcl_UniChar ch = 0;
            int len = Tcl_UtfToUniChar(chars + i, &ch);
            if (s->noCase) ch = static_cast<Tcl_UniChar>(Tcl_UniCharToLower(ch));
            c->chars.push_back(ch);
            c->pos.push_back({lineNo, byte + i});
            i += len;
        }
    }
    if (track) ZuTextFreeElideInfo(&info);
    c->pos.push_back({lineNo + 1, 0});
}

struct Match {
    Pos start, end;
};

// MatchesInLine --
//   The matches that start in line lineNo at or after char offset `from`
//   of it, in order, joining following lines as the pattern needs. With
//   `firstOnly` only the first is wanted.
void MatchesInLine(SearchSpec *s, int lineNo, int fromByte, bool firstOnly,
                   std::vector<Match> *out) {
    if (s->byBytes) {
        // A line of characters (and marks or toggles) is searched as its
        // bytes: a match of whole UTF-8 characters starts at a character.
        ZuTextLine *linePtr = ZuBTreeFindLine(s->textPtr->sharedTextPtr->tree, nullptr, lineNo);
        const char *bytes = nullptr;
        std::string joined;
        int length = 0;
        bool plain = true;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
            if (segPtr->size == 0) continue;
            if (segPtr->typePtr != &zuTextCharType) {
                plain = false;
                break;
            }
            if (bytes == nullptr && joined.empty()) {
                bytes = ZuSegChars(segPtr);
                length = segPtr->size;
            } else {
                if (joined.empty()) joined.assign(bytes, static_cast<size_t>(length));
                joined.append(ZuSegChars(segPtr), static_cast<size_t>(segPtr->size));
                bytes = joined.data();
                length = static_cast<int>(joined.size());
            }
        }
        if (plain && bytes) {
            std::string_view line(bytes, static_cast<size_t>(length));
            size_t m = s->patternBytes.size();
            for (size_t at = static_cast<size_t>(std::max(fromByte, 0));
                 (at = line.find(s->patternBytes, at)) != std::string_view::npos;) {
                int end = static_cast<int>(at + m);
                Pos endPos = end >= length ? Pos{lineNo + 1, 0} : Pos{lineNo, end};
                out->push_back({{lineNo, static_cast<int>(at)}, endPos});
                if (firstOnly) return;
                at += s->overlap ? 1 : m;
            }
            return;
        }
    }
    Chunk c;
    AppendLine(s, lineNo, &c);
    c.firstLineChars = static_cast<int>(c.chars.size());
    int joined = lineNo;
    int from = 0;
    while (from < c.firstLineChars && c.pos[from].byte < fromByte) from++;

    if (s->exact) {
        while (joined < lineNo + s->patternLines && joined < s->lastLine)
            AppendLine(s, ++joined, &c);
        size_t m = s->pattern.size();
        for (int i = from; i < c.firstLineChars; i++) {
            if (i + m > c.chars.size()) break;
            if (m > 0 && !std::equal(s->pattern.begin(), s->pattern.end(), c.chars.begin() + i)) {
                continue;
            }
            out->push_back({c.pos[i], c.pos[i + m]});
            if (firstOnly) return;
            if (!s->overlap && m > 0) i += static_cast<int>(m) - 1;
        }
        return;
    }

    // Regular expressions: retried on more lines while a match could go on
    // past what was joined.
    for (;;) {
        Tcl_Obj *strObj = Tcl_NewUnicodeObj(c.chars.data(), static_cast<int>(c.chars.size()));
        Tcl_IncrRefCount(strObj);
        std::vector<Match> found;
        bool extend = false;
        int offset = from;
        while (offset <= c.firstLineChars) {
            int eflags = 0;
            if (offset > 0 && c.chars[offset - 1] != '\n') eflags |= TCL_REG_NOTBOL;
            int r = Tcl_RegExpExecObj(s->interp, s->regexp, strObj, offset, 1, eflags);
            if (r < 0) {
                s->failed = true;
                Tcl_DecrRefCount(strObj);
                return;
            }
            Tcl_RegExpInfo info;
            Tcl_RegExpGetInfo(s->regexp, &info);
            if (r == 0) {
                // A match might start here if more text followed.
                if (info.extendStart >= 0 && offset + info.extendStart < c.firstLineChars &&
                    joined < s->lastLine) {
                    extend = true;
                }
                break;
            }
            int start = offset + static_cast<int>(info.matches[0].start);
            int end = offset + static_cast<int>(info.matches[0].end);
            if (start >= c.firstLineChars) break;
            if (end == static_cast<int>(c.chars.size()) && joined < s->lastLine &&
                (s->noLineStop || end > c.firstLineChars)) {
                // It ends where the joined text does: it may be longer.
                extend = true;
                break;
            }
            found.push_back({c.pos[start], c.pos[end]});
            if (firstOnly) break;
            // At least one character on after an empty match.
            offset = (s->overlap || end == start) ? start + 1 : end;
        }
        Tcl_DecrRefCount(strObj);
        if (!extend) {
            out->insert(out->end(), found.begin(), found.end());
            return;
        }
        AppendLine(s, ++joined, &c);
    }
}

Tcl_Obj *IndexObj(SearchSpec *s, const Pos &p) {
    ZuTextIndex index;
    ZuTextMakeByteIndex(s->textPtr->sharedTextPtr->tree, nullptr, p.line, p.byte, &index);
    index.textPtr = s->textPtr;
    return ZuTextNewIndexObj(s->textPtr, &index);
}

int CountBetween(SearchSpec *s, const Pos &a, const Pos &b) {
    ZuTextBTree tree = s->textPtr->sharedTextPtr->tree;
    ZuTextIndex i1, i2;
    ZuTextMakeByteIndex(tree, nullptr, a.line, a.byte, &i1);
    ZuTextMakeByteIndex(tree, nullptr, b.line, b.byte, &i2);
    // Index positions, elided ones inside the match included.
    return ZuTextIndexCount(s->textPtr, &i1, &i2, COUNT_INDICES);
}

// Search --
//   The first match (or all of them) in the chosen direction from `start`:
//   up to `stop` if given, else around the whole text back to `start`.
void Search(SearchSpec *s, Pos start, const Pos *stopPtr, std::vector<Match> *results) {
    // Visits one line; false once no later match can count.
    bool haveLast = false;
    Pos last = {0, 0};  // end (forward) or start (backward) of the previous match
    auto visit = [&](int lineNo, int fromByte, bool wrapped) {
        std::vector<Match> matches;
        MatchesInLine(s, lineNo, fromByte, !s->all && !s->backwards, &matches);
        if (s->failed) return false;
        if (s->backwards) std::reverse(matches.begin(), matches.end());
        for (const Match &m : matches) {
            if (!s->backwards) {
                if (stopPtr && !(m.start < *stopPtr)) return false;
                if (wrapped && !(m.start < start)) return false;
                if (stopPtr && s->strictLimits && !(m.end <= *stopPtr)) continue;
                if (s->all && !s->overlap && haveLast && m.start < last) continue;
                last = m.end;
            } else {
                if (!wrapped && !(m.start < start)) continue;
                if (stopPtr && m.start < *stopPtr) return false;
                if (wrapped && m.start < start) return false;
                if (stopPtr && s->strictLimits && !(m.end <= start)) continue;
                if (s->all && !s->overlap && haveLast && last < m.end) continue;
                last = m.start;
            }
            haveLast = true;
            results->push_back(m);
            if (!s->all) return false;
        }
        return true;
    };
    if (!s->backwards) {
        for (int line = start.line; line <= s->lastLine; line++) {
            if (stopPtr && line > stopPtr->line) return;
            if (!visit(line, line == start.line ? start.byte : 0, false)) return;
        }
        if (stopPtr) return;
        haveLast = false;
        for (int line = s->firstLine; line <= std::min(start.line, s->lastLine); line++) {
            if (!visit(line, 0, true)) return;
        }
        return;
    }
    for (int line = start.line; line >= s->firstLine; line--) {
        if (stopPtr && line < stopPtr->line) return;
        if (!visit(line, 0, false)) return;
    }
    if (stopPtr) return;
    haveLast = false;
    for (int line = s->lastLine; line >= start.line; line--) {
        if (!visit(line, 0, true)) return;
    }
}

}  // namespace

int ZuTextSearchCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const switchStrings[] = {
        "--",      "-all",        "-backwards", "-count",  "-elide",        "-exact", "-forwards",
        "-nocase", "-nolinestop", "-overlap",   "-regexp", "-strictlimits", nullptr};
    enum {
        SEARCH_END,
        SEARCH_ALL,
        SEARCH_BACK,
        SEARCH_COUNT,
        SEARCH_ELIDE,
        SEARCH_EXACT,
        SEARCH_FWD,
        SEARCH_NOCASE,
        SEARCH_NOLINESTOP,
        SEARCH_OVERLAP,
        SEARCH_REGEXP,
        SEARCH_STRICTLIMITS
    };
    SearchSpec s;
    s.textPtr = textPtr;
    s.interp = interp;
    int i = 2;
    for (; i < objc; i++) {
        int length;
        const char *arg = Tcl_GetStringFromObj(objv[i], &length);
        if (arg[0] != '-') break;
        int index;
        if (length >= 2 && strncmp(arg, "-hidden", static_cast<size_t>(length)) == 0 &&
            length <= 7) {
            index = SEARCH_ELIDE;
        } else if (Tcl_GetIndexFromObj(interp, objv[i], switchStrings, "switch", 0, &index) !=
                   TCL_OK) {
            return TCL_ERROR;
        }
        if (index == SEARCH_END) {
            i++;
            break;
        }
        switch (index) {
        case SEARCH_ALL: s.all = true; break;
        case SEARCH_BACK: s.backwards = true; break;
        case SEARCH_COUNT:
            if (i + 1 >= objc) {
                return ZuError(interp, {"ZU", "TEXT", "VALUE"},
                               "no value given for \"-count\" option");
            }
            s.varName = objv[++i];
            break;
        case SEARCH_ELIDE: s.searchElide = true; break;
        case SEARCH_EXACT: s.exact = true; break;
        case SEARCH_FWD: s.backwards = false; break;
        case SEARCH_NOCASE: s.noCase = true; break;
        case SEARCH_NOLINESTOP: s.noLineStop = true; break;
        case SEARCH_OVERLAP: s.overlap = true; break;
        case SEARCH_REGEXP: s.exact = false; break;
        case SEARCH_STRICTLIMITS: s.strictLimits = true; break;
        }
    }
    int rest = objc - i;
    if (rest < 2 || rest > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?switches? pattern index ?stopIndex?");
        return TCL_ERROR;
    }
    if (s.noLineStop && s.exact) {
        return ZuError(interp, {"ZU", "TEXT", "SEARCH_USAGE"},
                       "the \"-nolinestop\" option requires the \"-regexp\" option to be present");
    }
    if (s.overlap && !s.all) {
        return ZuError(interp, {"ZU", "TEXT", "SEARCH_USAGE"},
                       "the \"-overlap\" option requires the \"-all\" option to be present");
    }
    Tcl_Obj *patObj = objv[i];
    ZuTextIndex startIndex, stopIndex;
    if (ZuTextGetObjIndex(interp, textPtr, objv[i + 1], &startIndex) != TCL_OK) return TCL_ERROR;
    if (rest == 3 && ZuTextGetObjIndex(interp, textPtr, objv[i + 2], &stopIndex) != TCL_OK) {
        return TCL_ERROR;
    }

    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextBTree tree = sharedTextPtr->tree;
    s.firstLine = textPtr->start ? ZuBTreeLinesTo(nullptr, textPtr->start) : 0;
    int numLines = ZuBTreeNumLines(tree, textPtr);
    if (numLines <= 0) return TCL_OK;
    s.lastLine = s.firstLine + numLines - 1;

    // Positions clamped into the peer's lines (its end is the start of
    // the line after its last).
    auto toPos = [&](const ZuTextIndex &index) {
        Pos p = {ZuBTreeLinesTo(nullptr, index.linePtr), index.byteIndex};
        if (p.line > s.lastLine) p = {s.lastLine + 1, 0};
        return p;
    };
    Pos start = toPos(startIndex);
    if (start.line > s.lastLine) {
        // At the end: forward searches begin again at the start.
        start = s.backwards ? start : Pos{s.firstLine, 0};
    }
    Pos stop = {0, 0};
    if (rest == 3) {
        stop = toPos(stopIndex);
        if (!s.backwards ? !(start < stop) : !(stop < start)) return TCL_OK;
    }
    if (s.backwards && start.line > s.lastLine) start = {s.lastLine, INT_MAX};

    // Whether anything is elided at all: if not, lines need no tracking.
    auto anyElides = [&](ZuTextTag *tagPtr) {
        if (ZuTextTagElides(textPtr, tagPtr) && tagPtr->toggleCount > 0) s.anyElide = true;
    };
    Tcl_HashSearch hs;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &hs); hPtr;
         hPtr = Tcl_NextHashEntry(&hs)) {
        anyElides(static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr)));
    }
    if (textPtr->selTagPtr) anyElides(textPtr->selTagPtr);

    if (s.exact) {
        int length;
        const char *pattern = Tcl_GetStringFromObj(patObj, &length);
        for (int j = 0; j < length;) {
            Tcl_UniChar ch = 0;
            j += Tcl_UtfToUniChar(pattern + j, &ch);
            if (s.noCase) ch = static_cast<Tcl_UniChar>(Tcl_UniCharToLower(ch));
            s.pattern.push_back(ch);
        }
        for (size_t j = 0; j + 1 < s.pattern.size(); j++) {
            if (s.pattern[j] == '\n') s.patternLines++;
        }
        s.patternBytes.assign(pattern, static_cast<size_t>(length));
        s.byBytes =
            !s.noCase && s.patternLines == 0 && length > 0 && !(s.anyElide && !s.searchElide);
    } else {
        int flags = TCL_REG_ADVANCED | TCL_REG_CANMATCH | TCL_REG_NLANCH;
        if (!s.noLineStop) flags |= TCL_REG_NLSTOP;
        if (s.noCase) flags |= TCL_REG_NOCASE;
        s.regexp = Tcl_GetRegExpFromObj(interp, patObj, flags);
        if (s.regexp == nullptr) return TCL_ERROR;
    }

    std::vector<Match> results;
    Search(&s, start, rest == 3 ? &stop : nullptr, &results);
    if (s.failed) return TCL_ERROR;
    if (results.empty()) {
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_Obj *resultObj = Tcl_NewObj();
    Tcl_Obj *countObj = Tcl_NewObj();
    for (const Match &m : results) {
        Tcl_ListObjAppendElement(nullptr, resultObj, IndexObj(&s, m.start));
        Tcl_ListObjAppendElement(nullptr, countObj,
                                 Tcl_NewIntObj(CountBetween(&s, m.start, m.end)));
    }
    if (s.varName) {
        Tcl_Obj *valueObj = countObj;
        if (!s.all) Tcl_ListObjIndex(nullptr, countObj, 0, &valueObj);
        Tcl_IncrRefCount(countObj);
        Tcl_Obj *setObj = Tcl_ObjSetVar2(interp, s.varName, nullptr, valueObj, TCL_LEAVE_ERR_MSG);
        Tcl_DecrRefCount(countObj);
        if (setObj == nullptr) {
            Tcl_DecrRefCount(resultObj);
            return TCL_ERROR;
        }
    } else {
        Tcl_DecrRefCount(countObj);
    }
    if (s.all) {
        Tcl_SetObjResult(interp, resultObj);
    } else {
        Tcl_Obj *first;
        Tcl_ListObjIndex(nullptr, resultObj, 0, &first);
        Tcl_SetObjResult(interp, first);
        Tcl_DecrRefCount(resultObj);
    }
    return TCL_OK;
}
