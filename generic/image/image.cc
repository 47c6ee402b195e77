// image.cc -- the image manager: the registry of image types, the image
// command, each application's table of named images (masters) and the
// instances through which widgets draw them.
//
// A master outlives its name while widgets still hold instances of it: a
// deleted image is invisible to lookups and draws nothing until its last
// instance is freed, and recreating the name gives those instances new
// data from the new type.

#include "zuInt.h"

namespace {

// Maps image names to masters for each application and lets widgets draw an image through instance
// records chained to its master. Type implementations are registered per thread; creating an image
// picks a type, runs its create procedure and then asks it for data for each instance already
// attached. The type reports size and content changes through Zu_ImageChanged, which passes them
// to the widgets, and drawing goes back to the type after clipping. A null typePtr in the master
// is the shared signal that there is no usable image data. Deletion is deferred with Tcl_Preserve
// style holds, and the record goes only when neither a caller nor an instance needs it.
struct ImageMaster;

// A widget's use of an image (the Zu_Image handle).
struct Image {
    Zu_Window zuwin;
    Display *display;
    // Set once in Zu_GetImage. The master record stays allocated while this instance is on its
    // list, even after the image is deleted.
    ImageMaster *masterPtr;
    // What the type's getProc returned for this widget. It is null after the type's data was
    // dropped, until a new image of the same name fills it again.
    ClientData instanceData;
    Zu_ImageChangedProc *changeProc;
    ClientData widgetClientData;
    Image *nextPtr;
};

// One per image name (the Zu_ImageMaster handle).
struct ImageMaster {
    // Null while the create procedure runs and after deletion. Lookups, redraws and instance frees
    // test it before they call into the type.
    const Zu_ImageType *typePtr;
    // Written by the type's create procedure through the pointer it is given, then handed back to
    // getProc, postscriptProc and deleteProc.
    ClientData masterData;
    // Starts at 1 by 1 and changes when the type calls Zu_ImageChanged. The last size survives
    // deletion, so widgets keep their layout.
    int width, height;
    Tcl_HashTable *tablePtr;
    // The name's entry in tablePtr, whose key is the only copy of the name. Null once the name is
    // forgotten, and then the table must not be touched through this record.
    Tcl_HashEntry *hPtr;
    Image *instancePtr;
    // Set before the deletion is scheduled, so that Tcl_EventuallyFree is called once per
    // deletion. Recreating the name clears it.
    int deleted;
    // The application's main window, preserved when the master is made and released in FreeMaster.
    ZuWindow *winPtr;
    int deleteDone;  // DeleteImage ran; the last Zu_FreeImage frees the record
};

// The public handles are the record pointers themselves under an opaque type, so these casts
// involve no lookup and no check.
inline ImageMaster *MasterOf(Zu_ImageMaster m) { return reinterpret_cast<ImageMaster *>(m); }
inline Zu_ImageMaster HandleOf(ImageMaster *m) { return reinterpret_cast<Zu_ImageMaster>(m); }
inline Image *ImageOf(Zu_Image i) { return reinterpret_cast<Image *>(i); }

// Per-thread registries of image types.
struct TypeRegistry {
    // Heads of two lists of heap copies made by AddType. Masters point at these copies, so the
    // lists must outlive the images.
    Zu_ImageType *imageTypeList;
    Zu_ImageType *oldImageTypeList;
    int initialized;
};
// Tcl zeroes the block on a thread's first use of the key, so both lists start out empty.
Tcl_ThreadDataKey typeKey;

// Run at thread exit once the images are gone, because each live master's typePtr points into
// these lists.
void FreeTypes() {
    auto *tsdPtr = static_cast<TypeRegistry *>(Tcl_GetThreadData(&typeKey, sizeof(TypeRegistry)));
    for (Zu_ImageType **list : {&tsdPtr->imageTypeList, &tsdPtr->oldImageTypeList}) {
        while (*list) {
            // The link is read before the record that holds it is freed.
            Zu_ImageType *next = (*list)->nextPtr;
            ZuFree(*list);
            *list = next;
        }
    }
    tsdPtr->initialized = 0;
}

TypeRegistry *Types() {
    auto *tsdPtr = static_cast<TypeRegistry *>(Tcl_GetThreadData(&typeKey, sizeof(TypeRegistry)));
    tsdPtr->initialized = 1;
    return tsdPtr;
}

// The caller's descriptor is copied, so its own nextPtr is left alone. The copy goes to the front,
// which means that of two types with the same name in one list the later registration is found
// first.
void AddType(Zu_ImageType **list, const Zu_ImageType *typePtr) {
    Zu_ImageType *copy = ZuAlloc<Zu_ImageType>();
    *copy = *typePtr;
    copy->nextPtr = *list;
    *list = copy;
}

int LookupError(Tcl_Interp *interp, const char *name) {
    return ZuError(interp, {"ZU", "LOOKUP", "IMAGE", name}, "image \"%s\" doesn't exist", name);
}

// The master of a live (typed, not deleted) image of the application.
ImageMaster *FindLive(ZuMainInfo *mainPtr, const char *name) {
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&mainPtr->imageTable, name);
    if (hPtr == nullptr) return nullptr;
    auto *masterPtr = static_cast<ImageMaster *>(Tcl_GetHashValue(hPtr));
    // Two cases hide an entry that is still in the table: a deleted image kept by its instances,
    // and an image whose create procedure has not finished.
    if (masterPtr->deleted || masterPtr->typePtr == nullptr) return nullptr;
    return masterPtr;
}

