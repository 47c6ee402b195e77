// sendRegistry.cc -- names of applications on a display: the registry on
// the root window ("InterpRegistry": entries "<comm window id in hex>
// <name>" each ending in a NUL, newest first), each process's
// communication window that lists its names ("ZU_APPLICATION"), unique
// names ("name #2"), the list of live applications, and whether the
// server lets strangers connect.

#include "zuSendInt.h"

#include <cstdlib>

namespace {

// Names of applications on an X display are claimed, looked up and dropped through a text property
// on the root window, which NameRegistry copies on construction, edits in memory and writes back
// on destruction. The functions here construct it with lock true, so read, choice and write share
// one server grab. Zu_SetAppName claims a name and links a per-thread record; deleting the
// interpreter's send command runs ZuSendDeleteProc, which undoes both. ZuSendUpdateCommWindow
// publishes the thread's names on its communication window, where ZuSendValidateName can tell a
// live name from a leftover. ZuSendInit must come first, since it creates that window and the
// atoms.
Tcl_ThreadDataKey sendDataKey;

// Screen 0 is used whatever screen a window is on, so applications on different screens of one
// display share one registry.
Window RegistryRoot(ZuDisplay *dispPtr) { return RootWindow(dispPtr->display, 0); }

// OwnInterp --
//   This thread's record of the interpreter on the display, if any.
RegisteredInterp *OwnInterp(Tcl_Interp *interp) {
    for (RegisteredInterp *r = ZuSendData()->interpListPtr; r; r = r->nextPtr) {
        if (r->interp == interp) return r;
    }
    return nullptr;
}

// NameTaken --
//   Whether another interpreter of this thread holds the name on the
//   display.
bool NameTaken(ZuDisplay *dispPtr, std::string_view name, RegisteredInterp *except) {
    for (RegisteredInterp *r = ZuSendData()->interpListPtr; r; r = r->nextPtr) {
        // The record being renamed is passed as except, so an interpreter does not compete with
        // itself. Records detached by ZuSendCleanup have a null dispPtr and fail the display test.
        if (r != except && r->dispPtr == dispPtr && r->interp && r->name && name == r->name) {
            return true;
        }
    }
    return false;
}

Window CommWindowId(ZuDisplay *dispPtr) { return ZuWin(dispPtr->commZuwin)->window; }

}  // namespace

// Tcl_GetThreadData returns a zero-filled block on a thread's first call, so interpListPtr starts
// out null without any set-up.
SendThreadData *ZuSendData() {
    return static_cast<SendThreadData *>(Tcl_GetThreadData(&sendDataKey, sizeof(SendThreadData)));
}

// ------------------------------------------------------------------
// The registry.
// ------------------------------------------------------------------

NameRegistry::NameRegistry(ZuDisplay *dispPtr, bool lock) : dispPtr_(dispPtr), locked_(lock) {
    Display *display = dispPtr->display;
    // The grab has to precede the read; otherwise another client could change the property between
    // this copy and the write in the destructor, and its change would be lost.
    if (locked_) XGrabServer(display);
    ZuProperty prop;
    bool ok;
    {
        ZuErrorTrap trap(display);
        ok = ZupReadProperty(display, RegistryRoot(dispPtr), dispPtr->registryProperty, false,
                             XA_STRING, &prop);
    }
    if (!ok) return;
    if (prop.type != None && (prop.type != XA_STRING || prop.format != 8)) {
        // Not a registry this toolkit wrote: start over.
        ZuErrorTrap trap(display);
        XDeleteProperty(display, RegistryRoot(dispPtr), dispPtr->registryProperty);
        return;
    }
    property_.assign(prop.Bytes(), prop.numItems);
}

NameRegistry::~NameRegistry() {
    Display *display = dispPtr_->display;
    if (modified_) {
        // Writing back a copy that was read without the grab could overwrite another process's
        // entry, so this is treated as a programming error and ends the process.
        if (!locked_) Tcl_Panic("The name registry was modified without being locked!");
        ZuErrorTrap trap(display);
        XChangeProperty(display, RegistryRoot(dispPtr_), dispPtr_->registryProperty, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(property_.data()),
                        static_cast<int>(property_.size()));
    }
    if (locked_) XUngrabServer(display);
    // Xlib buffers requests; without the flush the ungrab could stay unsent and keep the other
    // clients of the server blocked.
    XFlush(display);
}

