// textWind.cc -- windows embedded in a text widget: a segment of one
// position that holds, for every peer showing it, a window of that peer
// (its client record), laid out like a character, placed and mapped while
// its line shows and unmapped when it scrolls away; the `window`
// subcommand; the geometry manager "text" of those windows.
//
// A -create script makes a peer's window when the peer lays out the line
// without one. It runs at idle time, never from inside a layout: a script
// may edit the text or destroy the widget, which a layout in progress
// could not survive. Windows of deleted segments are destroyed after the
// B-tree operation returns, so that their <Destroy> bindings see a
// consistent text.

#include "text/textDispInt.h"
#include "geometry/zuGeomSlave.h"

namespace {

// ZU_OPTION_STRING_TABLE stores the position of the chosen word in alignStrings, so these values
// must stay in step with that table: "center" is entry 2 and ALIGN_CENTER is 2. Reordering one
// without the other would change what a script's -align means.
enum : int { ALIGN_BASELINE = 0, ALIGN_BOTTOM = 1, ALIGN_CENTER = 2, ALIGN_TOP = 3 };
// EmbWinLayoutProc moves a client from NONE to PENDING when it queues RunCreate, so repeated
// layouts queue one call. RunCreate goes back to NONE when it starts and to FAILED on an error.
// FAILED keeps later layouts from running a broken script again, until a configure succeeds.
enum : int { CREATE_NONE = 0, CREATE_PENDING = 1, CREATE_FAILED = 2 };

const char *const alignStrings[] = {"baseline", "bottom", "center", "top", nullptr};

// The option calls are given the segment as their record, not the window body inside it, so an
// offset here is the sum of the two: body within the segment, then field within the body.
#define EW(field) static_cast<int>(offsetof(ZuTextSegment, body) + offsetof(ZuTextEmbWindow, field))

// The options belong to the segment and so are common to its peers, except for -window, which
// differs per peer. Its slot, ew.zuwin, is therefore a scratch copy: code that reads or sets
// options first loads it from the client of the peer in question.
const Zu_OptionSpec windowOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-align", nullptr, nullptr, "center", -1, EW(align), 0, alignStrings,
     0},
    {ZU_OPTION_STRING, "-create", nullptr, nullptr, nullptr, -1, EW(create), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_PIXELS, "-padx", nullptr, nullptr, "0", -1, EW(padX), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-pady", nullptr, nullptr, "0", -1, EW(padY), 0, nullptr, 0},
    {ZU_OPTION_BOOLEAN, "-stretch", nullptr, nullptr, "0", -1, EW(stretch), 0, nullptr, 0},
    {ZU_OPTION_WINDOW, "-window", nullptr, nullptr, nullptr, -1, EW(zuwin), ZU_OPT_NULL_OK, nullptr,
     0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

#undef EW

int EmbWinDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
ZuTextSegment *EmbWinCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
int EmbWinLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr, int offset,
                     int maxX, int maxChars, int noCharsYet, ZuWrapMode wrapMode,
                     ZuTextDispChunk *chunkPtr);
void EmbWinCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
void EmbWinRequestProc(ClientData clientData, Zu_Window zuwin);
void EmbWinLostSlaveProc(ClientData clientData, Zu_Window zuwin);

// The client data of a managed window is its ZuTextEmbWindowClient, as handed over in Adopt. The
// last function answers with the text window that holds the managed one, or null when that text
// has no window.
const ZuGeomManager textGeomManager = {
    {"text", EmbWinRequestProc, EmbWinLostSlaveProc}, nullptr, nullptr, nullptr, [](ClientData d) {
        auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(d);
        return clientPtr->textPtr ? clientPtr->textPtr->core.zuwin : nullptr;
    }};
ZuGeomRegistration registration(&textGeomManager);

// Windows waiting to be destroyed: their path names and interpreters.
struct PendingDestroy {
    Tcl_Interp *interp;
    // A name is kept instead of a window pointer because the window may be destroyed by other
    // means before its turn comes. ZuTextDestroyPendingWindows looks the name up again and passes
    // over one that is no longer found.
    std::string path;
};
thread_local std::vector<PendingDestroy> pendingDestroys;

// The clients form a list with at most one entry per peer, since the callers of NewClient on an
// existing segment look here first. Null means that this peer has no record for the segment yet,
// which callers must treat like a client without a window.
ZuTextEmbWindowClient *FindClient(ZuTextSegment *segPtr, const ZuText *textPtr) {
    for (ZuTextEmbWindowClient *c = segPtr->body.ew.clients; c; c = c->next) {
        if (c->textPtr == textPtr) return c;
    }
    return nullptr;
}

// Builds the index from the segment's own linePtr, so the segment must be linked and
// EmbWinCleanupProc must have kept that pointer current.
void SegIndex(ZuTextSegment *segPtr, ZuText *textPtr, ZuTextIndex *indexPtr) {
    indexPtr->tree = segPtr->body.ew.sharedTextPtr->tree;
    indexPtr->linePtr = segPtr->body.ew.linePtr;
    indexPtr->byteIndex = ZuTextSegToOffset(segPtr, segPtr->body.ew.linePtr);
    indexPtr->textPtr = textPtr;
}

// Announced --
//   The segment's position changed size or content: every peer lays its
//   line out again.
void Announced(ZuTextSegment *segPtr) {
    ZuSharedText *sharedTextPtr = segPtr->body.ew.sharedTextPtr;
    // The pointer is zero from creation until the segment is linked into the tree; before that
    // there is no position to announce.
    if (segPtr->body.ew.linePtr == nullptr) return;
    ZuTextIndex index;
    SegIndex(segPtr, nullptr, &index);
    ZuTextChanged(sharedTextPtr, nullptr, &index, &index);
    ZuTextInvalidateLineMetrics(sharedTextPtr, nullptr, index.linePtr, 0, TEXT_INVALIDATE_ONLY);
}

void EmbWinStructureProc(ClientData clientData, XEvent *eventPtr);

void DelayedUnmap(ClientData clientData) {
    auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(clientData);
    // The state is tested again because time has passed since EmbWinUndisplayProc queued this
    // call: the window may be on show again, may have been let go, or the text's own window may be
    // gone.
    if (!clientPtr->displayed && clientPtr->zuwin && clientPtr->textPtr->core.zuwin) {
        ZuGeomHideSlave(clientPtr->zuwin, clientPtr->textPtr->core.zuwin);
    }
}

void RunCreate(ClientData clientData);

// Unhook --
//   A client's window is no longer embedded: no handler, no manager, not
//   in the table; hidden when asked.
void Unhook(ZuTextEmbWindowClient *clientPtr, bool hide) {
    Zu_Window zuwin = clientPtr->zuwin;
    if (zuwin == nullptr) return;
    ZuSharedText *sharedTextPtr = clientPtr->parent->body.ew.sharedTextPtr;
    if (Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&sharedTextPtr->windowTable, Zu_PathName(zuwin))) {
        // Adopt overwrites the entry when another segment takes a window of the same name. The
        // entry is removed here if it still points to this segment, so that the new owner's entry
        // survives.
        if (Tcl_GetHashValue(hPtr) == clientPtr->parent) Tcl_DeleteHashEntry(hPtr);
    }
    Zu_DeleteEventHandler(zuwin, StructureNotifyMask, EmbWinStructureProc, clientPtr);
    // The idle call carries this client and would act on whatever window it holds by then, so it
    // is cancelled before the window is let go.
    Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
    Zu_ManageGeometry(zuwin, nullptr, nullptr);
    if (hide && clientPtr->textPtr->core.zuwin) {
        ZuGeomHideSlave(zuwin, clientPtr->textPtr->core.zuwin);
    }
    // Cleared last, as the steps above need the window. The client itself stays in the segment's
    // list, and a later layout may fill it again through -create.
    clientPtr->zuwin = nullptr;
}