// Frees the type's data of every instance and tells each widget that the
// whole image changed (at its old size).
void DropInstanceData(ImageMaster *masterPtr, const Zu_ImageType *typePtr) {
    for (Image *imagePtr = masterPtr->instancePtr; imagePtr; imagePtr = imagePtr->nextPtr) {
        typePtr->freeProc(imagePtr->instanceData, imagePtr->display);
        imagePtr->instanceData = nullptr;
        // Both callers clear masterPtr->typePtr first and pass the old type in. A redraw made from
        // this callback therefore finds no type and draws nothing instead of using the data just
        // freed.
        imagePtr->changeProc(imagePtr->widgetClientData, 0, 0, masterPtr->width, masterPtr->height,
                             masterPtr->width, masterPtr->height);
    }
}

// Frees the master record: its name entry, its hold on the main window.
void FreeMaster(ImageMaster *masterPtr) {
    // The entry is missing when ZuDeleteAllImages has forgotten the name. The table may already be
    // deleted by then, so only a remaining entry is removed.
    if (masterPtr->hPtr) Tcl_DeleteHashEntry(masterPtr->hPtr);
    masterPtr->hPtr = nullptr;
    Tcl_Release(masterPtr->winPtr);
    ZuFree(masterPtr);
}

// DeleteImage --
//   Removes the image's type data; the master stays (deleted, unnamed for
//   lookups) while instances remain, else it is freed.
void DeleteImage(ClientData clientData) {
    // Called through Tcl_EventuallyFree, either at once or when the last hold on the master is
    // released.
    auto *masterPtr = static_cast<ImageMaster *>(clientData);
    const Zu_ImageType *typePtr = masterPtr->typePtr;
    // Cleared before any callback runs, so that code the callbacks reach sees an image without a
    // type. The local copy is used for the clean-up.
    masterPtr->typePtr = nullptr;
    if (typePtr) {
        // Instance data goes before the master data, since the type made it from the master data
        // in getProc.
        DropInstanceData(masterPtr, typePtr);
        typePtr->deleteProc(masterPtr->masterData);
    }
    if (masterPtr->instancePtr == nullptr) {
        FreeMaster(masterPtr);
    } else {
        // Stays 0 until the type's clean-up is over. A Zu_FreeImage that removes the last instance
        // earlier leaves the record to the test above, so it is freed once.
        masterPtr->deleteDone = 1;
    }
}

