// imgBmap.cc -- the "bitmap" image type: an XBM bitmap with an optional
// mask, drawn in a foreground and an optional background colour; and the
// XBM data reader that bitmap images share with bitmaps and cursors.

#include "zuInt.h"

#include <cerrno>

namespace {

// Keeps one BitmapMaster per image and hangs on it a list of BitmapInstance records, one for each
// window that shows the image. Options flow through ImgBmapConfigureMaster, which has
// ZuGetBitmapData turn XBM text into raw bits on the master; ImgBmapConfigureInstance then turns
// those bits into pixmaps, colours and a GC, which ImgBmapDisplay draws with. PostScript output
// works from the master's bits and needs no instance. Instances must be gone before ImgBmapDelete
// runs, and the image and its Tcl command can each start the deletion of the other.
struct BitmapInstance;

// The image itself, independent of any window. It is also the option record that configSpecs
// writes into by offset, so a new option needs both a field here and an entry there.
struct BitmapMaster {
    // Set to null once ImgBmapDelete has begun, which stops ImgBmapCmdDeletedProc from deleting
    // the image a second time.
    Zu_ImageMaster zuMaster;
    Tcl_Interp *interp;
    // Null once the command has gone, so that ImgBmapDelete does not delete it again.
    Tcl_Command imageCmd;
    // Size of the bitmap in pixels. The mask has no size of its own, since it is accepted only
    // when it matches this one.
    int width, height;
    // XBM bits owned by the master, (width + 7) / 8 bytes per row; null when neither -file nor
    // -data is set.
    char *data;
    char *maskData;
    Zu_Uid fgUid;
    Zu_Uid bgUid;
    char *fileString;
    char *dataString;
    char *maskFileString;
    char *maskDataString;
    // Head of the list that ImgBmapGet adds to at the front and ImgBmapFree unlinks from.
    BitmapInstance *instancePtr;
};

// What one window needs to draw the image. Windows do not share a record, because colours, pixmaps
// and GC are obtained for the window in zuwin.
struct BitmapInstance {
    // Number of ImgBmapGet calls for this window not yet matched by ImgBmapFree.
    int refCount;
    BitmapMaster *masterPtr;
    Zu_Window zuwin;
    XColor *fg;
    XColor *bg;
    Pixmap bitmap;
    Pixmap mask;
    // Null means there is nothing to draw: no bitmap data, or a colour that could not be obtained.
    // ImgBmapDisplay tests just this field.
    GC gc;
    BitmapInstance *nextPtr;
};

// One table serves configure, cget and the final Zu_FreeOptions, so the strings stored through it
// belong to the option code and are not freed one by one in this type.
const Zu_ConfigSpec configSpecs[] = {
    {ZU_CONFIG_UID, "-background", nullptr, nullptr, "", offsetof(BitmapMaster, bgUid), 0, nullptr},
    {ZU_CONFIG_STRING, "-data", nullptr, nullptr, nullptr, offsetof(BitmapMaster, dataString),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_STRING, "-file", nullptr, nullptr, nullptr, offsetof(BitmapMaster, fileString),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_UID, "-foreground", nullptr, nullptr, "#000000", offsetof(BitmapMaster, fgUid), 0,
     nullptr},
    {ZU_CONFIG_STRING, "-maskdata", nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, maskDataString), ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_STRING, "-maskfile", nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, maskFileString), ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// Folds an empty string into null, so that an option set to "" counts as unset.
const char *Str(const char *s) { return (s && *s) ? s : nullptr; }

// Releases whatever the instance holds and resets each field, so it may be called on a half-filled
// or already emptied instance. The resets matter because a later reconfigure or free runs through
// here again.
void FreeInstanceResources(BitmapInstance *instancePtr) {
    Display *display = Zu_Display(instancePtr->zuwin);
    if (instancePtr->fg) Zu_FreeColor(instancePtr->fg);
    if (instancePtr->bg) Zu_FreeColor(instancePtr->bg);
    if (instancePtr->bitmap) Zu_FreePixmap(display, instancePtr->bitmap);
    if (instancePtr->mask) Zu_FreePixmap(display, instancePtr->mask);
    if (instancePtr->gc) Zu_FreeGC(display, instancePtr->gc);
    instancePtr->fg = instancePtr->bg = nullptr;
    instancePtr->bitmap = instancePtr->mask = None;
    instancePtr->gc = nullptr;
}

// ImgBmapConfigureInstance --
//   Colours, pixmaps and GC of one window's instance, from the master.
//   A colour that cannot be had leaves the instance without GC (it draws
//   nothing) and is reported in the background.
void ImgBmapConfigureInstance(BitmapInstance *instancePtr) {
    BitmapMaster *masterPtr = instancePtr->masterPtr;
    Tcl_Interp *interp = masterPtr->interp;
    XColor *bg = nullptr;
    XColor *fg = nullptr;
    // An empty background name leaves bg null, which later selects the transparent way of drawing.
    if (masterPtr->bgUid && masterPtr->bgUid[0] != '\0') {
        bg = Zu_GetColor(interp, instancePtr->zuwin, masterPtr->bgUid);
        if (bg == nullptr) goto error;
    }
    fg = Zu_GetColor(interp, instancePtr->zuwin, masterPtr->fgUid);
    if (fg == nullptr) {
        // The background is still held only by the local variable at this point, so the cleanup at
        // the error label would not find it.
        if (bg) Zu_FreeColor(bg);
        goto error;
    }
    {
        // The old resources go before the new colours are stored, since this call clears the very
        // fields set next. The enclosing braces are needed too: C++ forbids the gotos above to
        // jump over initialised variables such as display into their scope.
        FreeInstanceResources(instancePtr);
        instancePtr->fg = fg;
        instancePtr->bg = bg;
        Display *display = Zu_Display(instancePtr->zuwin);
        Window root = RootWindowOfScreen(Zu_Screen(instancePtr->zuwin));
        auto w = static_cast<unsigned>(masterPtr->width);
        auto h = static_cast<unsigned>(masterPtr->height);
        if (masterPtr->data) {
            instancePtr->bitmap = XCreateBitmapFromData(display, root, masterPtr->data, w, h);
        }
        if (masterPtr->maskData) {
            // The mask is read with the bitmap's width and height, which is why
            // ImgBmapConfigureMaster refuses a mask of another size.
            instancePtr->mask = XCreateBitmapFromData(display, root, masterPtr->maskData, w, h);
        }
        if (masterPtr->data) {
            XGCValues gcValues;
            // With graphics exposures off, XCopyPlane does not make the server send GraphicsExpose
            // or NoExpose events for each draw.
            unsigned long mask = GCForeground | GCGraphicsExposures;
            gcValues.foreground = fg->pixel;
            gcValues.graphics_exposures = False;
            if (bg) {
                gcValues.background = bg->pixel;
                mask |= GCBackground;
                // The mask takes effect only together with a background. It limits where both
                // colours go; without a mask the whole rectangle is painted.
                if (instancePtr->mask) {
                    gcValues.clip_mask = instancePtr->mask;
                    mask |= GCClipMask;
                }
            } else {
                // With no background the bitmap serves as its own clip mask, so only its set bits
                // are painted in the foreground and the rest of the drawable shows through.
                gcValues.clip_mask = instancePtr->bitmap;
                mask |= GCClipMask;
            }
            instancePtr->gc = Zu_GetGC(instancePtr->zuwin, mask, &gcValues);
        }
    }
    return;

error:
    FreeInstanceResources(instancePtr);
    std::string info = ZuFormat("\n    (while configuring image \"%s\")",
                                masterPtr->zuMaster ? Zu_NameOfImage(masterPtr->zuMaster) : "");
    Tcl_AddErrorInfo(interp, info.c_str());
    Tcl_BackgroundException(interp, TCL_ERROR);
}

// ImgBmapConfigureMaster --
//   Applies options, rereads the bitmap and mask data, and updates every
//   instance.
int ImgBmapConfigureMaster(BitmapMaster *masterPtr, int objc, Tcl_Obj *const objv[], int flags) {
    Tcl_Interp *interp = masterPtr->interp;
    if (Zu_ConfigureWidget(interp, Zu_MainWindow(interp), configSpecs, objc, objv,
                           reinterpret_cast<char *>(masterPtr), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    // The pointer is cleared right after the free because the read below may be skipped or may
    // fail. An error return from here on skips the loop over the instances, so they keep the
    // pixmaps they already had.
    ZuFree(masterPtr->data);
    masterPtr->data = nullptr;
    if (Str(masterPtr->fileString) || Str(masterPtr->dataString)) {
        int hotX, hotY;
        // Inline data wins when both options are set, since ZuGetBitmapData opens the file only if
        // its string argument is null. The hot spot is required by that function but has no use
        // for an image.
        if (ZuGetBitmapData(interp, Str(masterPtr->dataString), Str(masterPtr->fileString),
                            &masterPtr->width, &masterPtr->height, &hotX, &hotY,
                            &masterPtr->data) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    ZuFree(masterPtr->maskData);
    masterPtr->maskData = nullptr;
    if (Str(masterPtr->maskFileString) || Str(masterPtr->maskDataString)) {
        if (masterPtr->data == nullptr) {
            return ZuError(interp, {"ZU", "IMAGE", "BITMAP", "NO_BITMAP"},
                           "can't have mask without bitmap");
        }
        int maskWidth, maskHeight, hotX, hotY;
        if (ZuGetBitmapData(interp, Str(masterPtr->maskDataString), Str(masterPtr->maskFileString),
                            &maskWidth, &maskHeight, &hotX, &hotY,
                            &masterPtr->maskData) != TCL_OK) {
            return TCL_ERROR;
        }
        // Both pixmaps are later created with the bitmap's size, so a smaller mask would be read
        // past its end: a 16x16 bitmap takes 32 bytes, an 8x8 mask only 8.
        if (maskWidth != masterPtr->width || maskHeight != masterPtr->height) {
            ZuFree(masterPtr->maskData);
            masterPtr->maskData = nullptr;
            return ZuError(interp, {"ZU", "IMAGE", "BITMAP", "MASK_SIZE"},
                           "bitmap and mask have different sizes");
        }
    }
    for (BitmapInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        ImgBmapConfigureInstance(p);
    }
    // Announced after the loop, so that a redraw it causes finds every instance already updated.
    // The whole area is marked as changed, along with the current size.
    Zu_ImageChanged(masterPtr->zuMaster, 0, 0, masterPtr->width, masterPtr->height,
                    masterPtr->width, masterPtr->height);
    return TCL_OK;
}

// Handles the command named after the image. "configure" with no option or with one option only
// reports; with more arguments it passes everything after the subcommand to
// ImgBmapConfigureMaster.
int ImgBmapCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"cget", "configure", nullptr};
    auto *masterPtr = static_cast<BitmapMaster *>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    char *rec = reinterpret_cast<char *>(masterPtr);
    if (index == 0) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "option");
            return TCL_ERROR;
        }
        return Zu_ConfigureValue(interp, mainWin, configSpecs, rec, Tcl_GetString(objv[2]), 0);
    }
    if (objc == 2) return Zu_ConfigureInfo(interp, mainWin, configSpecs, rec, nullptr, 0);
    if (objc == 3) {
        return Zu_ConfigureInfo(interp, mainWin, configSpecs, rec, Tcl_GetString(objv[2]), 0);
    }
    return ImgBmapConfigureMaster(masterPtr, objc - 2, objv + 2, ZU_CONFIG_ARGV_ONLY);
}

