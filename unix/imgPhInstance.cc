// imgPhInstance.cc -- photo instances: one per display and colormap on
// which a photo is shown, holding the picture reduced to the colormap's
// colours in a pixmap, the dithering errors, a staging X image and a GC.
// Drawing copies from the pixmap through the valid region, or blends into
// the window where the photo is partly transparent.
//
// Pixmaps are at most 32767 pixels on a side (what X can address); a
// larger photo shows its top-left part. A pixmap the server refuses
// leaves the instance drawing nothing.

#include "zuInt.h"

namespace {

// Keeps a photo's instances in a list on its master and carries each from creation to disposal.
// ZuImgPhotoGet finds or builds one; ZuImgPhotoConfigureInstance then brings it in line with the
// master in a fixed order: colour table, staging image, pixmap and error store, dithering.
// ZuImgPhotoDisplay only reads what these steps left. ZuImgPhotoFree drops a user and leaves the
// teardown to an idle call, so that an instance asked for again in the meantime can be revived
// instead of rebuilt.
int TrailingZeros(unsigned long mask) {
    if (mask == 0) return 0;
    return __builtin_ctzl(mask);
}

int CountBits(unsigned long mask) { return __builtin_popcountl(mask); }

bool IsTrueColor(const XVisualInfo &vi) {
    return vi.c_class == TrueColor || vi.c_class == DirectColor;
}

// Whether dithering this instance needs the error store: everything but
// a colour window of more than 255 levels per component.
bool NeedsDiffusion(const PhotoInstance *instancePtr) {
    const ColorTable *c = instancePtr->colorTablePtr;
    // Without a table, or with a grey or one-bit one, the answer is yes. ZuImgDitherInstance makes
    // the same choice from the table's own palette, and the two tests must agree, or it would
    // diffuse without a store.
    if (c == nullptr || !(c->flags & ZU_CT_COLOR_WINDOW)) return true;
    if (!IsTrueColor(c->visualInfo)) return true;
    int n[3] = {0, 0, 0};
    // A palette given as one number applies to all three components, so "256" counts as
    // 256/256/256 and needs no store.
    if (sscanf(instancePtr->palette, "%d/%d/%d", &n[0], &n[1], &n[2]) < 3) n[1] = n[2] = n[0];
    return !(n[0] > 255 && n[1] > 255 && n[2] > 255);
}

// BlendComplexAlpha --
//   Composites the photo's pixels over the window contents read back into
//   bgImg, by each pixel's alpha.
void BlendComplexAlpha(XImage *bgImg, PhotoInstance *iPtr, int xOffset, int yOffset, int width,
                       int height) {
    const XVisualInfo &vi = iPtr->visualInfo;
    unsigned long rMask = vi.red_mask, gMask = vi.green_mask, bMask = vi.blue_mask;
    int rShift = TrailingZeros(rMask), gShift = TrailingZeros(gMask), bShift = TrailingZeros(bMask);
    PhotoMaster *m = iPtr->masterPtr;
    for (int y = 0; y < height; y++) {
        // Photo rows start at the offsets, while bgImg covers just the drawn area and is addressed
        // from 0.
        const unsigned char *src =
            m->pix32 + (static_cast<size_t>(y + yOffset) * m->width + xOffset) * 4;
        for (int x = 0; x < width; x++, src += 4) {
            unsigned a = src[3];
            // A fully transparent pixel keeps the background exactly as it was read, with no
            // rounding through the component conversion.
            if (a == 0) continue;
            unsigned long pixel = XGetPixel(bgImg, x, y);
            unsigned r, g, b;
            // From depth 24 up the components are taken as 8 bits wide, so shifting alone gives 0
            // to 255.
            if (bgImg->depth >= 24) {
                r = static_cast<unsigned>((pixel & rMask) >> rShift);
                g = static_cast<unsigned>((pixel & gMask) >> gShift);
                b = static_cast<unsigned>((pixel & bMask) >> bShift);
            } else {
                // Narrower components are scaled up to 8 bits. With a red mask of 0xF800 the shift
                // is 11 and the width 5, so the full level 31 becomes 31 << 3 = 248.
                r = static_cast<unsigned>(((pixel & rMask) >> rShift) << (8 - CountBits(rMask)));
                g = static_cast<unsigned>(((pixel & gMask) >> gShift) << (8 - CountBits(gMask)));
                b = static_cast<unsigned>(((pixel & bMask) >> bShift) << (8 - CountBits(bMask)));
            }
            if (a == 255) {
                r = src[0], g = src[1], b = src[2];
            } else {
                // The weights add up to 255, so the result cannot exceed 255. Background 100 under
                // photo 200 at alpha 128 gives (12700 + 25600) / 255 = 150, rounded down.
                r = (r * (255 - a) + src[0] * a) / 255;
                g = (g * (255 - a) + src[1] * a) / 255;
                b = (b * (255 - a) + src[2] * a) / 255;
            }
            unsigned long out;
            if (bgImg->depth >= 24) {
                out = (static_cast<unsigned long>(r) << rShift) |
                      (static_cast<unsigned long>(g) << gShift) |
                      (static_cast<unsigned long>(b) << bShift);
            } else {
                // Scales the mask itself and cuts off the bits below the component. Red 128 with
                // mask 0xF800 gives 0x7C7C, masked to 0x7800, which is level 15 of 31.
                out = ((rMask * r / 255) & rMask) | ((gMask * g / 255) & gMask) |
                      ((bMask * b / 255) & bMask);
            }
            XPutPixel(bgImg, x, y, out);
        }
    }
}

}  // namespace

