// canvImg.cc -- the "image" canvas item: an image of the image manager at
// an anchor point, with active and disabled images. The item follows its
// images' changes: a new size redraws the old box and the whole new one,
// other changes only the changed region.

#include "zuInt.h"

#include <cstddef>

namespace {

// Places an image at an anchor point and keeps the item in step with it. The option strings name
// up to three images; ConfigureImage turns them into instances that report to ImageChangedProc
// with the item as client data. Chosen selects the instance for the current state, and
// ComputeImageBbox derives the item's box from its size after moves, configuration and image
// changes. Since the instances hold a pointer to the item, DeleteImage has to release them while
// the record still exists, and it also serves as cleanup when CreateImage fails.
struct ImageItem {
    // Must stay the first field, because the item procedures reinterpret a Zu_Item pointer as an
    // ImageItem.
    Zu_Item header;
    // Kept in the record because ImageChangedProc is handed nothing but the item, yet has to
    // redraw and reindex on the canvas.
    Zu_Canvas canvas;
    double x, y;
    Zu_Anchor anchor;
    // The names as given in the options. ConfigureImage resolves them again on every call,
    // including those that change only other options.
    char *imageString, *activeImageString, *disabledImageString;
    // Instances owned by the item, null where no name is set. Each is released when it is replaced
    // or when the item is deleted.
    Zu_Image image, activeImage, disabledImage;
};

using I = ImageItem;
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_STRING, "-activeimage", nullptr, I, activeImageString, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_ANCHOR, "-anchor", "center", I, anchor, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_STRING, "-disabledimage", nullptr, I, disabledImageString,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_STRING, "-image", nullptr, I, imageString, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, I, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, I, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT_END,
};

// Null when the state has no image to show; drawing, PostScript and the box computation each test
// for it.
Zu_Image Chosen(ImageItem *m) {
    return ZuByState(ZuCanvasOf(m->canvas), &m->header, m->image, m->activeImage, m->disabledImage);
}

void ComputeImageBbox(ImageItem *m) {
    Zu_Image image = Chosen(m);
    // Without a visible image the box is computed from a zero size, and the size query, which
    // needs an instance, is skipped.
    if (ZuItemState(ZuCanvasOf(m->canvas), &m->header) == ZU_STATE_HIDDEN || image == nullptr) {
        ZuAnchoredBox(&m->header, m->x, m->y, 0, 0, m->anchor, false, 0);
        return;
    }
    int w, h;
    Zu_SizeOfImage(image, &w, &h);
    ZuAnchoredBox(&m->header, m->x, m->y, w, h, m->anchor, true, 0);
}

// ImageChangedProc --
//   The image manager's news: a region changed, maybe the size too.
void ImageChangedProc(ClientData clientData, int x, int y, int width, int height, int imageWidth,
                      int imageHeight) {
    auto *m = static_cast<ImageItem *>(clientData);
    Zu_Item *h = &m->header;
    ZuCanvas *c = ZuCanvasOf(m->canvas);
    // A differing size means the old box is stale. If it spans 10 to 42 and the image is now 48
    // wide, 10 to 42 is queued for redraw while the old corners are still known, and the region
    // then becomes the whole image, 0 to 48.
    if (imageWidth != h->x2 - h->x1 || imageHeight != h->y2 - h->y1) {
        Zu_CanvasEventuallyRedraw(m->canvas, h->x1, h->y1, h->x2, h->y2);
        x = y = 0;
        width = imageWidth;
        height = imageHeight;
    }
    // The order matters: the box has to be new before the item is reindexed, and the redraw below
    // counts from its corner. A change at x 5 with width 3 in an item at 10 redraws 15 to 18.
    ComputeImageBbox(m);
    ZuCanvasReindexItem(c, h);
    Zu_CanvasEventuallyRedraw(m->canvas, ZuCanvAdd(h->x1, x), ZuCanvAdd(h->y1, y),
                              ZuCanvAdd(ZuCanvAdd(h->x1, x), width),
                              ZuCanvAdd(ZuCanvAdd(h->y1, y), height));
}

int ImageCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                Tcl_Obj *const objv[]) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    if (ZuAnchoredCoords(interp, canvas, objc, objv, "IMAGE", &m->x, &m->y) != TCL_OK) {
        return TCL_ERROR;
    }
    // A query changes no position, so the box is left alone.
    if (objc == 0) return TCL_OK;
    ComputeImageBbox(m);
    return TCL_OK;
}