void ImgBmapDelete(ClientData masterData);

// Runs when the image's command goes away, by whichever route. If the command was deleted first,
// zuMaster is still set and the image is deleted from here; if the image was deleted first,
// ImgBmapDelete has already cleared zuMaster and nothing more happens.
void ImgBmapCmdDeletedProc(ClientData clientData) {
    auto *masterPtr = static_cast<BitmapMaster *>(clientData);
    masterPtr->imageCmd = nullptr;
    if (masterPtr->zuMaster) {
        const char *name = Zu_NameOfImage(masterPtr->zuMaster);
        if (name) Zu_DeleteImage(masterPtr->interp, name);
    }
}

int ImgBmapCreate(Tcl_Interp *interp, const char *name, int objc, Tcl_Obj *const objv[],
                  const Zu_ImageType *, Zu_ImageMaster master, ClientData *clientDataPtr) {
    BitmapMaster *masterPtr = ZuAlloc<BitmapMaster>();
    // The zeroes are needed at once: the first configure frees data and maskData before it has
    // ever set them, and the instance list must start empty.
    memset(masterPtr, 0, sizeof *masterPtr);
    masterPtr->zuMaster = master;
    masterPtr->interp = interp;
    masterPtr->imageCmd =
        Tcl_CreateObjCommand(interp, name, ImgBmapCmd, masterPtr, ImgBmapCmdDeletedProc);
    if (ImgBmapConfigureMaster(masterPtr, objc, objv, 0) != TCL_OK) {
        // Undoes everything done so far, including the command created above and any options
        // already stored.
        ImgBmapDelete(masterPtr);
        return TCL_ERROR;
    }
    *clientDataPtr = masterPtr;
    return TCL_OK;
}