// EventuallyDeleteImage --
//   Marks the master deleted (once) and deletes it as soon as no caller
//   holds it preserved.
void EventuallyDeleteImage(ImageMaster *masterPtr, int forgetName) {
    // With forgetName the table entry itself stays; the caller is about to delete the whole table.
    if (forgetName) masterPtr->hPtr = nullptr;
    if (!masterPtr->deleted) {
        masterPtr->deleted = 1;
        // With no hold on the master this runs DeleteImage immediately and may free the record, so
        // masterPtr must not be used afterwards unless the caller preserved it.
        Tcl_EventuallyFree(masterPtr, reinterpret_cast<Tcl_FreeProc *>(DeleteImage));
    }
}

// Finds the type, settles the name, makes or recycles the master, and runs the type's create
// procedure. The type is stored in the master only after that succeeded, which is what makes the
// image visible to FindLive.
int CreateImage(Tcl_Interp *interp, ZuWindow *winPtr, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "type ?name? ?-option value ...?");
        return TCL_ERROR;
    }
    const char *typeName = Tcl_GetString(objv[2]);
    TypeRegistry *tsdPtr = Types();
    const Zu_ImageType *typePtr = nullptr;
    bool oldStyle = false;
    // The newer style list is searched first, so its type wins when both lists hold the same name.
    for (Zu_ImageType *t = tsdPtr->imageTypeList; t && !typePtr; t = t->nextPtr) {
        if (strcmp(typeName, t->name) == 0) typePtr = t;
    }
    for (Zu_ImageType *t = tsdPtr->oldImageTypeList; t && !typePtr; t = t->nextPtr) {
        if (strcmp(typeName, t->name) == 0) {
            typePtr = t;
            oldStyle = true;
        }
    }
    if (typePtr == nullptr) {
        return ZuError(interp, {"ZU", "LOOKUP", "IMAGE_TYPE", typeName},
                       "image type \"%s\" doesn't exist", typeName);
    }

    // The name: generated when none is given.
    std::string name;
    int first;
    // A third word starting with a dash counts as an option, not a name. "image create photo
    // -width 5" gets a generated name and first = 3; "image create photo foo -width 5" has first =
    // 4, leaving two option words.
    if (objc == 3 || Tcl_GetString(objv[3])[0] == '-') {
        ZuDisplay *dispPtr = winPtr->dispPtr;
        Tcl_CmdInfo info;
        // The counter belongs to the display, so it moves on for all applications sharing it.
        // Names already in use as commands are skipped: if image1 and image2 are commands, the
        // result is image3.
        do {
            dispPtr->imageId++;
            name = "image" + std::to_string(dispPtr->imageId);
        } while (Tcl_GetCommandInfo(interp, name.c_str(), &info));
        first = 3;
    } else {
        name = Tcl_GetString(objv[3]);
        first = 4;
        if (name == winPtr->mainPtr->winPtr->pathName) {
            return ZuError(interp, {"ZU", "IMAGE", "SMASH_MAIN"},
                           "images may not be named the same as the main window");
        }
    }

    ZuMainInfo *mainPtr = winPtr->mainPtr;
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&mainPtr->imageTable, name.c_str(), &isNew);
    ImageMaster *masterPtr;
    if (isNew) {
        masterPtr = ZuAlloc<ImageMaster>();
        memset(masterPtr, 0, sizeof *masterPtr);
        // A size of 1 by 1 holds until the type reports the real one.
        masterPtr->width = masterPtr->height = 1;
        masterPtr->tablePtr = &mainPtr->imageTable;
        masterPtr->hPtr = hPtr;
        masterPtr->winPtr = mainPtr->winPtr;
        Tcl_Preserve(masterPtr->winPtr);
        Tcl_SetHashValue(hPtr, masterPtr);
    } else {
        // Recycle the master: widgets keep their instance records.
        masterPtr = static_cast<ImageMaster *>(Tcl_GetHashValue(hPtr));
        // The type is null here when the image was deleted but instances kept the master.
        // Otherwise the old image is replaced: instance data goes first, then the master data, as
        // in DeleteImage.
        if (masterPtr->typePtr) {
            const Zu_ImageType *oldType = masterPtr->typePtr;
            masterPtr->typePtr = nullptr;
            DropInstanceData(masterPtr, oldType);
            oldType->deleteProc(masterPtr->masterData);
            masterPtr->masterData = nullptr;
        }
        // Clears the marks of an earlier deletion, so the name is found again and freeing the last
        // instance no longer frees the record.
        masterPtr->deleted = 0;
        masterPtr->deleteDone = 0;
    }

    // Holds the master while the create procedure runs. It also delays the deletion on the failure
    // path below until this function returns.
    ZuPreserved keep(masterPtr);
    int result;
    if (oldStyle) {
        std::vector<const char *> args;
        for (int i = first; i < objc; i++) args.push_back(Tcl_GetString(objv[i]));
        // Old style procedures receive an argv array ended by a null pointer, which the count objc
        // - first leaves out.
        args.push_back(nullptr);
        auto *oldCreate = ZuProcCast<Zu_OldImageCreateProc>(typePtr->createProc);
        result = oldCreate(interp, name.c_str(), objc - first, args.data(), typePtr,
                           HandleOf(masterPtr), &masterPtr->masterData);
    } else {
        result = typePtr->createProc(interp, name.c_str(), objc - first, objv + first, typePtr,
                                     HandleOf(masterPtr), &masterPtr->masterData);
    }
    if (result != TCL_OK) {
        // The type is still null, so DeleteImage calls no type procedure. It frees the record and
        // its name, or keeps the record if instances of an earlier image are attached.
        EventuallyDeleteImage(masterPtr, 0);
        return TCL_ERROR;
    }
    if (masterPtr->deleted) {
        // The type's create procedure ran a script that deleted the image.
        return LookupError(interp, name.c_str());
    }
    masterPtr->typePtr = typePtr;
    // A recycled master may have instances whose data was dropped with the old type. Each gets
    // data from the new one; for a new master the list is normally empty.
    for (Image *imagePtr = masterPtr->instancePtr; imagePtr; imagePtr = imagePtr->nextPtr) {
        imagePtr->instanceData = typePtr->getProc(imagePtr->zuwin, masterPtr->masterData);
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.c_str(), -1));
    return TCL_OK;
}

}  // namespace