// Adopt --
//   Takes a window in as the peer's embedded window of the segment.
void Adopt(ZuTextEmbWindowClient *clientPtr, Zu_Window zuwin) {
    ZuSharedText *sharedTextPtr = clientPtr->parent->body.ew.sharedTextPtr;
    clientPtr->zuwin = zuwin;
    // Claiming the window comes before entering its name. If the claim makes a former owner run
    // EmbWinLostSlaveProc, that call deletes the name from the table; were the entry already
    // written for the same segment, it would be lost.
    Zu_ManageGeometry(zuwin, &textGeomManager.type, clientPtr);
    Zu_CreateEventHandler(zuwin, StructureNotifyMask, EmbWinStructureProc, clientPtr);
    int isNew;
    Tcl_HashEntry *hPtr =
        Tcl_CreateHashEntry(&sharedTextPtr->windowTable, Zu_PathName(zuwin), &isNew);
    Tcl_SetHashValue(hPtr, clientPtr->parent);
}

// FreeClient --
//   Unlinks a client from its segment and lets it go.
void FreeClient(ZuTextEmbWindowClient *clientPtr) {
    ZuTextSegment *segPtr = clientPtr->parent;
    if (segPtr) {
        // Walking the address of the link, not the node, lets the first client and a later one be
        // removed by the same assignment.
        for (ZuTextEmbWindowClient **pp = &segPtr->body.ew.clients; *pp; pp = &(*pp)->next) {
            if (*pp == clientPtr) {
                *pp = clientPtr->next;
                break;
            }
        }
    }
    Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
    // Both idle procedures hold a bare client pointer, so neither may remain queued once the
    // client is released.
    Tcl_CancelIdleCall(RunCreate, clientPtr);
    // A null parent is the sign that the client is dead. RunCreate and the window callbacks test
    // it, because the memory can outlive this call: Tcl_EventuallyFree waits for holders such as a
    // RunCreate whose script is still running.
    clientPtr->parent = nullptr;
    clientPtr->zuwin = nullptr;
    Tcl_EventuallyFree(clientPtr, TCL_DYNAMIC);
}

