// bindPattern.cc -- the event pattern language: parsing one pattern
// ("<Control-Double-Button-1>", "a", "<<Paste>>"), finding or creating the
// stored sequence for an event string in a pattern table, and writing a
// sequence back in its canonical form.

#include "zuInt.h"

#include <algorithm>

namespace {

constexpr int FIELD_SIZE = 48;  // a field holds at most 47 characters

bool IsSeparator(char c) { return c == '-' || isspace(static_cast<unsigned char>(c)); }

const char *SkipSeparators(const char *p) {
    while (*p && IsSeparator(*p)) p++;
    return p;
}

// GetField --
//   Copies the field starting at p (up to white space, "-" or ">", at most
//   47 characters) and returns the position after it.
const char *GetField(const char *p, char *field) {
    int n = 0;
    while (*p && !isspace(static_cast<unsigned char>(*p)) && *p != '>' && *p != '-' &&
           n < FIELD_SIZE - 1) {
        field[n++] = *p++;
    }
    field[n] = '\0';
    return p;
}

bool IsKeyType(int type) { return ZuEventCategory(type) & ZU_EV_KEY; }
bool IsButtonType(int type) { return type == ButtonPress || type == ButtonRelease; }

// FinishPattern --
//   After the detail only separators may come before ">".
int FinishPattern(Tcl_Interp *interp, const char **pp) {
    const char *p = SkipSeparators(*pp);
    if (*p != '>') {
        while (*p && *p != '>') p++;
        if (*p == '>') {
            ZuError(interp, {"ZU", "EVENT", "PAST_DETAIL"},
                    "extra characters after detail in binding");
        } else {
            ZuError(interp, {"ZU", "EVENT", "MALFORMED"}, "missing \">\" in binding");
        }
        return 0;
    }
    *pp = p + 1;
    return 1;
}

}  // namespace

// ZuParseEventDescription --
//   Parses the pattern at *eventStringPtr into *patPtr, ORs the X event
//   mask it needs into *eventMaskPtr and moves the string past it. Returns
//   the repeat count (1-4), or 0 with a message in interp on error. The
//   caller has skipped leading white space and checked for the end.
int ZuParseEventDescription(Tcl_Interp *interp, const char **eventStringPtr, ZuPattern *patPtr,
                            unsigned long *eventMaskPtr) {
    const char *p = *eventStringPtr;
    patPtr->eventType = -1;
    patPtr->needMods = 0;
    patPtr->detail.clientData = nullptr;

    if (*p != '<') {
        // A single character is a key press of that character.
        Tcl_UniChar ch = 0;
        int len = Tcl_UtfToUniChar(p, &ch);
        std::string one(p, static_cast<size_t>(len));
        KeySym keysym = XStringToKeysym(one.c_str());
        if (keysym == NoSymbol) {
            if (Tcl_UniCharIsPrint(ch) && ch != 0) {
                keysym = static_cast<KeySym>(ch);
            } else {
                ZuError(interp, {"ZU", "EVENT", "BAD_CHAR"}, "bad ASCII character 0x%x",
                        static_cast<unsigned>(static_cast<unsigned char>(*p)));
                return 0;
            }
        }
        patPtr->eventType = KeyPress;
        patPtr->detail.keySym = keysym;
        *eventMaskPtr |= KeyPressMask;
        *eventStringPtr = p + len;
        return 1;
    }

    if (p[1] == '<') {
        // A virtual event <<name>>.
        const char *name = p + 2;
        const char *end = strstr(name, ">>");
        if (end == nullptr) {
            ZuError(interp, {"ZU", "EVENT", "VIRTUAL", "MALFORMED"},
                    "missing \">\" in virtual binding");
            return 0;
        }
        if (end == name) {
            ZuError(interp, {"ZU", "EVENT", "VIRTUAL", "MALFORMED"},
                    "virtual event \"<<>>\" is badly formed");
            return 0;
        }
        std::string n(name, static_cast<size_t>(end - name));
        patPtr->eventType = ZU_VIRTUAL_EVENT;
        patPtr->detail.name = Zu_GetUid(n.c_str());
        *eventMaskPtr |= ZU_VIRTUAL_EVENT_MASK;
        *eventStringPtr = end + 2;
        return 1;
    }

    int count = 1;
    char field[FIELD_SIZE];
    p++;
    for (;;) {
        p = GetField(p, field);
        if (*p == '>') break;  // the last field is never a modifier: <Control-M>
        const ZuModInfo *mod = ZuFindModifier(field);
        if (mod == nullptr) break;
        patPtr->needMods |= mod->mask;
        if (mod->flags & 1)
            count = 2;
        else if (mod->flags & 2)
            count = 3;
        else if (mod->flags & 4)
            count = 4;
        p = SkipSeparators(p);
    }

    int type = 0;
    const ZuEventInfo *evt = ZuFindEventType(field);
    if (evt != nullptr) {
        type = evt->type;
        *eventMaskPtr |= evt->eventMask;
        p = SkipSeparators(p);
        p = GetField(p, field);
    }
    if (field[0] != '\0') {
        if (field[0] >= '1' && field[0] <= '5' && field[1] == '\0') {
            if (type == 0) {
                type = ButtonPress;
                *eventMaskPtr |= ButtonPressMask;
                patPtr->detail.button = field[0] - '0';
            } else if (IsKeyType(type)) {
                patPtr->detail.keySym = XStringToKeysym(field);
            } else if (IsButtonType(type)) {
                patPtr->detail.button = field[0] - '0';
            } else {
                ZuError(interp, {"ZU", "EVENT", "NON_BUTTON"},
                        "specified button \"%s\" for non-button event", field);
                return 0;
            }
        } else {
            KeySym keysym = XStringToKeysym(field);
            if (keysym == NoSymbol) {
                ZuError(interp, {"ZU", "LOOKUP", "KEYSYM", field},
                        "bad event type or keysym \"%s\"", field);
                return 0;
            }
            if (type == 0) {
                type = KeyPress;
                *eventMaskPtr |= KeyPressMask;
            } else if (!IsKeyType(type)) {
                ZuError(interp, {"ZU", "EVENT", "NON_KEY"},
                        "specified keysym \"%s\" for non-key event", field);
                return 0;
            }
            patPtr->detail.keySym = keysym;
        }
    } else if (type == 0) {
        ZuError(interp, {"ZU", "EVENT", "UNMODIFIABLE"}, "no event type or button # or keysym");
        return 0;
    }
    patPtr->eventType = type;
    if (!FinishPattern(interp, &p)) return 0;
    *eventStringPtr = p;
    return count;
}