extern "C" void Zu_CreateImageType(const Zu_ImageType *typePtr) {
    AddType(&Types()->imageTypeList, typePtr);
}

extern "C" void Zu_CreateOldImageType(const Zu_ImageType *typePtr) {
    AddType(&Types()->oldImageTypeList, typePtr);
}

// Zu_ImageObjCmd --
//   The image command: create, delete, height, inuse, names, type, types,
//   width.
int Zu_ImageObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"create", "delete", "height", "inuse", "names",
                                          "type",   "types",  "width",  nullptr};
    enum { CREATE, DELETE, HEIGHT, INUSE, NAMES, TYPE, TYPES, WIDTH };
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?args?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    switch (index) {
    case CREATE: return CreateImage(interp, winPtr, objc, objv);
    case DELETE:
        // Names are handled in order and the first unknown one ends the command with an error. The
        // images before it stay deleted.
        for (int i = 2; i < objc; i++) {
            const char *name = Tcl_GetString(objv[i]);
            ImageMaster *masterPtr = FindLive(mainPtr, name);
            if (masterPtr == nullptr) return LookupError(interp, name);
            // Keeps the record valid until the end of this pass; the deletion itself happens when
            // the hold goes.
            ZuPreserved keep(masterPtr);
            EventuallyDeleteImage(masterPtr, 0);
        }
        return TCL_OK;
    case NAMES: {
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        Tcl_HashSearch search;
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&mainPtr->imageTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            auto *masterPtr = static_cast<ImageMaster *>(Tcl_GetHashValue(hPtr));
            // A deleted image that widgets still use keeps its table entry, so it has to be left
            // out here.
            if (masterPtr->deleted) continue;
            Tcl_ListObjAppendElement(
                nullptr, list,
                Tcl_NewStringObj(
                    static_cast<const char *>(Tcl_GetHashKey(&mainPtr->imageTable, hPtr)), -1));
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    case TYPES: {
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        TypeRegistry *tsdPtr = Types();
        // Newer style types come first, and within each list the latest registration leads.
        for (Zu_ImageType *list1 : {tsdPtr->imageTypeList, tsdPtr->oldImageTypeList}) {
            for (Zu_ImageType *t = list1; t; t = t->nextPtr) {
                Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(t->name, -1));
            }
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    default: break;
    }

    // height, inuse, type, width: one image name.
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "name");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[2]);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&mainPtr->imageTable, name);
    if (hPtr == nullptr) return LookupError(interp, name);
    auto *masterPtr = static_cast<ImageMaster *>(Tcl_GetHashValue(hPtr));
    // Unlike FindLive this accepts a master without a type. While a create procedure runs, height
    // and width answer with the current size, inuse is false and type leaves the result empty.
    if (masterPtr->deleted) return LookupError(interp, name);
    switch (index) {
    case HEIGHT: Tcl_SetObjResult(interp, Tcl_NewIntObj(masterPtr->height)); break;
    case WIDTH: Tcl_SetObjResult(interp, Tcl_NewIntObj(masterPtr->width)); break;
    case INUSE:
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(masterPtr->typePtr && masterPtr->instancePtr));
        break;
    case TYPE:
        if (masterPtr->typePtr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(masterPtr->typePtr->name, -1));
        }
        break;
    default: break;
    }
    return TCL_OK;
}