int ConfigureImage(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                   Tcl_Obj *const objv[], int flags) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    Zu_Window zuwin = Zu_CanvasZuwin(canvas);
    // A failed parse returns before any image is touched, so the instances in use stay.
    if (Zu_ConfigureWidget(interp, zuwin, configSpecs, objc, objv, reinterpret_cast<char *>(m),
                           flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    // Only an active image raises the flag; a disabled one on its own leaves it clear.
    if (m->activeImageString != nullptr) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    // New instances first, then the old ones go, so that an image in use
    // by both stays alive; the first failure stops with the rest unchanged.
    struct Slot {
        char *name;
        Zu_Image *image;
    };
    for (Slot s : {Slot{m->imageString, &m->image}, Slot{m->activeImageString, &m->activeImage},
                   Slot{m->disabledImageString, &m->disabledImage}}) {
        Zu_Image image = nullptr;
        if (s.name != nullptr) {
            // Asks for the instance with the item itself as client data, so the record must not
            // move or go away while the instance lives.
            image = Zu_GetImage(interp, zuwin, s.name, ImageChangedProc, m);
            if (image == nullptr) {
                // Earlier slots may already hold new images at this point, so the box is brought
                // up to date before the error is returned.
                ComputeImageBbox(m);
                return TCL_ERROR;
            }
        }
        // Reached only once the replacement is in hand, or when the name was unset, in which case
        // the slot becomes null.
        if (*s.image != nullptr) Zu_FreeImage(*s.image);
        *s.image = image;
    }
    ComputeImageBbox(m);
    return TCL_OK;
}

void DeleteImage(Zu_Canvas canvas, Zu_Item *item, Display *) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    // Each slot is nulled after its release, so nothing in the record points to a freed instance.
    // The option strings go afterwards.
    for (Zu_Image *image : {&m->image, &m->activeImage, &m->disabledImage}) {
        if (*image != nullptr) Zu_FreeImage(*image);
        *image = nullptr;
    }
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(m), ZuCanvasOf(canvas)->core.display, 0);
}

int CreateImage(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                Tcl_Obj *const objv[]) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    // The procedure cannot work without coordinates, so an empty argument list is treated as an
    // error of the caller and not of the script.
    if (objc == 0) Tcl_Panic("canvas did not pass any coords");
    m->canvas = canvas;
    m->x = m->y = 0.0;
    m->anchor = ZU_ANCHOR_CENTER;
    // Strings and instances are null before anything can fail; on an error DeleteImage frees
    // whatever these fields hold.
    m->imageString = m->activeImageString = m->disabledImageString = nullptr;
    m->image = m->activeImage = m->disabledImage = nullptr;
    // Splits the words into coordinates and options: for "10 20 -anchor nw" a split at 2 leaves
    // two words for each of the calls below.
    int i = ZuAnchoredSplit(objc, objv);
    if (ImageCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureImage(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteImage(canvas, item, nullptr);
    return TCL_ERROR;
}

void DisplayImage(Zu_Canvas canvas, Zu_Item *item, Display *, Drawable drawable, int x, int y,
                  int width, int height) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    Zu_Image image = Chosen(m);
    if (image == nullptr) return;
    short dx, dy;
    Zu_CanvasDrawableCoords(canvas, x, y, &dx, &dy);
    // The area is passed on unclipped, relative to the image's corner. An area at x 40 over an
    // item at 30 starts at image column 10, while one at x 20 gives -10.
    Zu_RedrawImage(image, x - item->x1, y - item->y1, width, height, drawable, dx, dy);
}

void ScaleImage(Zu_Canvas, Zu_Item *item, double originX, double originY, double scaleX,
                double scaleY) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    // Moves the anchor point only; the box again takes the image's own size, so scaling the canvas
    // does not resize the picture.
    ZuAnchoredScale(&m->x, &m->y, originX, originY, scaleX, scaleY);
    ComputeImageBbox(m);
}

void TranslateImage(Zu_Canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    // Fractions of a unit stay in the doubles and add up over repeated moves.
    m->x += deltaX;
    m->y += deltaY;
    ComputeImageBbox(m);
}

int ImageToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *m = reinterpret_cast<ImageItem *>(item);
    Zu_Image image = Chosen(m);
    if (image == nullptr) return TCL_OK;
    int w, h;
    Zu_SizeOfImage(image, &w, &h);
    // The prepass must write nothing, so the origin is moved only in the real pass.
    // Zu_PostscriptImage is called in both and told which one it is.
    if (!prepass) {
        double x, y;
        ZuAnchoredPsCorner(canvas, m->x, m->y, w, h, m->anchor, &x, &y);
        ZuPsPrintf(interp, "%.15g %.15g translate\n", x, y);
    }
    return Zu_PostscriptImage(image, interp, Zu_CanvasZuwin(canvas),
                              reinterpret_cast<Zu_PostscriptInfo>(ZuCanvasOf(canvas)->psInfo), 0, 0,
                              w, h, prepass);
}

}  // namespace

// The one name here with external linkage, giving the canvas the record size, options and
// procedures of the kind. The initialisers are positional and follow the field order of
// Zu_ItemType.
Zu_ItemType zuImageType = {"image",
                           sizeof(ImageItem),
                           CreateImage,
                           configSpecs,
                           ConfigureImage,
                           ImageCoords,
                           DeleteImage,
                           DisplayImage,
                           ZU_CONFIG_OBJS_ITEM,
                           ZuAnchoredPointProc,
                           ZuAnchoredAreaProc,
                           ImageToPostscript,
                           ScaleImage,
                           TranslateImage,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           0,
                           nullptr,
                           nullptr};
