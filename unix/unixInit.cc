// unixInit.cc -- the platform's part of start-up: the X event source, the
// default application name, warnings on standard error, and where the
// script library lives.

#include "zuUnixInt.h"

#include <dlfcn.h>
#include <unistd.h>

int ZupInit(Tcl_Interp *interp) {
    ZuCreateXEventSource();
    return TCL_OK;
}

void ZupGetAppName(Tcl_Interp *interp, Tcl_DString *namePtr) {
    const char *name = Tcl_GetVar2(interp, "argv0", nullptr, TCL_GLOBAL_ONLY);
    if (name == nullptr || name[0] == '\0') {
        name = "zu";
    } else {
        const char *slash = strrchr(name, '/');
        if (slash) name = slash + 1;
    }
    Tcl_DStringAppend(namePtr, name, -1);
}

void ZupDisplayWarning(const char *msg, const char *title) {
    Tcl_Channel errChannel = Tcl_GetStdChannel(TCL_STDERR);
    if (errChannel == nullptr) return;
    Tcl_WriteChars(errChannel, title, -1);
    Tcl_WriteChars(errChannel, ": ", 2);
    Tcl_WriteChars(errChannel, msg, -1);
    Tcl_WriteChars(errChannel, "\n", 1);
}

// ZuDefaultLibraryDir --
//   The script library beside the loaded shared library when installed
//   (<libdir>/zu8.6), else the source tree's library when run from a
//   build tree; NULL when neither holds zu.tcl.
const char *ZuDefaultLibraryDir() {
    static std::string dir;
    if (!dir.empty()) return dir.c_str();
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&ZuDefaultLibraryDir), &info) && info.dli_fname) {
        std::string lib(info.dli_fname);
        size_t slash = lib.rfind('/');
        std::string candidate =
            (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) +
            "/zu" ZU_VERSION;
        if (access((candidate + "/zu.tcl").c_str(), R_OK) == 0) {
            dir = candidate;
            return dir.c_str();
        }
    }
    if (access(ZU_BUILD_LIBRARY_DIR "/zu.tcl", R_OK) == 0) {
        dir = ZU_BUILD_LIBRARY_DIR;
        return dir.c_str();
    }
    return nullptr;
}