// Called by image types when pixels or the size changed: x, y, width and height give the changed
// area, imageWidth and imageHeight the new size of the whole image.
extern "C" void Zu_ImageChanged(Zu_ImageMaster master, int x, int y, int width, int height,
                                int imageWidth, int imageHeight) {
    ImageMaster *masterPtr = MasterOf(master);
    if (masterPtr == nullptr) return;
    // The size is stored before the widgets are told, so a callback that calls Zu_SizeOfImage gets
    // the new values.
    masterPtr->width = imageWidth;
    masterPtr->height = imageHeight;
    for (Image *imagePtr = masterPtr->instancePtr; imagePtr; imagePtr = imagePtr->nextPtr) {
        imagePtr->changeProc(imagePtr->widgetClientData, x, y, width, height, imageWidth,
                             imageHeight);
    }
}

// The string is the hash table's key and is valid only as long as the entry. A deleted image that
// still has its entry also returns its name; null means the name was forgotten.
extern "C" const char *Zu_NameOfImage(Zu_ImageMaster master) {
    ImageMaster *masterPtr = MasterOf(master);
    if (masterPtr->hPtr == nullptr) return nullptr;
    return static_cast<const char *>(Tcl_GetHashKey(masterPtr->tablePtr, masterPtr->hPtr));
}

// Returns null when no live image has the name, and leaves a message only if interp is given. The
// caller owns the instance and gives it back with Zu_FreeImage.
extern "C" Zu_Image Zu_GetImage(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                                Zu_ImageChangedProc *changeProc, ClientData clientData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ImageMaster *masterPtr = FindLive(winPtr->mainPtr, name);
    if (masterPtr == nullptr) {
        if (interp) LookupError(interp, name);
        return nullptr;
    }
    Image *imagePtr = ZuAlloc<Image>();
    imagePtr->zuwin = zuwin;
    imagePtr->display = winPtr->dispPtr->display;
    imagePtr->masterPtr = masterPtr;
    // FindLive has checked that the type is set, so it can be called directly. The instance joins
    // the master's list only afterwards.
    imagePtr->instanceData = masterPtr->typePtr->getProc(zuwin, masterPtr->masterData);
    imagePtr->changeProc = changeProc;
    imagePtr->widgetClientData = clientData;
    imagePtr->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = imagePtr;
    return reinterpret_cast<Zu_Image>(imagePtr);
}

