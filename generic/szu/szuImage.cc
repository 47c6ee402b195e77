// szuImage.cc -- image values (a base image and images for states)
// and the "image" element factory, whose elements draw an image stretched
// over their box by nine-patch tiling: corners once, edges and centre
// repeated.

#include "szu/szuInt.h"

namespace {

// Stands in when a caller asks for no notice of image changes; the three-argument SzuGetImageSpec
// passes it.
void NullImageChanged(ClientData, int, int, int, int, int, int) {}

// Client data of an element made by the factory.
struct ImageData {
    // Owned by this record: FreeImageData releases it together with the record.
    Szu_ImageSpec *imageSpec;
    int minWidth;  // -1: the image's own size
    // In both fields any negative value means the image's own size, while 0 is a real size that
    // replaces it.
    int minHeight;
    Szu_Sticky sticky;
    // Measured in pixels of the image and of the box alike, since ImageElementDraw cuts both with
    // the same four widths.
    Szu_Padding border;
    Szu_Padding padding;
};

// The element's settings are fixed when it is created and travel as client data, so there is
// nothing to look up per widget. This record only gives the element spec a size to state.
struct NoOptions {
    Tcl_Obj *unused;
};
const Szu_ElementOptionSpec noOptions[] = {{nullptr, ZU_OPTION_STRING, 0, nullptr}};

// The state is not passed in, so the size comes from the base image even when another image will
// be drawn. A 20x10 base with -width 50 reports 50x10.
void ImageElementSize(void *clientData, void *, Zu_Window, int *widthPtr, int *heightPtr,
                      Szu_Padding *paddingPtr) {
    auto *data = static_cast<ImageData *>(clientData);
    Zu_Image image = data->imageSpec->baseImage;
    if (image) Zu_SizeOfImage(image, widthPtr, heightPtr);
    if (data->minWidth >= 0) *widthPtr = data->minWidth;
    if (data->minHeight >= 0) *heightPtr = data->minHeight;
    *paddingPtr = data->padding;
}

// Cuts --
//   Where one axis is cut into three bands: at the near border, at the far
//   border, both kept inside the length (the near one first) and never
//   negative.
void Cuts(int length, int nearBorder, int farBorder, int cut[4]) {
    int n = std::clamp(nearBorder, 0, length);
    // The far border gets only what the near one left. Length 10 with borders 3 and 3 cuts at 0,
    // 3, 7, 10; with borders 6 and 8 it cuts at 0, 6, 6, 10, leaving the middle band empty.
    int f = std::clamp(farBorder, 0, length - n);
    cut[0] = 0;
    cut[1] = n;
    cut[2] = length - f;
    cut[3] = length;
}

// Tile --
//   Fills a destination part by repeating a source part from its top-left
//   corner, the last row and column clipped. Empty parts draw nothing.
void Tile(Zu_Image image, Drawable d, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
          int dh) {
    // Besides skipping empty bands, this keeps the loops finite: a source width or height of 0
    // would never advance them.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    for (int y = 0; y < dh; y += sh) {
        for (int x = 0; x < dw; x += sw) {
            // A part 10 wide tiled over 25 is drawn at offsets 0, 10 and 20, the last piece only 5
            // wide.
            Zu_RedrawImage(image, sx, sy, std::min(sw, dw - x), std::min(sh, dh - y), d, dx + x,
                           dy + y);
        }
    }
}

void ImageElementDraw(void *clientData, void *, Zu_Window, Drawable d, Szu_Box b, Szu_State state) {
    auto *data = static_cast<ImageData *>(clientData);
    Zu_Image image = SzuSelectImage(data->imageSpec, state);
    if (image == nullptr) return;
    int imageWidth = 0, imageHeight = 0;
    // The chosen image may differ in size from the base, so it is measured again here.
    Zu_SizeOfImage(image, &imageWidth, &imageHeight);
    if (imageWidth <= 0 || imageHeight <= 0) return;
    b = Szu_StickBox(b, imageWidth, imageHeight, data->sticky);

    const Szu_Padding &bd = data->border;
    int sxs[4], sys[4], dxs[4], dys[4];
    // The same borders cut image and box, so corners normally match in size and are drawn once. A
    // 20-wide image with borders of 4 cuts at 0, 4, 16, 20 and a 50-wide box at 0, 4, 46, 50; the
    // 12-pixel middle then fills 42 pixels as 12, 12, 12 and 6.
    Cuts(imageWidth, bd.left, bd.right, sxs);
    Cuts(imageHeight, bd.top, bd.bottom, sys);
    Cuts(b.width, bd.left, bd.right, dxs);
    Cuts(b.height, bd.top, bd.bottom, dys);
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            Tile(image, d, sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row],
                 b.x + dxs[col], b.y + dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]);
        }
    }
}

