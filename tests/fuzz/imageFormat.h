// imageFormat.h -- shared by the photo format fuzz targets: feeds the
// input to a format's string match and read procedures on a photo master
// made without a display, raw and as base64 text.

#ifndef ZU_FUZZ_IMAGE_FORMAT_H
#define ZU_FUZZ_IMAGE_FORMAT_H

#include "fuzz.h"

inline void FuzzPhotoFormat(const Zu_PhotoImageFormat &format, const uint8_t *data, size_t size,
                            bool base64) {
    Tcl_Interp *interp = FuzzInterp();
    Tcl_Obj *obj = Tcl_NewByteArrayObj(data, static_cast<int>(size));
    Tcl_IncrRefCount(obj);
    std::vector<Tcl_Obj *> inputs{obj};
    if (base64 && size > 0) {
        // The same bytes as base64 text.
        Tcl_Obj *cmd[2] = {Tcl_NewStringObj("binary", -1), nullptr};
        Tcl_Obj *script = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, script, cmd[0]);
        Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("encode", -1));
        Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("base64", -1));
        Tcl_ListObjAppendElement(nullptr, script, obj);
        Tcl_IncrRefCount(script);
        if (Tcl_EvalObjEx(interp, script, 0) == TCL_OK) {
            Tcl_Obj *text = Tcl_GetObjResult(interp);
            Tcl_IncrRefCount(text);
            inputs.push_back(text);
        }
        Tcl_DecrRefCount(script);
    }
    for (Tcl_Obj *input : inputs) {
        int w = 0, h = 0;
        format.stringMatchProc(input, nullptr, &w, &h, interp);
        PhotoMaster *photo = ZuNewDetachedPhoto();
        Tcl_ResetResult(interp);
        int r = format.stringReadProc(interp, input, nullptr, ZuPhotoHandleOf(photo), 0, 0,
                                      w > 0 ? w : 1, h > 0 ? h : 1, 0, 0);
        if (r == TCL_OK && photo->pix32 == nullptr && (photo->width > 0 && photo->height > 0)) {
            __builtin_trap();
        }
        ZuFreeDetachedPhoto(photo);
        Tcl_DecrRefCount(input);
    }
    Tcl_ResetResult(interp);
}

#endif