// ZuImgPhotoGet --
//   The instance for the window's display and colormap, made when needed;
//   one more user either way.
ClientData ZuImgPhotoGet(Zu_Window zuwin, ClientData masterData) {
    auto *masterPtr = static_cast<PhotoMaster *>(masterData);
    Display *display = Zu_Display(zuwin);
    Colormap colormap = Zu_Colormap(zuwin);
    for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        if (p->colormap == colormap && p->display == display) {
            if (p->refCount == 0) {
                // Revived before its idle disposal: the table is live again.
                Tcl_CancelIdleCall(ZuImgDisposeInstance, p);
                // ZuImgPhotoFree has already lowered liveRefCount, so it is not lowered again here
                // as it is in ZuImgPhotoConfigureInstance. The table is given back and fetched
                // anew to be counted as in use.
                if (p->colorTablePtr) {
                    ZuImgFreeColorTable(p->colorTablePtr, 0);
                    p->colorTablePtr = ZuImgGetColorTable(p);
                }
            }
            p->refCount++;
            return p;
        }
    }
    PhotoInstance *instancePtr = ZuAlloc<PhotoInstance>();
    // Zeroed fields read as no pixmap, no table, no image and no error store, which is what makes
    // ZuImgPhotoConfigureInstance build them all.
    memset(instancePtr, 0, sizeof *instancePtr);
    instancePtr->masterPtr = masterPtr;
    instancePtr->display = display;
    instancePtr->colormap = colormap;
    // Held for the instance's whole life and given back in ZuImgDisposeInstance, as is the shared
    // memory hold below.
    Zu_PreserveColormap(display, colormap);
    instancePtr->refCount = 1;
    ZuImgShmHold(display);
    instancePtr->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = instancePtr;

    XVisualInfo templ;
    // Visual ID and screen together pick out a single visual, so the first entry returned is the
    // one wanted.
    templ.visualid = XVisualIDFromVisual(Zu_Visual(zuwin));
    templ.screen = Zu_ScreenNumber(zuwin);
    int n;
    XVisualInfo *vi = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &templ, &n);
    // Tcl_Panic does not return, so vi[0] is read only when an entry exists.
    if (vi == nullptr || n < 1) Tcl_Panic("ZuImgPhotoGet couldn't find visual for window");
    instancePtr->visualInfo = vi[0];
    XFree(vi);
    // The palette string is a temporary that ends with this statement; the Uid made from it is
    // what the instance keeps.
    instancePtr->defaultPalette = Zu_GetUid(ZuImgDefaultPalette(instancePtr->visualInfo).c_str());

    // The GC: white foreground, black background, made on a drawable of
    // the visual's depth.
    XColor *white = Zu_GetColor(nullptr, zuwin, "white");
    XColor *black = Zu_GetColor(nullptr, zuwin, "black");
    XGCValues gcValues;
    // The pixel values are copied out before the colours are released. If a colour cannot be had,
    // the screen's own white or black pixel stands in. In a one-bit image, set bits are drawn in
    // this foreground, so they come out white.
    gcValues.foreground = white ? white->pixel : WhitePixelOfScreen(Zu_Screen(zuwin));
    gcValues.background = black ? black->pixel : BlackPixelOfScreen(Zu_Screen(zuwin));
    // Without this, each XCopyArea from the pixmap would make the server send an exposure event
    // back.
    gcValues.graphics_exposures = False;
    if (white) Zu_FreeColor(white);
    if (black) Zu_FreeColor(black);
    // A GC works only with drawables of the depth it was made for, and the root window's depth may
    // differ from the visual's. The 1 by 1 pixmap can go at once, as the GC does not depend on it
    // afterwards.
    Pixmap probe = Zu_GetPixmap(display, RootWindowOfScreen(Zu_Screen(zuwin)), 1, 1,
                                instancePtr->visualInfo.depth);
    instancePtr->gc =
        XCreateGC(display, probe, GCForeground | GCBackground | GCGraphicsExposures, &gcValues);
    Zu_FreePixmap(display, probe);

    ZuImgPhotoConfigureInstance(instancePtr);
    // No next entry means the list was empty before this instance, so the photo's size is
    // announced once, with an empty changed area.
    if (instancePtr->nextPtr == nullptr) {
        Zu_ImageChanged(masterPtr->zuMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return instancePtr;
}

// ZuImgPhotoConfigureInstance --
//   Palette, gamma, colour table, staging image, pixmap and dithering made
//   to match the master.
void ZuImgPhotoConfigureInstance(PhotoInstance *instancePtr) {
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    Zu_Uid palette = instancePtr->defaultPalette;
    // The photo's palette is used only where this visual can take it; elsewhere the default
    // serves, so instances of one photo may differ in palette.
    if (masterPtr->palette && masterPtr->palette[0] != '\0' &&
        ZuImgIsValidPalette(instancePtr->visualInfo, masterPtr->palette)) {
        palette = masterPtr->palette;
    }
    instancePtr->palette = palette;
    instancePtr->gamma = masterPtr->gamma;
    ColorTable *c = instancePtr->colorTablePtr;
    bool tableChanged = false;
    // A table belongs to one colormap, palette and gamma; a change in one of them calls for
    // another table. Otherwise the present table and staging image are kept.
    if (c == nullptr || c->id.colormap != instancePtr->colormap || c->id.palette != palette ||
        c->id.gamma != masterPtr->gamma) {
        if (c) {
            // The live count must be lowered by hand before the release, because this instance is
            // still in use and ZuImgPhotoFree has not done it.
            c->liveRefCount--;
            ZuImgFreeColorTable(c, 0);
        }
        instancePtr->colorTablePtr = ZuImgGetColorTable(instancePtr);
        tableChanged = true;
        int bitsPerPixel = (instancePtr->colorTablePtr->flags & ZU_CT_BLACK_AND_WHITE)
                               ? 1
                               : instancePtr->visualInfo.depth;
        // The staging image depends on depth alone, so a new palette of the same depth keeps it.
        if (instancePtr->imagePtr == nullptr || instancePtr->imagePtr->depth != bitsPerPixel) {
            if (instancePtr->imagePtr) XDestroyImage(instancePtr->imagePtr);
            // Created as a 1 by 1 image without data; ZuImgDitherInstance lends it a buffer and
            // sets its real size on each call that needs it.
            instancePtr->imagePtr =
                XCreateImage(instancePtr->display, instancePtr->visualInfo.visual,
                             static_cast<unsigned>(bitsPerPixel),
                             bitsPerPixel == 1 ? XYBitmap : ZPixmap, 0, nullptr, 1, 1, 32, 0);
            if (instancePtr->imagePtr) {
                // Pixels are stored in the client's own order; Xlib converts
                // if the server differs.
                int one = 1;
                instancePtr->imagePtr->byte_order =
                    *reinterpret_cast<char *>(&one) ? LSBFirst : MSBFirst;
                instancePtr->imagePtr->bitmap_bit_order = MSBFirst;
                // Xlib picks its pixel routines from the byte and bit order, so they must be
                // chosen again after those fields change.
                XInitImage(instancePtr->imagePtr);
            }
        }
    }
    // A black-and-white table draws on a pixmap of the visual's depth too.
    if (instancePtr->pixels == None || instancePtr->width != masterPtr->width ||
        instancePtr->height != masterPtr->height ||
        (instancePtr->error == nullptr && NeedsDiffusion(instancePtr) && masterPtr->width > 0)) {
        // Comes after the table is settled, because the need for an error store is judged from its
        // flags. A palette change alone can lead here, when the new one needs errors and none are
        // stored.
        ZuImgPhotoInstanceSetSize(instancePtr);
    }
    // A new table makes every pixel value in the pixmap stale, so the whole box of the valid
    // region is converted again even if the photo itself did not change.
    if ((masterPtr->flags & ZU_PHOTO_IMAGE_CHANGED) || tableChanged) {
        int x, y, w, h;
        masterPtr->validRegion->Bounds(&x, &y, &w, &h);
        if (w > 0 && h > 0) ZuImgDitherInstance(instancePtr, x, y, w, h);
    }
}

// ZuImgPhotoInstanceSetSize --
//   Pixmap and error store of the master's size, keeping what lies in the
//   valid region's box.
void ZuImgPhotoInstanceSetSize(PhotoInstance *instancePtr) {
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    int bx, by, bw, bh;
    masterPtr->validRegion->Bounds(&bx, &by, &bw, &bh);
    // Compares with the size of the last call, so the instance's width and height must not be
    // updated until the end, when the old error store has been read.
    bool sizeChanged =
        masterPtr->width != instancePtr->width || masterPtr->height != instancePtr->height;
    // X refuses a pixmap with a zero side, so an empty photo still gets 1 by 1; 40000 by 20 gives
    // 32767 by 20.
    int pw = std::clamp(masterPtr->width, 1, ZU_MAX_PIXMAP_SIDE);
    int ph = std::clamp(masterPtr->height, 1, ZU_MAX_PIXMAP_SIDE);
    if (sizeChanged || instancePtr->pixels == None) {
        Pixmap newPixmap;
        {
            ZuXErrorCatcher catcher(instancePtr->display);
            newPixmap =
                Zu_GetPixmap(instancePtr->display,
                             RootWindow(instancePtr->display, instancePtr->visualInfo.screen), pw,
                             ph, instancePtr->visualInfo.depth);
            // On refusal the old pixmap is still released below and pixels becomes None, which the
            // drawing and dithering code test first.
            if (catcher.Failed()) newPixmap = None;
        }
        if (newPixmap != None && instancePtr->pixels != None && bw > 0 && bh > 0) {
            // The copy stops at the new pixmap's edge: a box starting at 100 and 500 wide, with a
            // new width of 300, copies 200 columns.
            int cw = std::min({bw, pw - bx, ZU_MAX_PIXMAP_SIDE}),
                ch = std::min({bh, ph - by, ZU_MAX_PIXMAP_SIDE});
            if (cw > 0 && ch > 0 && bx < pw && by < ph) {
                XCopyArea(instancePtr->display, instancePtr->pixels, newPixmap, instancePtr->gc, bx,
                          by, static_cast<unsigned>(cw), static_cast<unsigned>(ch), bx, by);
            }
        }
        if (instancePtr->pixels != None) Zu_FreePixmap(instancePtr->display, instancePtr->pixels);
        instancePtr->pixels = newPixmap;
    }
    bool wantError = NeedsDiffusion(instancePtr) && masterPtr->width > 0 && masterPtr->height > 0;
    // The store is replaced on a new size, added when a palette starts to need it and dropped when
    // it no longer does.
    if (sizeChanged || (wantError && instancePtr->error == nullptr) ||
        (!wantError && instancePtr->error)) {
        signed char *newError = nullptr;
        if (wantError) {
            // One signed byte for each of three components. The product is formed in 64 bits, as
            // 40000 by 40000 by 3 is 4.8 billion and would overflow an int.
            newError = reinterpret_cast<signed char *>(
                ZuAllocPixels(static_cast<uint64_t>(masterPtr->width) * masterPtr->height * 3));
        }
        if (newError && instancePtr->error && bw > 0 && bh > 0) {
            // Keep the errors inside the valid box.
            int oldW = instancePtr->width;
            // With an unchanged width, old and new rows lie at the same offsets, so the rows move
            // in one block.
            if (oldW == masterPtr->width) {
                size_t row = static_cast<size_t>(oldW) * 3;
                // Rows are limited by the shorter of the old and new heights: a box at 10 and 100
                // high, going from height 200 to 60, keeps 50 rows. A negative result copies
                // nothing.
                int rows = std::min(bh, std::min(instancePtr->height, masterPtr->height) - by);
                if (rows > 0)
                    memcpy(newError + by * row, instancePtr->error + by * row, rows * row);
            } else {
                int rows = std::min(bh, std::min(instancePtr->height, masterPtr->height) - by);
                int cols = std::min(bw, std::min(oldW, masterPtr->width) - bx);
                // With different widths each row starts at a different offset in the two stores,
                // so the box is copied row by row with its own stride on each side.
                for (int r = 0; r < rows && cols > 0; r++) {
                    memcpy(newError + (static_cast<size_t>(by + r) * masterPtr->width + bx) * 3,
                           instancePtr->error + (static_cast<size_t>(by + r) * oldW + bx) * 3,
                           static_cast<size_t>(cols) * 3);
                }
            }
        }
        free(instancePtr->error);
        instancePtr->error = newError;
    }
    instancePtr->width = masterPtr->width;
    instancePtr->height = masterPtr->height;
}

// Clears the stored errors so that the next dithering starts with none carried over. The length
// comes from the master's size, so the store must have been sized by ZuImgPhotoInstanceSetSize
// since the photo last changed size.
void ZuImgResetDither(PhotoInstance *instancePtr) {
    if (instancePtr->error) {
        memset(instancePtr->error, 0,
               static_cast<size_t>(instancePtr->masterPtr->width) * instancePtr->masterPtr->height *
                   3);
    }
}

// ZuImgPhotoDisplay --
//   Draws a region: blended into the window where the photo is partly
//   transparent on a true-colour visual, else copied through the valid
//   region.
void ZuImgPhotoDisplay(ClientData clientData, Display *display, Drawable drawable, int imageX,
                       int imageY, int width, int height, int drawableX, int drawableY) {
    auto *instancePtr = static_cast<PhotoInstance *>(clientData);
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    if (instancePtr->pixels == None) return;
    // Only the part the pixmap holds can be shown.
    int limitW = std::min(instancePtr->width, ZU_MAX_PIXMAP_SIDE);
    int limitH = std::min(instancePtr->height, ZU_MAX_PIXMAP_SIDE);
    // The limits come from the instance's size, the one its pixmap was built for, not from the
    // master's current one.
    if (imageX >= limitW || imageY >= limitH) return;
    width = std::min(width, limitW - imageX);
    height = std::min(height, limitH - imageY);
    if (width <= 0 || height <= 0) return;
    // X requests carry positions as signed 16-bit numbers, so a position further out would wrap
    // round to a wrong place.
    if (drawableX < -ZU_MAX_PIXMAP_SIDE || drawableY < -ZU_MAX_PIXMAP_SIDE ||
        drawableX > ZU_MAX_PIXMAP_SIDE || drawableY > ZU_MAX_PIXMAP_SIDE) {
        return;
    }
    if ((masterPtr->flags & ZU_PHOTO_COMPLEX_ALPHA) && IsTrueColor(instancePtr->visualInfo) &&
        instancePtr->visualInfo.depth >= 15) {
        XImage *bgImg;
        {
            // XGetImage raises an X error if, for example, part of the area lies off the screen.
            // The trap keeps that from reaching the default handler, and the XSync makes errors
            // arrive while the trap is still in force.
            ZuErrorTrap trap(display);
            bgImg = XGetImage(display, drawable, drawableX, drawableY, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
            XSync(display, False);
        }
        // With no background to blend into, drawing falls through to the plain copy below.
        if (bgImg) {
            BlendComplexAlpha(bgImg, instancePtr, imageX, imageY, width, height);
            XPutImage(display, drawable, instancePtr->gc, bgImg, 0, 0, drawableX, drawableY,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
            XDestroyImage(bgImg);
            XFlush(display);
            return;
        }
    }
    std::vector<XRectangle> rects;
    masterPtr->validRegion->Rectangles(imageX, imageY, width, height, &rects);
    if (rects.empty()) return;
    // The rectangles are relative to the drawn area's corner, so a single one at 0, 0 of the full
    // size means that no clipping is needed.
    bool whole = rects.size() == 1 && rects[0].x == 0 && rects[0].y == 0 &&
                 rects[0].width == width && rects[0].height == height;
    if (!whole) {
        // The clip origin moves the rectangles to the place in the drawable. YXBanded promises the
        // server rectangles sorted by y, then x, in bands of equal height, so Rectangles must
        // deliver them in that order.
        XSetClipRectangles(display, instancePtr->gc, drawableX, drawableY, rects.data(),
                           static_cast<int>(rects.size()), YXBanded);
    }
    XCopyArea(display, instancePtr->pixels, drawable, instancePtr->gc, imageX, imageY,
              static_cast<unsigned>(width), static_cast<unsigned>(height), drawableX, drawableY);
    if (!whole) {
        // The same GC serves ZuImgDitherInstance and the pixmap copy on resizing; a clip left in
        // it would cut those off.
        XSetClipMask(display, instancePtr->gc, None);
        XSetClipOrigin(display, instancePtr->gc, 0, 0);
    }
    XFlush(display);
}

void ZuImgPhotoFree(ClientData clientData, Display *) {
    auto *instancePtr = static_cast<PhotoInstance *>(clientData);
    if (--instancePtr->refCount > 0) return;
    // The table stops counting as live at once, though the instance holds on to it until disposal.
    // ZuImgPhotoGet undoes this on revival.
    if (instancePtr->colorTablePtr) instancePtr->colorTablePtr->liveRefCount--;
    Tcl_DoWhenIdle(ZuImgDisposeInstance, instancePtr);
}

// Runs from the idle loop once the last user is gone; nothing may use the instance afterwards.
// ZuImgPhotoGet cancels the call if it takes the instance up again first.
void ZuImgDisposeInstance(ClientData clientData) {
    auto *instancePtr = static_cast<PhotoInstance *>(clientData);
    if (instancePtr->pixels != None) Zu_FreePixmap(instancePtr->display, instancePtr->pixels);
    if (instancePtr->gc) XFreeGC(instancePtr->display, instancePtr->gc);
    // Frees only the image structure, as ZuImgDitherInstance leaves its data pointer null.
    if (instancePtr->imagePtr) XDestroyImage(instancePtr->imagePtr);
    free(instancePtr->error);
    if (instancePtr->colorTablePtr) ZuImgFreeColorTable(instancePtr->colorTablePtr, 1);
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    // Walks the links rather than the entries, so removing the first instance updates the master's
    // own pointer without a special case.
    for (PhotoInstance **pp = &masterPtr->instancePtr; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == instancePtr) {
            *pp = instancePtr->nextPtr;
            break;
        }
    }
    // These give back the colormap and shared memory holds taken in ZuImgPhotoGet, and need the
    // instance's display, so the structure is freed after them.
    Zu_FreeColormap(instancePtr->display, instancePtr->colormap);
    ZuImgShmRelease(instancePtr->display);
    ZuFree(instancePtr);
}