ZuTextEmbWindowClient *NewClient(ZuTextSegment *segPtr, ZuText *textPtr) {
    auto *clientPtr =
        reinterpret_cast<ZuTextEmbWindowClient *>(Tcl_Alloc(sizeof(ZuTextEmbWindowClient)));
    // Zeroing gives the starting state: no window, not displayed, no chunks, and createState equal
    // to CREATE_NONE, which is 0.
    memset(static_cast<void *>(clientPtr), 0, sizeof(*clientPtr));
    clientPtr->textPtr = textPtr;
    clientPtr->parent = segPtr;
    clientPtr->next = segPtr->body.ew.clients;
    segPtr->body.ew.clients = clientPtr;
    return clientPtr;
}

// CheckEmbed --
//   Whether zuwin may be embedded in the peer: inside the text's window or
//   an ancestor reached before a top-level, and neither a top-level nor
//   the text itself.
bool CanEmbed(ZuText *textPtr, Zu_Window zuwin) {
    Zu_Window textWin = textPtr->core.zuwin;
    if (zuwin == textWin || Zu_IsTopLevel(zuwin)) return false;
    return ZuGeomCheckHierarchy(zuwin, textWin, true) == ZU_GEOM_FITS;
}

// Handles an embedded window destroyed from outside. The client is kept with a null window, so the
// line is laid out again with an empty position, and that layout can queue the -create script for
// a replacement.
void EmbWinStructureProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type != DestroyNotify) return;
    auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(clientData);
    ZuTextSegment *segPtr = clientPtr->parent;
    if (segPtr == nullptr || clientPtr->zuwin == nullptr) return;
    ZuSharedText *sharedTextPtr = segPtr->body.ew.sharedTextPtr;
    if (Tcl_HashEntry *hPtr =
            Tcl_FindHashEntry(&sharedTextPtr->windowTable, Zu_PathName(clientPtr->zuwin))) {
        if (Tcl_GetHashValue(hPtr) == segPtr) Tcl_DeleteHashEntry(hPtr);
    }
    Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
    clientPtr->zuwin = nullptr;
    Announced(segPtr);
}

// The new requested size is not stored here; EmbWinLayoutProc reads it from the window when the
// line is laid out again.
void EmbWinRequestProc(ClientData clientData, Zu_Window) {
    auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(clientData);
    if (clientPtr->parent) Announced(clientPtr->parent);
}

// Runs when another geometry manager takes the window. Unlike Unhook it leaves the window's
// manager alone, since that now belongs to the new owner, and it drops the whole client; a later
// layout with a -create script starts with a fresh one.
void EmbWinLostSlaveProc(ClientData clientData, Zu_Window zuwin) {
    auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(clientData);
    ZuTextSegment *segPtr = clientPtr->parent;
    if (segPtr == nullptr) return;
    ZuSharedText *sharedTextPtr = segPtr->body.ew.sharedTextPtr;
    Zu_DeleteEventHandler(zuwin, StructureNotifyMask, EmbWinStructureProc, clientPtr);
    Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
    if (Zu_Window textWin = clientPtr->textPtr->core.zuwin) ZuGeomHideSlave(zuwin, textWin);
    if (Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&sharedTextPtr->windowTable, Zu_PathName(zuwin))) {
        if (Tcl_GetHashValue(hPtr) == segPtr) Tcl_DeleteHashEntry(hPtr);
    }
    clientPtr->zuwin = nullptr;
    // The lines showing it first, while the client is there for them.
    Announced(segPtr);
    FreeClient(clientPtr);
}

// ------------------------------------------------------------------
// The -create script.
// ------------------------------------------------------------------