extern "C" void Zu_FreeImage(Zu_Image image) {
    Image *imagePtr = ImageOf(image);
    ImageMaster *masterPtr = imagePtr->masterPtr;
    // Without a type there is nothing to free, as DropInstanceData has already released this
    // instance's data.
    if (masterPtr->typePtr) {
        masterPtr->typePtr->freeProc(imagePtr->instanceData, imagePtr->display);
    }
    // Walks the links rather than the records, so removing the first instance needs no special
    // case.
    for (Image **pp = &masterPtr->instancePtr; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == imagePtr) {
            *pp = imagePtr->nextPtr;
            break;
        }
    }
    ZuFree(imagePtr);
    // A deleted image goes with its last instance (unless a deletion is
    // still waiting for a caller that holds it).
    if (masterPtr->typePtr == nullptr && masterPtr->instancePtr == nullptr &&
        masterPtr->deleteDone) {
        FreeMaster(masterPtr);
    }
}

extern "C" void Zu_RedrawImage(Zu_Image image, int imageX, int imageY, int width, int height,
                               Drawable drawable, int drawableX, int drawableY) {
    Image *imagePtr = ImageOf(image);
    ImageMaster *masterPtr = imagePtr->masterPtr;
    if (masterPtr->typePtr == nullptr) return;
    // Clips on the left and moves the target by the same amount. With imageX = -5, width = 20 and
    // drawableX = 10, this gives imageX = 0, width = 15 and drawableX = 15.
    if (imageX < 0) {
        width += imageX;
        drawableX -= imageX;
        imageX = 0;
    }
    if (imageY < 0) {
        height += imageY;
        drawableY -= imageY;
        imageY = 0;
    }
    // Clips on the right: in that example, a master 10 wide reduces width from 15 to 10. A region
    // that starts beyond the edge ends up zero or negative and is dropped below.
    if (imageX + width > masterPtr->width) width = masterPtr->width - imageX;
    if (imageY + height > masterPtr->height) height = masterPtr->height - imageY;
    if (width <= 0 || height <= 0) return;
    masterPtr->typePtr->displayProc(imagePtr->instanceData, imagePtr->display, drawable, imageX,
                                    imageY, width, height, drawableX, drawableY);
}

// Also works for a deleted image, which reports the last size it had.
extern "C" void Zu_SizeOfImage(Zu_Image image, int *widthPtr, int *heightPtr) {
    Image *imagePtr = ImageOf(image);
    *widthPtr = imagePtr->masterPtr->width;
    *heightPtr = imagePtr->masterPtr->height;
}

// Does nothing when the application is gone or no live image has the name; no error is reported.
extern "C" void Zu_DeleteImage(Tcl_Interp *interp, const char *name) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return;
    ImageMaster *masterPtr = FindLive(ZuWin(mainWin)->mainPtr, name);
    if (masterPtr == nullptr) return;
    ZuPreserved keep(masterPtr);
    EventuallyDeleteImage(masterPtr, 0);
}

// On failure both the result and *typePtrPtr are null. Nothing is preserved for the caller, so the
// pointers hold only until the image is deleted or recreated.
extern "C" ClientData Zu_GetImageMasterData(Tcl_Interp *interp, const char *name,
                                            const Zu_ImageType **typePtrPtr) {
    *typePtrPtr = nullptr;
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    ImageMaster *masterPtr = FindLive(ZuWin(mainWin)->mainPtr, name);
    if (masterPtr == nullptr) return nullptr;
    *typePtrPtr = masterPtr->typePtr;
    return masterPtr->masterData;
}