// The names returned are views into property_, so they become invalid as soon as Add or Delete
// changes it.
std::vector<NameRegistry::Entry> NameRegistry::Entries() const {
    std::vector<Entry> entries;
    const char *p = property_.data();
    const char *end = p + property_.size();
    while (p < end) {
        const char *entryEnd = static_cast<const char *>(memchr(p, '\0', end - p));
        if (entryEnd == nullptr) entryEnd = end;  // a last entry without its NUL
        std::string_view entry(p, static_cast<size_t>(entryEnd - p));
        // The first space ends the id, so names may contain spaces themselves: "4a0001 zu #2"
        // gives window 0x4a0001 and name "zu #2".
        size_t space = entry.find(' ');
        if (space != std::string_view::npos && space > 0) {
            std::string id(entry.substr(0, space));
            char *idEnd;
            unsigned long window = strtoul(id.c_str(), &idEnd, 16);
            // An id with trailing characters that are not hex digits makes the entry malformed,
            // and it is skipped.
            if (*idEnd == '\0') entries.push_back({window, entry.substr(space + 1)});
        }
        p = entryEnd + 1;
    }
    return entries;
}

// With duplicate names the first entry wins, which is the newest because Add inserts at the front.
// Zero means not found.
Window NameRegistry::Find(std::string_view name) const {
    for (const Entry &e : Entries()) {
        if (e.name == name) return e.commWindow;
    }
    return 0;
}

// Removes the first entry with this name. The id is not checked, so an entry that Entries skips as
// malformed can still be deleted.
void NameRegistry::Delete(std::string_view name) {
    const char *base = property_.data();
    const char *p = base;
    const char *end = base + property_.size();
    while (p < end) {
        const char *entryEnd = static_cast<const char *>(memchr(p, '\0', end - p));
        if (entryEnd == nullptr) entryEnd = end;
        std::string_view entry(p, static_cast<size_t>(entryEnd - p));
        size_t space = entry.find(' ');
        if (space != std::string_view::npos && entry.substr(space + 1) == name) {
            size_t from = static_cast<size_t>(p - base);
            // The + 1 takes the NUL along, and the minimum stops at the end of the string when the
            // last entry has none. For "1f a" plus NUL at offset 0, entryEnd is at 4 and five
            // bytes go.
            size_t to = std::min(property_.size(), static_cast<size_t>(entryEnd - base) + 1);
            property_.erase(from, to - from);
            modified_ = true;
            // The erase invalidates p, base and end, so the scan cannot continue.
            return;
        }
        p = entryEnd + 1;
    }
}

// Does not look for duplicates; Zu_SetAppName settles those first. Window 0x1f and name "zu"
// become "1f zu" plus a NUL.
void NameRegistry::Add(std::string_view name, Window commWindow) {
    std::string entry = ZuFormat("%lx ", static_cast<unsigned long>(commWindow));
    entry.append(name);
    entry.push_back('\0');
    property_.insert(0, entry);
    modified_ = true;
}

// ------------------------------------------------------------------
// Communication windows and names.
// ------------------------------------------------------------------

void ZuSendInit(ZuDisplay *dispPtr) {
    // Callers may repeat this freely: an existing communication window means the display is
    // already set up.
    if (dispPtr->commZuwin != nullptr) return;
    ZuWindow *winPtr = ZuHiddenWindow(dispPtr);
    dispPtr->commZuwin = ZuHandle(winPtr);
    Zu_CreateEventHandler(dispPtr->commZuwin, PropertyChangeMask, ZuSendEventProc, dispPtr);
    dispPtr->commProperty = Zu_InternAtom(dispPtr->commZuwin, "Comm");
    dispPtr->registryProperty = Zu_InternAtom(dispPtr->commZuwin, "InterpRegistry");
    dispPtr->appNameProperty = Zu_InternAtom(dispPtr->commZuwin, "ZU_APPLICATION");
}