// RunCreate --
//   Runs a segment's -create script for one peer (idle time) and embeds
//   the window it names; errors are background errors and leave the
//   position empty.
void RunCreate(ClientData clientData) {
    auto *clientPtr = static_cast<ZuTextEmbWindowClient *>(clientData);
    ZuTextSegment *segPtr = clientPtr->parent;
    ZuText *textPtr = clientPtr->textPtr;
    clientPtr->createState = CREATE_NONE;
    // Things may have changed between queueing and idle time: a configure may have supplied a
    // window or removed the script, or the text may be going away. These cases end quietly with
    // the state back at NONE.
    if (segPtr == nullptr || clientPtr->zuwin || segPtr->body.ew.create == nullptr ||
        (textPtr->flags & DESTROYED) || textPtr->core.zuwin == nullptr) {
        return;
    }
    Tcl_Interp *interp = textPtr->core.interp;
    // %W is the text's path name (as a list element), %% a percent sign.
    std::string script;
    // For a text named .t, "button %W.b" becomes "button .t.b" and "50%%" becomes "50%". A percent
    // sign before some other character is copied unchanged, as is one at the end of the script.
    for (const char *p = segPtr->body.ew.create; *p; p++) {
        if (p[0] == '%' && p[1] == 'W') {
            Tcl_Obj *nameObj = Tcl_NewListObj(0, nullptr);
            Tcl_ListObjAppendElement(nullptr, nameObj,
                                     Tcl_NewStringObj(Zu_PathName(textPtr->core.zuwin), -1));
            script += Tcl_GetString(nameObj);
            Tcl_DecrRefCount(nameObj);
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            script += '%';
            p++;
        } else {
            script += *p;
        }
    }
    // The script can delete the segment, the widget or the interpreter. These holds keep the three
    // records readable until the function returns, so the checks after the evaluation can look at
    // them.
    ZuPreserved holdInterp(interp);
    ZuPreserved holdText(textPtr);
    ZuPreserved holdClient(clientPtr);
    int code = Tcl_EvalEx(interp, script.c_str(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    // The script may have deleted the segment or destroyed the widget.
    if (clientPtr->parent == nullptr || (textPtr->flags & DESTROYED) ||
        textPtr->core.zuwin == nullptr) {
        return;
    }
    if (code != TCL_OK) {
        clientPtr->createState = CREATE_FAILED;
        Tcl_AddErrorInfo(interp, "\n    (embedded window -create script)");
        Tcl_BackgroundException(interp, code);
        return;
    }
    // The name is copied because Tcl_ResetResult discards the string it came from.
    std::string name = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    Zu_Window zuwin = Zu_NameToWindow(interp, name.c_str(), textPtr->core.zuwin);
    if (zuwin && !CanEmbed(textPtr, zuwin)) {
        ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't embed %s relative to %s",
                Zu_PathName(zuwin), Zu_PathName(textPtr->core.zuwin));
        zuwin = nullptr;
    }
    // A name that finds no window and a window refused by CanEmbed both arrive here as null and
    // share one error exit. FAILED stops the layout from queueing the same script again.
    if (zuwin == nullptr) {
        clientPtr->createState = CREATE_FAILED;
        Tcl_AddErrorInfo(interp, "\n    (embedded window -create script)");
        Tcl_BackgroundException(interp, TCL_ERROR);
        return;
    }
    Adopt(clientPtr, zuwin);
    Announced(segPtr);
}

// ------------------------------------------------------------------
// Segment procedures.
// ------------------------------------------------------------------

int EmbWinDeleteProc(ZuTextSegment *segPtr, ZuTextLine *, int) {
    ZuTextEmbWindow &ew = segPtr->body.ew;
    ZuSharedText *sharedTextPtr = ew.sharedTextPtr;
    Zu_Window anyWin = nullptr;
    // FreeClient unlinks the head of the list in each round, which is what moves this loop
    // forward. The path is copied before Unhook, which clears the client's window, and the window
    // is not hidden because it is queued to be destroyed.
    while (ZuTextEmbWindowClient *clientPtr = ew.clients) {
        if (Zu_Window zuwin = clientPtr->zuwin) {
            Tcl_Interp *interp = clientPtr->textPtr->core.interp;
            std::string path = Zu_PathName(zuwin);
            Unhook(clientPtr, false);
            pendingDestroys.push_back({interp, path});
        }
        if (clientPtr->textPtr->core.zuwin) anyWin = clientPtr->textPtr->core.zuwin;
        FreeClient(clientPtr);
    }
    // embWindowSegs is keyed by the segment's address. The entry must go before the segment is
    // freed, or ZuTextEmbWinPeerGone would later follow a dead pointer.
    if (sharedTextPtr->embWindowSegs) {
        if (Tcl_HashEntry *hPtr =
                Tcl_FindHashEntry(sharedTextPtr->embWindowSegs, reinterpret_cast<char *>(segPtr))) {
            Tcl_DeleteHashEntry(hPtr);
        }
    }
    // The scratch copy may still name a window from the last option call; it is cleared so that
    // freeing the options does not work on it.
    ew.zuwin = nullptr;
    Zu_FreeConfigOptions(segPtr, ew.optionTable, anyWin);
    ZuTextSegFree(segPtr);
    return 0;
}

// Keeps the back pointer to the line current when the tree rearranges segments. SegIndex, and
// through it Announced, depend on it.
ZuTextSegment *EmbWinCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    segPtr->body.ew.linePtr = linePtr;
    return segPtr;
}

// A line has to end in something other than an embedded window, which ZuTextEmbIndex helps to
// ensure by moving an index off the last line. The size of 1 matches the single byte that the
// layout reports.
void EmbWinCheckProc(ZuTextSegment *segPtr, ZuTextLine *) {
    if (segPtr->nextPtr == nullptr)
        Tcl_Panic("EmbWinCheckProc: embedded window is last segment in line");
    if (segPtr->size != 1) Tcl_Panic("EmbWinCheckProc: embedded window has size %d", segPtr->size);
}