// Returns the window's existing instance with one more reference, or makes a new one. An image
// shown several times in one window therefore shares a single set of pixmaps and one GC.
ClientData ImgBmapGet(Zu_Window zuwin, ClientData masterData) {
    auto *masterPtr = static_cast<BitmapMaster *>(masterData);
    for (BitmapInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        if (p->zuwin == zuwin) {
            p->refCount++;
            return p;
        }
    }
    BitmapInstance *instancePtr = ZuAlloc<BitmapInstance>();
    memset(instancePtr, 0, sizeof *instancePtr);
    instancePtr->refCount = 1;
    instancePtr->masterPtr = masterPtr;
    instancePtr->zuwin = zuwin;
    instancePtr->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = instancePtr;
    ImgBmapConfigureInstance(instancePtr);
    // A null nextPtr means the list was empty before, so this is the first instance. The changed
    // area is empty, since only the size needs to be announced.
    if (instancePtr->nextPtr == nullptr) {
        Zu_ImageChanged(masterPtr->zuMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return instancePtr;
}

void ImgBmapDisplay(ClientData clientData, Display *display, Drawable drawable, int imageX,
                    int imageY, int width, int height, int drawableX, int drawableY) {
    auto *instancePtr = static_cast<BitmapInstance *>(clientData);
    if (instancePtr->gc == nullptr) return;
    // Matches the cases in which ImgBmapConfigureInstance gave the GC a clip mask, whether the
    // mask pixmap or the bitmap itself.
    bool masking = instancePtr->mask != None || instancePtr->bg == nullptr;
    // The clip mask covers the whole image, so its origin must lie where image pixel (0, 0) would
    // fall on the drawable. Drawing from imageX 3 to drawableX 10 puts it at 7.
    if (masking) XSetClipOrigin(display, instancePtr->gc, drawableX - imageX, drawableY - imageY);
    XCopyPlane(display, instancePtr->bitmap, drawable, instancePtr->gc, imageX, imageY,
               static_cast<unsigned>(width), static_cast<unsigned>(height), drawableX, drawableY,
               1);
    // Puts the origin back, so that the GC is left with the values Zu_GetGC was asked for.
    if (masking) XSetClipOrigin(display, instancePtr->gc, 0, 0);
}

// Drops one reference; the last one releases the resources and takes the record off the master's
// list, without which ImgBmapDelete would panic.
void ImgBmapFree(ClientData clientData, Display *) {
    auto *instancePtr = static_cast<BitmapInstance *>(clientData);
    if (--instancePtr->refCount > 0) return;
    FreeInstanceResources(instancePtr);
    BitmapMaster *masterPtr = instancePtr->masterPtr;
    // Walking by the address of each link lets the head of the list be unlinked in the same way as
    // any other entry.
    for (BitmapInstance **pp = &masterPtr->instancePtr; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == instancePtr) {
            *pp = instancePtr->nextPtr;
            break;
        }
    }
    ZuFree(instancePtr);
}

void ImgBmapDelete(ClientData masterData) {
    auto *masterPtr = static_cast<BitmapMaster *>(masterData);
    if (masterPtr->instancePtr)
        Tcl_Panic("tried to delete bitmap image when instances still exist");
    // Must come before the command is deleted, because that calls ImgBmapCmdDeletedProc with this
    // same record. For the same reason the record is freed only at the very end.
    masterPtr->zuMaster = nullptr;
    if (masterPtr->imageCmd) Tcl_DeleteCommandFromToken(masterPtr->interp, masterPtr->imageCmd);
    ZuFree(masterPtr->data);
    ZuFree(masterPtr->maskData);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(masterPtr), nullptr, 0);
    ZuFree(masterPtr);
}

