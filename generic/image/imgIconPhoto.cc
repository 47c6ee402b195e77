// imgIconPhoto.cc -- the photo side of "wm iconphoto": the _NET_WM_ICON
// items of a list of photo images.

#include "zuInt.h"

// ZuWmSetIconPhoto --
//   Every word must name a photo; the items are, per image, its width,
//   its height and then 0xAARRGGBB per pixel, row by row.
int ZuWmSetIconPhoto(Tcl_Interp *interp, ZuWindow *winPtr, int isDefault, int objc,
                     Tcl_Obj *const objv[]) {
    std::vector<Zu_PhotoHandle> photos;
    size_t total = 0;
    for (int i = 0; i < objc; i++) {
        const char *name = Tcl_GetString(objv[i]);
        Zu_PhotoHandle photo = Zu_FindPhoto(interp, name);
        if (photo == nullptr) {
            return ZuError(interp, {"ZU", "WM", "ICONPHOTO", "PHOTO"},
                           "can't use \"%s\" as iconphoto: not a photo image", name);
        }
        Zu_PhotoImageBlock block;
        Zu_PhotoGetImage(photo, &block);
        total += 2 + static_cast<size_t>(block.width) * static_cast<size_t>(block.height);
        photos.push_back(photo);
    }
    std::vector<unsigned long> items;
    try {
        items.reserve(total);
    } catch (...) {
        return ZuPhotoNoMemory(interp);
    }
    for (Zu_PhotoHandle photo : photos) {
        Zu_PhotoImageBlock block;
        Zu_PhotoGetImage(photo, &block);
        items.push_back(static_cast<unsigned long>(block.width));
        items.push_back(static_cast<unsigned long>(block.height));
        for (int y = 0; y < block.height; y++) {
            const unsigned char *p = block.pixelPtr + static_cast<size_t>(y) * block.pitch;
            for (int x = 0; x < block.width; x++, p += 4) {
                items.push_back((static_cast<unsigned long>(p[3]) << 24) |
                                (static_cast<unsigned long>(p[0]) << 16) |
                                (static_cast<unsigned long>(p[1]) << 8) | p[2]);
            }
        }
    }
    ZuWmSetIconData(winPtr, isDefault, items);
    return TCL_OK;
}