const Szu_ElementSpec imageElementSpec = {ZU_STYLE_VERSION_2, sizeof(NoOptions), noOptions,
                                          ImageElementSize, ImageElementDraw};

// Takes a void pointer because it also serves as the cleanup procedure given to
// Szu_RegisterCleanup.
void FreeImageData(void *clientData) {
    auto *data = static_cast<ImageData *>(clientData);
    SzuFreeImageSpec(data->imageSpec);
    ZuFree(data);
}

}  // namespace

Szu_ImageSpec *SzuGetImageSpec(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return SzuGetImageSpec(interp, zuwin, objPtr, NullImageChanged, nullptr);
}

// Reads a list of a base image followed by pairs of state and image, so five elements give two
// pairs. The caller owns the result and releases it with SzuFreeImageSpec; on failure it is null.
Szu_ImageSpec *SzuGetImageSpec(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                               Zu_ImageChangedProc *changed, ClientData clientData) {
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return nullptr;
    // An empty list is even too and stops here, so objv[0] exists below.
    if (objc % 2 != 1) {
        ZuError(interp, {"SZU", "IMAGE", "SPEC"},
                "image specification must contain an odd number of elements");
        return nullptr;
    }
    auto *spec = ZuAlloc<Szu_ImageSpec>();
    // These two fields are set before any step that can fail, so that SzuFreeImageSpec can release
    // a half-built spec.
    spec->baseImage = nullptr;
    spec->mapCount = 0;
    int n = (objc - 1) / 2;
    // The extra entry keeps both requests above zero bytes when there is only a base image.
    spec->states = ZuAlloc<Szu_StateSpec>(static_cast<size_t>(n + 1));
    spec->images = ZuAlloc<Zu_Image>(static_cast<size_t>(n + 1));

    auto getImage = [&](Tcl_Obj *name) -> Zu_Image {
        return Zu_GetImage(interp, zuwin, Tcl_GetString(name), changed, clientData);
    };
    spec->baseImage = getImage(objv[0]);
    if (spec->baseImage == nullptr) {
        SzuFreeImageSpec(spec);
        return nullptr;
    }
    for (int i = 0; i < n; i++) {
        Szu_StateSpec state;
        if (Szu_GetStateSpecFromObj(interp, objv[1 + 2 * i], &state) != TCL_OK) {
            SzuFreeImageSpec(spec);
            return nullptr;
        }
        Zu_Image image = getImage(objv[2 + 2 * i]);
        if (image == nullptr) {
            SzuFreeImageSpec(spec);
            return nullptr;
        }
        spec->states[i] = state;
        spec->images[i] = image;
        // Raised only once both halves of the pair are stored, so a failure at pair i releases
        // just the images of the pairs before it.
        spec->mapCount = i + 1;
    }
    return spec;
}

void SzuFreeImageSpec(Szu_ImageSpec *imageSpec) {
    if (imageSpec == nullptr) return;
    for (int i = 0; i < imageSpec->mapCount; i++) Zu_FreeImage(imageSpec->images[i]);
    if (imageSpec->baseImage) Zu_FreeImage(imageSpec->baseImage);
    ZuFree(imageSpec->states);
    ZuFree(imageSpec->images);
    ZuFree(imageSpec);
}