// Appends a bitmap's rows as an imagemask, bits reversed in each byte.
void ImageMask(Tcl_Interp *interp, const char *data, int width, int height) {
    // The matrix maps the unit square onto the image with the first row at the top, since
    // PostScript's y axis points up. The argument "true" paints the 1 bits and leaves the others
    // untouched.
    std::string s = ZuFormat("0 0 moveto %d %d true [%d 0 0 %d 0 %d] {<\n", width, height, width,
                             -height, height);
    // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
    int bytesPerRow = (width + 7) / 8;
    for (int y = 0; y < height; y++) {
        for (int i = 0; i < bytesPerRow; i++) {
            unsigned b = static_cast<unsigned char>(data[y * bytesPerRow + i]);
            unsigned r = 0;
            // XBM keeps the leftmost pixel in the lowest bit, PostScript in the highest. Bit k
            // moves to 7 - k, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
            for (int k = 0; k < 8; k++) r |= ((b >> k) & 1u) << (7 - k);
            s += ZuFormat(" %02x", r);
        }
        s += "\n";
    }
    s += ">} imagemask \n";
    Tcl_AppendResult(interp, s.c_str(), nullptr);
}

// Sets a named colour on the page. The colour comes from the colour
// cache, since the colour map of the page looks it up by the name the
// cache keeps.
int PostscriptColorNamed(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psinfo,
                         const char *name) {
    XColor parsed;
    XColor *color = nullptr;
    if (XParseColor(Zu_Display(zuwin), Zu_Colormap(zuwin), name, &parsed)) {
        color = Zu_GetColor(nullptr, zuwin, name);
    }
    if (color == nullptr) {
        return ZuError(interp, {"ZU", "VALUE", "COLOR"}, "unknown color name \"%s\"", name);
    }
    int code = Zu_PostscriptColor(interp, psinfo, color);
    // The colour is needed only while its PostScript is generated, so the reference goes back
    // whether or not that worked.
    Zu_FreeColor(color);
    return code;
}