void ZuSendCleanup(ZuDisplay *dispPtr) {
    for (RegisteredInterp *r = ZuSendData()->interpListPtr; r; r = r->nextPtr) {
        // The records stay linked but lose their display, so a later ZuSendDeleteProc leaves the
        // registry and the communication window alone.
        if (r->dispPtr == dispPtr) r->dispPtr = nullptr;
    }
    if (dispPtr->commZuwin == nullptr) return;
    Zu_Window commZuwin = dispPtr->commZuwin;
    Zu_DeleteEventHandler(commZuwin, PropertyChangeMask, ZuSendEventProc, dispPtr);
    Zu_DestroyWindow(commZuwin);
    Tcl_Release(commZuwin);
    dispPtr->commZuwin = nullptr;
}

// Returns true if the communication window lists the name. With oldOK, a window without the
// property is also accepted when it is 1 by 1 and unmapped.
bool ZuSendValidateName(ZuDisplay *dispPtr, std::string_view name, Window commWindow, bool oldOK) {
    Display *display = dispPtr->display;
    // The window id may come from a leftover registry entry, so the window may be gone and the
    // requests below may raise X errors.
    ZuErrorTrap trap(display);
    ZuProperty prop;
    if (!ZupReadProperty(display, commWindow, dispPtr->appNameProperty, false, XA_STRING, &prop)) {
        return false;
    }
    if (prop.type == None) {
        if (!oldOK) return false;
        XWindowAttributes atts;
        return XGetWindowAttributes(display, commWindow, &atts) && atts.width == 1 &&
               atts.height == 1 && atts.map_state == IsUnmapped;
    }
    if (prop.type != XA_STRING || prop.format != 8) return false;
    int argc;
    const char **argv;
    if (Tcl_SplitList(nullptr, prop.Bytes(), &argc, &argv) != TCL_OK) return false;
    bool alive = false;
    for (int i = 0; i < argc && !alive; i++) alive = name == argv[i];
    // Tcl_SplitList puts the pointers and the strings in one block, so a single free releases
    // both.
    Tcl_Free(reinterpret_cast<char *>(argv));
    return alive;
}

// True only if access control is on and each host entry is a server-interpreted localuser or
// localgroup; an empty host list passes too.
bool ZuSendServerSecure(ZuDisplay *dispPtr) {
    int numHosts = 0;
    Bool enabled = False;
    XHostAddress *hosts = XListHosts(dispPtr->display, &numHosts, &enabled);
    bool secure = enabled;
    for (int i = 0; secure && i < numHosts; i++) {
        if (hosts[i].family != FamilyServerInterpreted) {
            secure = false;
            break;
        }
        auto *si = reinterpret_cast<XServerInterpretedAddress *>(hosts[i].address);
        std::string_view type(si->type, static_cast<size_t>(si->typelength));
        secure = type == "localuser" || type == "localgroup";
    }
    if (hosts) XFree(hosts);
    return secure;
}

void ZuSendUpdateCommWindow(ZuDisplay *dispPtr) {
    if (dispPtr->commZuwin == nullptr) return;
    Tcl_DString names;
    Tcl_DStringInit(&names);
    for (RegisteredInterp *r = ZuSendData()->interpListPtr; r; r = r->nextPtr) {
        // Names are added as list elements so that Tcl_SplitList in ZuSendValidateName recovers
        // those with spaces: "zu #2" and "zu" are stored as {zu #2} zu.
        if (r->dispPtr == dispPtr && r->interp && r->name)
            Tcl_DStringAppendElement(&names, r->name);
    }
    ZuErrorTrap trap(dispPtr->display);
    XChangeProperty(dispPtr->display, CommWindowId(dispPtr), dispPtr->appNameProperty, XA_STRING, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char *>(Tcl_DStringValue(&names)),
                    Tcl_DStringLength(&names));
    Tcl_DStringFree(&names);
}