// Gives the window's own box without its padding. With a line height of 40, a window 20 high and
// padY 3, the top is y+17 for bottom, y+10 for center and y+3 for top. The horizontal result is
// relative to the chunk's position in the line, not to the screen.
void EmbWinBboxProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int, int y, int lineHeight,
                    int baseline, int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    const ZuTextEmbWindow &ew = segPtr->body.ew;
    ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
    Zu_Window zuwin = clientPtr ? clientPtr->zuwin : nullptr;
    *widthPtr = zuwin ? Zu_ReqWidth(zuwin) : 0;
    *heightPtr = zuwin ? Zu_ReqHeight(zuwin) : 0;
    *xPtr = chunkPtr->x + ew.padX;
    // Stretching replaces the requested height: a line of 40 with padY 3 gives 34, which center
    // then places at y+3. With baseline alignment the window fills just the part above the
    // baseline. Padding larger than the room would make the height negative, so it is held at 0.
    if (ew.stretch) {
        *heightPtr = ew.align == ALIGN_BASELINE ? baseline - ew.padY : lineHeight - 2 * ew.padY;
        if (*heightPtr < 0) *heightPtr = 0;
    }
    switch (ew.align) {
    case ALIGN_BOTTOM: *yPtr = y + lineHeight - *heightPtr - ew.padY; break;
    case ALIGN_CENTER: *yPtr = y + (lineHeight - *heightPtr) / 2; break;
    case ALIGN_TOP: *yPtr = y + ew.padY; break;
    default: *yPtr = y + baseline - *heightPtr; break;
    }
}

void EmbWinUndisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
    // Several chunks can stand for the same window while a line is being laid out again, and the
    // window stays up until the last one goes. A chunk laid out before the peer had a client was
    // not counted, so the count can fall below zero and is set back to 0 below.
    if (clientPtr == nullptr || --clientPtr->chunkCount > 0) return;
    clientPtr->chunkCount = 0;
    if (clientPtr->displayed) {
        // Unmapped later unless a new layout shows it again by then.
        clientPtr->displayed = 0;
        // Cancelling first leaves a single queued call, however often the window goes out of
        // display before idle time.
        Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
        Tcl_DoWhenIdle(DelayedUnmap, clientPtr);
    }
}

// Measures the window and fills in the chunk; placing and mapping wait for
// ZuTextEmbWinDisplayProc. A position without a window still yields a chunk of one byte, with no
// width, so that indices keep counting it.
int EmbWinLayoutProc(ZuText *textPtr, ZuTextIndex *, ZuTextSegment *segPtr, int offset, int maxX,
                     int, int noCharsYet, ZuWrapMode wrapMode, ZuTextDispChunk *chunkPtr) {
    if (offset != 0) Tcl_Panic("Non-zero offset in EmbWinLayoutProc");
    const ZuTextEmbWindow &ew = segPtr->body.ew;
    ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
    Zu_Window zuwin = clientPtr ? clientPtr->zuwin : nullptr;
    // The script is just queued here, and this layout goes on with an empty position. When
    // RunCreate succeeds, its call to Announced brings about the layout that uses the window.
    if (zuwin == nullptr && ew.create) {
        if (clientPtr == nullptr) clientPtr = NewClient(segPtr, textPtr);
        if (clientPtr->createState == CREATE_NONE) {
            clientPtr->createState = CREATE_PENDING;
            Tcl_DoWhenIdle(RunCreate, clientPtr);
        }
    }
    int width = 0, height = 0;
    if (zuwin) {
        width = Zu_ReqWidth(zuwin) + 2 * ew.padX;
        height = Zu_ReqHeight(zuwin) + 2 * ew.padY;
    }
    // Returning 0 sends the window to the next line. With maxX 200, a chunk at x 150 and a width
    // of 60, 60 exceeds the 50 left, so it wraps. A window that comes first on its line is
    // accepted even if too wide, since it would fit no better on the next one.
    if (maxX >= 0 && width > maxX - chunkPtr->x && !noCharsYet && wrapMode != TEXT_WRAPMODE_NONE) {
        return 0;
    }
    chunkPtr->displayProc = ZuTextEmbWinDisplayProc;
    chunkPtr->undisplayProc = EmbWinUndisplayProc;
    chunkPtr->measureProc = nullptr;
    chunkPtr->bboxProc = EmbWinBboxProc;
    chunkPtr->numBytes = 1;
    // A baseline window claims room above and below the baseline separately: a requested height of
    // 20 with padY 3 gives height 26, ascent 23 and descent 3, so its bottom edge rests on the
    // baseline. The other alignments ask for a line at least 26 high and leave the baseline to the
    // neighbouring text.
    if (ew.align == ALIGN_BASELINE) {
        chunkPtr->minAscent = height - ew.padY;
        chunkPtr->minDescent = ew.padY;
        chunkPtr->minHeight = 0;
    } else {
        chunkPtr->minAscent = chunkPtr->minDescent = 0;
        chunkPtr->minHeight = height;
    }
    chunkPtr->width = width;
    chunkPtr->breakIndex = 1;
    chunkPtr->clientData = segPtr;
    // Counted after the wrap test, so a refused layout adds nothing; EmbWinUndisplayProc takes the
    // count back when the chunk is released.
    if (clientPtr) clientPtr->chunkCount++;
    return 1;
}