// Appends PostScript to the interpreter's result in the order of painting: background first, then
// the foreground bits on top. Without a background only the set bits are painted, as on the
// screen.
int ImgBmapPostscript(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                      Zu_PostscriptInfo psinfo, int x, int y, int width, int height, int prepass) {
    auto *masterPtr = static_cast<BitmapMaster *>(clientData);
    if (prepass || width <= 0 || height <= 0 || masterPtr->width <= 0 || masterPtr->height <= 0) {
        return TCL_OK;
    }
    // Exactly 60000 pixels still pass, such as 300x200; 300x201 is refused.
    if (static_cast<long>(masterPtr->width) * masterPtr->height > 60000) {
        return ZuError(interp, {"ZU", "CANVAS", "PS", "MEMLIMIT"},
                       "unable to generate postscript for bitmaps larger than 60000 pixels");
    }
    if (x != 0 || y != 0)
        Tcl_AppendResult(interp, ZuFormat("%d %d moveto\n", x, y).c_str(), nullptr);
    // The drawing below covers a 1 by 1 square, which this scale stretches to the requested size.
    // A scale of 1 by 1 would change nothing and is left out.
    if (width != 1 || height != 1) {
        Tcl_AppendResult(interp, ZuFormat("%d %d scale\n", width, height).c_str(), nullptr);
    }
    if (masterPtr->bgUid && masterPtr->bgUid[0]) {
        if (PostscriptColorNamed(interp, zuwin, psinfo, masterPtr->bgUid) != TCL_OK) {
            return TCL_ERROR;
        }
        // With a mask the background fills only the mask's set bits, otherwise the entire unit
        // square.
        if (masterPtr->maskData) {
            ImageMask(interp, masterPtr->maskData, masterPtr->width, masterPtr->height);
        } else {
            Tcl_AppendResult(interp,
                             "0 0 moveto 1 0 rlineto 0 1 rlineto -1 0 rlineto closepath fill\n",
                             nullptr);
        }
    }
    if (masterPtr->fgUid && masterPtr->data) {
        if (PostscriptColorNamed(interp, zuwin, psinfo, masterPtr->fgUid) != TCL_OK) {
            return TCL_ERROR;
        }
        ImageMask(interp, masterPtr->data, masterPtr->width, masterPtr->height);
    }
    return TCL_OK;
}