extern "C" const char *Zu_SetAppName(Zu_Window zuwin, const char *name) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    Tcl_Interp *interp = winPtr->mainPtr ? winPtr->mainPtr->interp : nullptr;
    if (interp == nullptr) return name;
    ZuSendInit(dispPtr);

    RegisteredInterp *riPtr = OwnInterp(interp);
    std::string chosen;
    {
        // The grab lasts to the end of this block, so two processes cannot both find the same name
        // free and claim it.
        NameRegistry registry(dispPtr, true);
        if (riPtr != nullptr) {
            // Dropping the old entry first lets an interpreter ask for its present name again
            // without being given a numbered one.
            if (riPtr->name && riPtr->dispPtr == dispPtr) registry.Delete(riPtr->name);
            Tcl_Free(riPtr->name);
            riPtr->name = nullptr;
        } else {
            riPtr = ZuAlloc<RegisteredInterp>();
            riPtr->name = nullptr;
            riPtr->interp = interp;
            riPtr->nextPtr = ZuSendData()->interpListPtr;
            ZuSendData()->interpListPtr = riPtr;
            // Deleting the send command, also as part of deleting the interpreter, is what
            // triggers ZuSendDeleteProc and so gives up the name.
            Tcl_CreateObjCommand(interp, "send", Zu_SendCmd, riPtr, ZuSendDeleteProc);
            if (Tcl_IsSafe(interp)) Tcl_HideCommand(interp, "send", "send");
        }
        riPtr->dispPtr = dispPtr;

        Window ours = CommWindowId(dispPtr);
        // Tries "zu", then "zu #2", "zu #3" and so on, until a name is unregistered or its entry
        // proves stale.
        for (int i = 1;; i++) {
            chosen = (i == 1) ? std::string(name) : ZuFormat("%s #%d", name, i);
            Window w = registry.Find(chosen);
            if (w == 0) break;
            if (w != ours) {
                if (ZuSendValidateName(dispPtr, chosen, w, true)) continue;
            } else if (NameTaken(dispPtr, chosen, riPtr)) {
                continue;
            }
            // A dead application's entry, or a stale one of ours.
            registry.Delete(chosen);
            break;
        }
        registry.Add(chosen, ours);
    }
    riPtr->name = ZuAlloc<char>(chosen.size() + 1);
    memcpy(riPtr->name, chosen.c_str(), chosen.size() + 1);
    ZuSendUpdateCommWindow(dispPtr);
    return riPtr->name;
}

int ZuGetInterpNames(Tcl_Interp *interp, Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    ZuSendInit(dispPtr);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    {
        NameRegistry registry(dispPtr, true);
        // Names are copied and deleted after the loop, because Delete shifts the bytes that the
        // entries' views point into.
        std::vector<std::string> dead;
        for (const NameRegistry::Entry &e : registry.Entries()) {
            if (ZuSendValidateName(dispPtr, e.name, e.commWindow, true)) {
                Tcl_ListObjAppendElement(
                    nullptr, list,
                    Tcl_NewStringObj(e.name.data(), static_cast<int>(e.name.size())));
            } else {
                dead.emplace_back(e.name);
            }
        }
        for (const std::string &name : dead) registry.Delete(name);
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

void ZuSendDeleteProc(ClientData clientData) {
    auto *riPtr = static_cast<RegisteredInterp *>(clientData);
    ZuDisplay *dispPtr = riPtr->dispPtr;
    if (dispPtr != nullptr && riPtr->name != nullptr) {
        NameRegistry registry(dispPtr, true);
        registry.Delete(riPtr->name);
    }
    for (RegisteredInterp **pp = &ZuSendData()->interpListPtr; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == riPtr) {
            *pp = riPtr->nextPtr;
            break;
        }
    }
    Tcl_Free(riPtr->name);
    riPtr->name = nullptr;
    riPtr->interp = nullptr;
    // Comes after the unlinking, so the republished list no longer holds this name.
    if (dispPtr != nullptr) ZuSendUpdateCommWindow(dispPtr);
    Tcl_EventuallyFree(riPtr, TCL_DYNAMIC);
}