// EmbWinConfigure --
//   Sets a segment's options for one peer; a new -window is checked and
//   taken under the "text" manager, the old one let go.
int EmbWinConfigure(ZuText *textPtr, ZuTextSegment *segPtr, int objc, Tcl_Obj *const objv[]) {
    Tcl_Interp *interp = textPtr->core.interp;
    ZuTextEmbWindow &ew = segPtr->body.ew;
    ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
    // Loads this peer's window into the shared slot, which may hold another peer's from an earlier
    // call. Without this, the comparison of old and new below would be made against the wrong
    // window.
    ew.zuwin = clientPtr ? clientPtr->zuwin : nullptr;
    Zu_Window oldWin = ew.zuwin;
    if (Zu_SetOptions(interp, segPtr, ew.optionTable, objc, objv, textPtr->core.zuwin, nullptr,
                      nullptr) != TCL_OK) {
        ew.zuwin = oldWin;
        return TCL_ERROR;
    }
    // Padding beyond what a window can show is held at that size.
    ew.padX = std::clamp(ew.padX, -32767, 32767);
    ew.padY = std::clamp(ew.padY, -32767, 32767);
    // The new options may have repaired what made the script fail, so the next layout may try it
    // again.
    if (clientPtr && clientPtr->createState == CREATE_FAILED) clientPtr->createState = CREATE_NONE;
    Zu_Window newWin = ew.zuwin;
    // From here on the window really changes. An empty -window gives a null newWin: the old window
    // is hidden and let go, and the client remains without one, which lets a -create script supply
    // the next.
    if (newWin == oldWin) return TCL_OK;
    if (newWin && !CanEmbed(textPtr, newWin)) {
        // The refused window must not stay in the option slot. The old window is let go on this
        // path as well, so the position ends up empty.
        ew.zuwin = nullptr;
        ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't embed %s in %s",
                Zu_PathName(newWin), Zu_PathName(textPtr->core.zuwin));
        if (oldWin && clientPtr) Unhook(clientPtr, true);
        return TCL_ERROR;
    }
    if (oldWin && clientPtr) Unhook(clientPtr, true);
    if (newWin) {
        // A segment created through one peer may be configured through another that has no client
        // for it yet.
        if (clientPtr == nullptr) clientPtr = NewClient(segPtr, textPtr);
        Adopt(clientPtr, newWin);
    }
    return TCL_OK;
}

ZuTextSegment *WindowAt(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *indexObj) {
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, indexObj, &index) != TCL_OK) return nullptr;
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(&index, &offset);
    // The address of the type record identifies the kind of segment, so an index on a character or
    // another kind of segment gives the lookup error.
    if (segPtr->typePtr != &zuTextEmbWindowType) {
        ZuError(interp, {"ZU", "LOOKUP", "TEXT_WINDOW", Tcl_GetString(indexObj)},
                "no embedded window at index \"%s\"", Tcl_GetString(indexObj));
        return nullptr;
    }
    return segPtr;
}

}  // namespace

int ZuTextEmbIndex(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *objPtr, ZuTextIndex *indexPtr) {
    if (ZuTextGetObjIndex(interp, textPtr, objPtr, indexPtr) != TCL_OK) return TCL_ERROR;
    // A line without a successor is the one past the end of the text, where nothing can be
    // inserted. The index steps back one position: in a text holding "ab" and its newline, 2.0
    // becomes 1.2, just before that newline.
    if (ZuBTreeNextLine(textPtr, indexPtr->linePtr) == nullptr) {
        ZuTextIndex back;
        ZuTextIndexBackChars(textPtr, indexPtr, 1, &back, COUNT_INDICES);
        *indexPtr = back;
    }
    return TCL_OK;
}