// Reads all of a channel as bytes; false on a read error.
bool ReadChannel(Tcl_Channel chan, std::string *out) {
    char buf[8192];
    for (;;) {
        int n = Tcl_Read(chan, buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        out->append(buf, static_cast<size_t>(n));
        // Input above 64 MiB also gives false, though no read failed; the caller reports EFBIG
        // when errno is zero.
        if (out->size() > 64u * 1024 * 1024) return false;
    }
}

}  // namespace

const Zu_ImageType zuBitmapImageType = {
    "bitmap",      ImgBmapCreate,     ImgBmapGet, ImgBmapDisplay, ImgBmapFree,
    ImgBmapDelete, ImgBmapPostscript, nullptr,    nullptr,
};

// Parses XBM text from string or, when that is null, from the named file. The outputs are written
// only on success, and the caller then owns *dataPtr and releases it with ZuFree.
int ZuGetBitmapData(Tcl_Interp *interp, const char *string, const char *fileName, int *widthPtr,
                    int *heightPtr, int *hotXPtr, int *hotYPtr, char **dataPtr) {
    std::string text;
    if (string == nullptr) {
        // Only the file route is closed to a safe interpreter; inline data does not reach this
        // test.
        if (Tcl_IsSafe(interp)) {
            return ZuError(interp, {"ZU", "SAFE", "BITMAP_FILE"},
                           "can't get bitmap data from a file in a safe interpreter");
        }
        Tcl_DString buffer;
        const char *expanded = Tcl_TranslateFileName(interp, fileName, &buffer);
        if (expanded == nullptr) return TCL_ERROR;
        Tcl_Channel chan = Tcl_OpenFileChannel(nullptr, expanded, "r", 0);
        // The translated name may live in this buffer, so it can be freed only after the open.
        Tcl_DStringFree(&buffer);
        if (chan == nullptr) {
            Tcl_ResetResult(interp);
            Tcl_AppendResult(interp, "couldn't read bitmap file \"", fileName,
                             "\": ", Tcl_PosixError(interp), nullptr);
            return TCL_ERROR;
        }
        Tcl_SetChannelOption(nullptr, chan, "-translation", "binary");
        Tcl_SetChannelOption(nullptr, chan, "-encoding", "binary");
        bool ok = ReadChannel(chan, &text);
        // Closing the channel may change errno, so the value from the read is saved for the
        // message.
        int savedErrno = Tcl_GetErrno();
        Tcl_Close(nullptr, chan);
        if (!ok) {
            Tcl_SetErrno(savedErrno ? savedErrno : EFBIG);
            Tcl_ResetResult(interp);
            Tcl_AppendResult(interp, "couldn't read bitmap file \"", fileName,
                             "\": ", Tcl_PosixError(interp), nullptr);
            return TCL_ERROR;
        }
        string = text.c_str();
    }
    ZuXbmData xbm;
    // Text from a file is passed with its full length, so a zero byte in it does not cut it short.
    // Inline data, and an empty file, end at the terminating zero.
    switch (
        ZuParseXbmText(text.empty() ? std::string_view(string) : std::string_view(text), &xbm)) {
    case ZU_XBM_OK: break;
    case ZU_XBM_OBSOLETE:
        return ZuError(interp, {"ZU", "IMAGE", "BITMAP", "OBSOLETE"},
                       "format error in bitmap data; looks like it's an obsolete X10 bitmap file");
    default:
        return ZuError(interp, {"ZU", "IMAGE", "BITMAP", "FORMAT"}, "format error in bitmap data");
    }
    *widthPtr = xbm.width;
    *heightPtr = xbm.height;
    *hotXPtr = xbm.xHot;
    *hotYPtr = xbm.yHot;
    *dataPtr = ZuAlloc<char>(xbm.bits.size());
    memcpy(*dataPtr, xbm.bits.data(), xbm.bits.size());
    return TCL_OK;
}