// The first matching pair wins, so a narrow state must be listed before a broader one that also
// matches. The image returned still belongs to the spec.
Zu_Image SzuSelectImage(Szu_ImageSpec *imageSpec, Szu_State state) {
    if (imageSpec == nullptr) return nullptr;
    for (int i = 0; i < imageSpec->mapCount; i++) {
        if (Szu_StateMatches(state, &imageSpec->states[i])) return imageSpec->images[i];
    }
    return imageSpec->baseImage;
}

void SzuDrawImage(Zu_Window zuwin, Drawable d, Zu_Image image, int x, int y, int width,
                  int height) {
    // Cuts the right and bottom at the window's edge: 20 pixels at x 90 in a window 100 wide
    // become 10.
    width = std::min(width, Zu_Width(zuwin) - x);
    height = std::min(height, Zu_Height(zuwin) - y);
    if (width <= 0 || height <= 0) return;
    Zu_RedrawImage(image, 0, 0, width, height, d, x, y);
}

// Expects the image specification in objv[0] and option-value pairs after it. Every failure
// releases what was built so far; on success the record passes to the interpreter's cleanup.
int Szu_CreateImageElement(Tcl_Interp *interp, void *, Szu_Theme theme, const char *elementName,
                           int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"-border", "-height", "-padding",
                                                "-sticky", "-width",  nullptr};
    // Must keep the order of optionStrings, because the lookup returns an index into that array.
    enum { O_BORDER, O_HEIGHT, O_PADDING, O_STICKY, O_WIDTH };
    if (objc <= 0) return ZuError(interp, {"SZU", "IMAGE", "BASE"}, "Must supply a base image");

    Szu_ImageSpec *imageSpec = SzuGetImageSpec(interp, Zu_MainWindow(interp), objv[0]);
    if (imageSpec == nullptr) return TCL_ERROR;
    auto *data = ZuAlloc<ImageData>();
    // From here the record owns the spec, so a single FreeImageData call undoes both.
    data->imageSpec = imageSpec;
    data->minWidth = data->minHeight = -1;
    data->sticky = SZU_FILL_BOTH;
    data->border = data->padding = Szu_UniformPadding(0);
    bool paddingGiven = false;

    for (int i = 1; i < objc; i += 2) {
        int option;
        if (Tcl_GetIndexFromObj(interp, objv[i], optionStrings, "option", 0, &option) != TCL_OK) {
            FreeImageData(data);
            return TCL_ERROR;
        }
        if (i + 1 >= objc) {
            ZuError(interp, {"SZU", "IMAGE", "VALUE"}, "Value for %s missing",
                    Tcl_GetString(objv[i]));
            FreeImageData(data);
            return TCL_ERROR;
        }
        Tcl_Obj *value = objv[i + 1];
        int code = TCL_OK;
        switch (option) {
        case O_BORDER:
            code = Szu_GetBorderFromObj(interp, value, &data->border);
            // Padding follows the border until -padding is given, in either order: "-padding 2
            // -border 5" and "-border 5 -padding 2" both end with padding 2.
            if (!paddingGiven) data->padding = data->border;
            break;
        case O_HEIGHT: code = Tcl_GetIntFromObj(interp, value, &data->minHeight); break;
        case O_PADDING:
            code = Szu_GetBorderFromObj(interp, value, &data->padding);
            paddingGiven = true;
            break;
        case O_STICKY: code = Szu_GetStickyFromObj(interp, value, &data->sticky); break;
        case O_WIDTH: code = Tcl_GetIntFromObj(interp, value, &data->minWidth); break;
        }
        if (code != TCL_OK) {
            FreeImageData(data);
            return TCL_ERROR;
        }
    }
    if (Szu_RegisterElement(interp, theme, elementName, &imageElementSpec, data) == nullptr) {
        FreeImageData(data);
        return TCL_ERROR;
    }
    // Comes after the element is registered, so the failure path above never frees a record that
    // cleanup would free again.
    Szu_RegisterCleanup(interp, data, FreeImageData);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(elementName, -1));
    return TCL_OK;
}

void SzuImage_Init(Tcl_Interp *interp) {
    Szu_RegisterElementFactory(interp, "image", Szu_CreateImageElement, nullptr);
}