extern "C" int Zu_PostscriptImage(Zu_Image image, Tcl_Interp *interp, Zu_Window zuwin,
                                  Zu_PostscriptInfo psinfo, int x, int y, int width, int height,
                                  int prepass) {
    Image *imagePtr = ImageOf(image);
    ImageMaster *masterPtr = imagePtr->masterPtr;
    if (masterPtr->typePtr == nullptr) return TCL_OK;
    // A type with its own procedure takes over completely, prepass included. The pixmap route
    // below is for the others and has nothing to do in a prepass.
    if (masterPtr->typePtr->postscriptProc) {
        return masterPtr->typePtr->postscriptProc(masterPtr->masterData, interp, zuwin, psinfo, x,
                                                  y, width, height, prepass);
    }
    if (prepass || width <= 0 || height <= 0) return TCL_OK;
    // Draw the region over white into a pixmap and convert what comes
    // back from the server.
    Display *display = Zu_Display(zuwin);
    width = std::min(width, ZU_MAX_PIXMAP_SIDE);
    height = std::min(height, ZU_MAX_PIXMAP_SIDE);
    // Catches X errors from here on. A pixmap the server refuses leaves this image out and still
    // returns TCL_OK, so the rest of the output can go on.
    ZuXErrorCatcher catcher(display);
    Pixmap pmap = Zu_GetPixmap(display, Zu_WindowId(zuwin), width, height, Zu_Depth(zuwin));
    if (catcher.Failed()) return TCL_OK;
    XGCValues gcValues;
    // A new pixmap has undefined contents. Filling it makes parts the image does not draw, or that
    // lie outside it, come out white.
    gcValues.foreground = WhitePixelOfScreen(Zu_Screen(zuwin));
    GC newGC = Zu_GetGC(zuwin, GCForeground, &gcValues);
    if (newGC) {
        XFillRectangle(display, pmap, newGC, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
        Zu_FreeGC(display, newGC);
    }
    Zu_RedrawImage(image, x, y, width, height, pmap, 0, 0);
    XImage *ximage = XGetImage(display, pmap, 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // Freed before the test for a failed read-back, so both paths release it.
    Zu_FreePixmap(display, pmap);
    if (ximage == nullptr) return TCL_OK;
    // The read-back holds just the region, from its own origin.
    int result = ZuPostscriptImage(interp, zuwin, psinfo, ximage, 0, 0, width, height);
    XDestroyImage(ximage);
    return result;
}

// Shifts a tile or stipple origin given relative to the top-level window into this window's
// coordinates, so patterns in nested windows line up. For a window at x = 10 with a border of 2
// directly inside the top-level, x = 0 becomes -12.
extern "C" void Zu_SetTSOrigin(Zu_Window zuwin, GC gc, int x, int y) {
    for (ZuWindow *winPtr = ZuWin(zuwin); winPtr; winPtr = winPtr->parentPtr) {
        // Stops before subtracting the top-level's own position, which would make the origin
        // relative to its parent.
        if (winPtr->flags & ZU_WF_TOP_HIERARCHY) break;
        x -= winPtr->changes.x + winPtr->changes.border_width;
        y -= winPtr->changes.y + winPtr->changes.border_width;
    }
    XSetTSOrigin(ZuWin(zuwin)->dispPtr->display, gc, x, y);
}

// ZuDeleteAllImages --
//   At application teardown: forgets every name and schedules the deletion
//   of every master. The caller deletes the table.
void ZuDeleteAllImages(ZuMainInfo *mainPtr) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&mainPtr->imageTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        auto *masterPtr = static_cast<ImageMaster *>(Tcl_GetHashValue(hPtr));
        // Done for deleted masters too: widgets may free their last instance after the table is
        // gone, and FreeMaster must then not touch the entry. It also means no entry is removed
        // during this search.
        masterPtr->hPtr = nullptr;
        if (masterPtr->deleted) continue;
        ZuPreserved keep(masterPtr);
        EventuallyDeleteImage(masterPtr, 1);
    }
}

// ZuRegisterImageTypes --
//   The built-in image types and photo formats, once per thread.
// The image module's thread exit: after the toolkit has destroyed the
// thread's applications (and so every image), the registries and the
// colour tables go.
void ImageThreadExit(ClientData) {
    // The types go first here, but no image may be left by now, as its master would still point at
    // one of them.
    FreeTypes();
    ZuFreePhotoFormats();
    ZuImgFreeColorCache();
}

void ZuRegisterImageTypes() {
    // Registered before the application's own teardown, so run after it.
    ZuCreateThreadExitHandler(ImageThreadExit, nullptr);
    // Each call adds to the front of the list, so "image types" names the photo type before the
    // bitmap type. A second run in the same thread would list both twice.
    Zu_CreateImageType(&zuBitmapImageType);
    Zu_CreateImageType(&zuPhotoImageType);
    Zu_CreatePhotoImageFormat(&zuImgFmtGIF);
    Zu_CreatePhotoImageFormat(&zuImgFmtPNG);
    Zu_CreatePhotoImageFormat(&zuImgFmtPPM);
}