namespace {

bool SamePattern(const ZuPattern &a, const ZuPattern &b) {
    return a.eventType == b.eventType && a.needMods == b.needMods &&
           a.detail.clientData == b.detail.clientData;
}

}  // namespace

// ZuFindSequence --
//   The stored sequence of an event string for an object, created (with no
//   script) if it is missing and create is set. Returns NULL when it is
//   missing, and also on error, which sets *errorPtr and leaves a message.
//   With maskPtr, the X event mask the sequence needs is stored there.
ZuPatSeq *ZuFindSequence(Tcl_Interp *interp, Tcl_HashTable *patternTablePtr, ClientData object,
                         const char *eventString, int create, int allowVirtual,
                         unsigned long *maskPtr, int *errorPtr) {
    ZuPattern pats[ZU_EVENT_BUFFER_SIZE];
    int numPats = 0, flags = 0;
    bool hasVirtual = false;
    unsigned long eventMask = 0;
    *errorPtr = 0;
    const char *p = eventString;
    for (;;) {
        while (isspace(static_cast<unsigned char>(*p))) p++;
        if (*p == '\0') break;
        ZuPattern pat;
        int count = ZuParseEventDescription(interp, &p, &pat, &eventMask);
        if (count == 0) {
            *errorPtr = 1;
            return nullptr;
        }
        if (pat.eventType == ZU_VIRTUAL_EVENT) {
            if (!allowVirtual) {
                ZuError(interp, {"ZU", "EVENT", "VIRTUAL", "INNER"},
                        "virtual event not allowed in definition of another virtual event");
                *errorPtr = 1;
                return nullptr;
            }
            hasVirtual = true;
        }
        if (numPats + count > ZU_EVENT_BUFFER_SIZE) {
            // Dropping events silently would bind a different sequence.
            ZuError(interp, {"ZU", "EVENT", "TOO_LONG"},
                    "event sequence too long: at most %d events allowed", ZU_EVENT_BUFFER_SIZE);
            *errorPtr = 1;
            return nullptr;
        }
        if (count > 1) flags |= ZU_PAT_NEARBY;
        for (int i = 0; i < count; i++) pats[numPats++] = pat;
    }
    if (numPats == 0) {
        ZuError(interp, {"ZU", "EVENT", "NO_EVENTS"}, "no events specified in binding");
        *errorPtr = 1;
        return nullptr;
    }
    if (hasVirtual && numPats > 1) {
        ZuError(interp, {"ZU", "EVENT", "VIRTUAL", "COMPOSITION"},
                "virtual events may not be composed");
        *errorPtr = 1;
        return nullptr;
    }
    // Stored in reverse: pats[0] is the last event.
    std::reverse(pats, pats + numPats);
    if (maskPtr) *maskPtr = eventMask;

    ZuPatternTableKey key;
    memset(&key, 0, sizeof key);
    key.object = object;
    key.type = pats[0].eventType;
    key.detail = pats[0].detail;
    int isNew = 0;
    Tcl_HashEntry *hPtr;
    if (create) {
        hPtr = Tcl_CreateHashEntry(patternTablePtr, reinterpret_cast<char *>(&key), &isNew);
    } else {
        hPtr = Tcl_FindHashEntry(patternTablePtr, reinterpret_cast<char *>(&key));
        if (hPtr == nullptr) return nullptr;
    }
    if (!isNew) {
        for (auto *psPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(hPtr)); psPtr;
             psPtr = psPtr->nextSeqPtr) {
            if (psPtr->numPats != numPats || (psPtr->flags & ZU_PAT_NEARBY) != flags) continue;
            bool same = true;
            for (int i = 0; i < numPats && same; i++) same = SamePattern(psPtr->pats[i], pats[i]);
            if (same) return psPtr;
        }
    }
    if (!create) return nullptr;

    size_t size = offsetof(ZuPatSeq, pats) + sizeof(ZuPattern) * static_cast<size_t>(numPats);
    auto *psPtr = reinterpret_cast<ZuPatSeq *>(Tcl_Alloc(static_cast<unsigned>(size)));
    psPtr->numPats = numPats;
    psPtr->script = nullptr;
    psPtr->flags = flags;
    psPtr->nextSeqPtr = isNew ? nullptr : static_cast<ZuPatSeq *>(Tcl_GetHashValue(hPtr));
    psPtr->hPtr = hPtr;
    psPtr->voPtr = nullptr;
    psPtr->nextObjPtr = nullptr;
    psPtr->scriptObj = nullptr;
    for (int i = 0; i < numPats; i++) psPtr->pats[i] = pats[i];
    Tcl_SetHashValue(hPtr, psPtr);
    return psPtr;
}