// Links first and configures afterwards, so a failure is undone by deleting the position from the
// tree. The segment is freed by that deletion and the caller must not touch it after an error. The
// line is passed by address because it is not known until the segment is linked.
int ZuTextEmbLink(ZuText *textPtr, ZuTextSegment *segPtr, ZuTextIndex *indexPtr,
                  ZuTextLine *const *linePtrPtr, Zu_OptionTable optionTable,
                  ZuTextEmbConfigureProc *configureProc, int objc, Tcl_Obj *const objv[]) {
    Tcl_Interp *interp = textPtr->core.interp;
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextChanged(sharedTextPtr, nullptr, indexPtr, indexPtr);
    ZuBTreeLinkSegment(segPtr, indexPtr);
    sharedTextPtr->stateEpoch++;
    if (Zu_InitOptions(interp, segPtr, optionTable, textPtr->core.zuwin) != TCL_OK ||
        configureProc(textPtr, segPtr, objc, objv) != TCL_OK) {
        // Nothing stays behind: the position goes again.
        ZuTextIndex index, index2;
        index.tree = sharedTextPtr->tree;
        index.linePtr = *linePtrPtr;
        index.byteIndex = ZuTextSegToOffset(segPtr, *linePtrPtr);
        index.textPtr = textPtr;
        ZuTextIndexForwBytes(textPtr, &index, 1, &index2);
        // Deleting the range and destroying windows can run scripts that overwrite the
        // interpreter's result, so the configure error is held by a reference and put back at the
        // end.
        Tcl_Obj *errObj = Tcl_GetObjResult(interp);
        Tcl_IncrRefCount(errObj);
        ZuTextChanged(sharedTextPtr, nullptr, &index, &index2);
        ZuBTreeDeleteIndexRange(sharedTextPtr->tree, &index, &index2);
        ZuTextDestroyPendingWindows();
        Tcl_SetObjResult(interp, errObj);
        Tcl_DecrRefCount(errObj);
        return TCL_ERROR;
    }
    ZuTextInvalidateLineMetrics(sharedTextPtr, nullptr, *linePtrPtr, 0, TEXT_INVALIDATE_ONLY);
    return TCL_OK;
}

// Returns the table's keys, which are path names, in hash order and not in the order of the text.
int ZuTextEmbNames(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Tcl_HashTable *tablePtr) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_Obj *listPtr = Tcl_NewObj();
    Tcl_HashSearch search;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(tablePtr, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        Tcl_ListObjAppendElement(
            nullptr, listPtr,
            Tcl_NewStringObj(static_cast<const char *>(Tcl_GetHashKey(tablePtr, hPtr)), -1));
    }
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

const Zu_SegType zuTextEmbWindowType = {
    "window",          0,       nullptr,          EmbWinDeleteProc,
    EmbWinCleanupProc, nullptr, EmbWinLayoutProc, EmbWinCheckProc,
};

void ZuTextEmbWinDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                             int baseline, Display *, Drawable, int screenY) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
    if (clientPtr == nullptr || clientPtr->zuwin == nullptr) return;
    Zu_Window textWin = textPtr->core.zuwin;
    // The chunk has scrolled off to the left, for example x -80 with a width of 60. It is hidden
    // at once, though the chunk still exists and its count is unchanged.
    if (x + chunkPtr->width <= 0) {
        ZuGeomHideSlave(clientPtr->zuwin, textWin);
        clientPtr->displayed = 0;
        return;
    }
    int wx, wy, ww, wh;
    // screenY is passed as the line's top, so wy comes out in window coordinates. wx is not used,
    // because the box procedure works from the chunk's place in the line; the x given here already
    // allows for horizontal scrolling.
    EmbWinBboxProc(textPtr, chunkPtr, 0, screenY, height, baseline, &wx, &wy, &ww, &wh);
    clientPtr->displayed = 1;
    // Takes back an unmap queued when an earlier chunk was released, so a window whose line was
    // merely laid out again does not flicker.
    Tcl_CancelIdleCall(DelayedUnmap, clientPtr);
    ZuGeomPlaceSlave(clientPtr->zuwin, textWin, x + segPtr->body.ew.padX, wy, ww, wh, nullptr);
}

// Drops one peer's clients from the segments while the segments stay in the table, so the search
// below remains valid. If other peers remain, this peer's windows are hidden and released but not
// destroyed.
void ZuTextEmbWinPeerGone(ZuText *textPtr, bool lastPeer) {
    Tcl_HashTable *tablePtr = textPtr->sharedTextPtr->embWindowSegs;
    if (tablePtr == nullptr) return;
    Tcl_HashSearch search;
    bool queued = false;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(tablePtr, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        auto *segPtr = reinterpret_cast<ZuTextSegment *>(Tcl_GetHashKey(tablePtr, hPtr));
        ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
        if (clientPtr == nullptr) continue;
        if (lastPeer && clientPtr->zuwin) {
            // With the content go its windows, once the widget's command
            // is gone too: their <Destroy> bindings find no text.
            pendingDestroys.push_back({textPtr->core.interp, Zu_PathName(clientPtr->zuwin)});
            queued = true;
        }
        // Must follow the copying of the path above, since it clears the client's window. It does
        // nothing for a client that has none.
        Unhook(clientPtr, true);
        FreeClient(clientPtr);
    }
    if (queued) Tcl_DoWhenIdle([](ClientData) { ZuTextDestroyPendingWindows(); }, nullptr);
}