// ZuUnlinkFromHashChain --
//   Removes a sequence from its pattern-table entry, deleting the entry when
//   it was the last one there.
void ZuUnlinkFromHashChain(ZuPatSeq *psPtr, const char *panicMsg) {
    auto *headPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(psPtr->hPtr));
    if (headPtr == psPtr) {
        if (psPtr->nextSeqPtr == nullptr) {
            Tcl_DeleteHashEntry(psPtr->hPtr);
        } else {
            Tcl_SetHashValue(psPtr->hPtr, psPtr->nextSeqPtr);
        }
        return;
    }
    for (ZuPatSeq *prevPtr = headPtr;; prevPtr = prevPtr->nextSeqPtr) {
        if (prevPtr == nullptr) Tcl_Panic("%s", panicMsg);
        if (prevPtr->nextSeqPtr == psPtr) {
            prevPtr->nextSeqPtr = psPtr->nextSeqPtr;
            return;
        }
    }
}

void ZuFreePatSeq(ZuPatSeq *psPtr) {
    if (psPtr->script) Tcl_Free(psPtr->script);
    if (psPtr->scriptObj) Tcl_DecrRefCount(psPtr->scriptObj);
    delete psPtr->voPtr;
    Tcl_Free(reinterpret_cast<char *>(psPtr));
}

// ZuGetPatternObj --
//   The canonical text of a sequence, from its first event to its last.
Tcl_Obj *ZuGetPatternObj(const ZuPatSeq *psPtr) {
    std::string s;
    int numMods;
    const ZuModInfo *mods = ZuModifierTable(&numMods);
    for (int i = psPtr->numPats - 1; i >= 0; i--) {
        const ZuPattern &pat = psPtr->pats[i];
        if (pat.eventType == ZU_VIRTUAL_EVENT) {
            s += "<<";
            s += pat.detail.name;
            s += ">>";
            continue;
        }
        // In a sequence with Double/Triple/Quadruple, identical consecutive
        // patterns are written once with their repeat count.
        int same = 1;
        if (psPtr->flags & ZU_PAT_NEARBY) {
            while (same < 4 && i - same >= 0 && SamePattern(psPtr->pats[i - same], pat)) same++;
        }
        if (same < 2 && pat.eventType == KeyPress && pat.needMods == 0 && pat.detail.keySym < 128 &&
            isprint(static_cast<int>(pat.detail.keySym)) && pat.detail.keySym != '<' &&
            pat.detail.keySym != ' ') {
            s += static_cast<char>(pat.detail.keySym);
            continue;
        }
        s += '<';
        if (same >= 2) {
            static const char *const repeat[] = {"", "", "Double-", "Triple-", "Quadruple-"};
            s += repeat[same];
            i -= same - 1;
        }
        unsigned long written = 0;
        for (int m = 0; m < numMods; m++) {
            unsigned long mask = mods[m].mask;
            if (mask == 0 || !(pat.needMods & mask) || (written & mask)) continue;
            written |= mask;
            s += mods[m].name;
            s += '-';
        }
        const char *typeName = ZuEventTypeName(pat.eventType);
        s += typeName ? typeName : "?";
        if (pat.detail.clientData != nullptr) {
            s += '-';
            if (ZuEventCategory(pat.eventType) & ZU_EV_KEY) {
                const char *name = XKeysymToString(pat.detail.keySym);
                s += name ? std::string(name) : ZuFormat("0x%lx", pat.detail.keySym);
            } else {
                s += std::to_string(pat.detail.button);
            }
        }
        s += '>';
    }
    return Tcl_NewStringObj(s.data(), static_cast<int>(s.size()));
}