void ZuTextDestroyPendingWindows() {
    while (!pendingDestroys.empty()) {
        // The entry is taken off the list before the window is destroyed, because a <Destroy>
        // binding may delete more text, add entries or come back into this function. Testing for
        // empty on each round picks up such additions.
        PendingDestroy p = std::move(pendingDestroys.back());
        pendingDestroys.pop_back();
        Zu_Window mainWin = Zu_MainWindow(p.interp);
        // No main window means that the application is already gone, and its windows with it.
        if (mainWin == nullptr) continue;
        if (Zu_Window zuwin = Zu_NameToWindow(nullptr, p.path.c_str(), mainWin)) {
            Zu_DestroyWindow(zuwin);
        }
    }
}

int ZuTextWindowCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const words[] = {"cget", "configure", "create", "names", nullptr};
    enum { W_CGET, W_CONFIGURE, W_CREATE, W_NAMES };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int word;
    if (Tcl_GetIndexFromObj(interp, objv[2], words, "window option", 0, &word) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    switch (word) {
    case W_CGET: {
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "index option");
            return TCL_ERROR;
        }
        ZuTextSegment *segPtr = WindowAt(interp, textPtr, objv[3]);
        if (segPtr == nullptr) return TCL_ERROR;
        ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
        segPtr->body.ew.zuwin = clientPtr ? clientPtr->zuwin : nullptr;
        Tcl_Obj *objPtr = Zu_GetOptionValue(interp, segPtr, segPtr->body.ew.optionTable, objv[4],
                                            textPtr->core.zuwin);
        if (objPtr == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, objPtr);
        return TCL_OK;
    }
    case W_CONFIGURE: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index ?-option value ...?");
            return TCL_ERROR;
        }
        ZuTextSegment *segPtr = WindowAt(interp, textPtr, objv[3]);
        if (segPtr == nullptr) return TCL_ERROR;
        // Four words ask for information on the whole set of options and five for a single one, as
        // in ".t window configure 1.0 -padx". From six on, the words after the index are settings.
        if (objc <= 5) {
            ZuTextEmbWindowClient *clientPtr = FindClient(segPtr, textPtr);
            segPtr->body.ew.zuwin = clientPtr ? clientPtr->zuwin : nullptr;
            Tcl_Obj *objPtr = Zu_GetOptionInfo(interp, segPtr, segPtr->body.ew.optionTable,
                                               objc == 5 ? objv[4] : nullptr, textPtr->core.zuwin);
            if (objPtr == nullptr) return TCL_ERROR;
            Tcl_SetObjResult(interp, objPtr);
            return TCL_OK;
        }
        // Announced ahead of the change and whatever its outcome, because a configure that fails
        // can also have let the old window go.
        Announced(segPtr);
        return EmbWinConfigure(textPtr, segPtr, objc - 4, objv + 4);
    }
    case W_CREATE: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index ?-option value ...?");
            return TCL_ERROR;
        }
        ZuTextIndex index;
        // The index is resolved before anything is allocated, so a bad one leaves nothing to clean
        // up.
        if (ZuTextEmbIndex(interp, textPtr, objv[3], &index) != TCL_OK) return TCL_ERROR;
        ZuTextSegment *segPtr = ZuTextSegAlloc(ZuSegBodyMax);
        segPtr->typePtr = &zuTextEmbWindowType;
        segPtr->nextPtr = nullptr;
        segPtr->size = 1;
        ZuTextEmbWindow &ew = segPtr->body.ew;
        memset(static_cast<void *>(&ew), 0, sizeof(ew));
        ew.sharedTextPtr = sharedTextPtr;
        ew.align = ALIGN_CENTER;
        ew.optionTable = Zu_CreateOptionTable(interp, windowOptionSpecs);
        // With a client already present, the configure step finds this peer's record and gives a
        // -window to it.
        NewClient(segPtr, textPtr);
        if (sharedTextPtr->embWindowSegs == nullptr) {
            sharedTextPtr->embWindowSegs = ZuAlloc<Tcl_HashTable>();
            Tcl_InitHashTable(sharedTextPtr->embWindowSegs, TCL_ONE_WORD_KEYS);
        }
        int isNew;
        // The segment is entered before linking, because a failure inside ZuTextEmbLink deletes
        // the segment through the tree, and EmbWinDeleteProc then removes this entry along with
        // it.
        Tcl_CreateHashEntry(sharedTextPtr->embWindowSegs, reinterpret_cast<char *>(segPtr), &isNew);
        return ZuTextEmbLink(textPtr, segPtr, &index, &ew.linePtr, ew.optionTable, EmbWinConfigure,
                             objc - 4, objv + 4);
    }
    default: return ZuTextEmbNames(interp, objc, objv, &sharedTextPtr->windowTable);
    }
}
