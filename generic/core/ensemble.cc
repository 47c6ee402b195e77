// ensemble.cc -- builds ensemble commands (such as `zu`) from tables of
// subcommands, with unique-prefix matching and nested ensembles.

#include "zuInt.h"

namespace {

// Qualify --
//   The fully qualified name of `name` in the namespace `namesp`, without a
//   doubled "::" after the global namespace.
std::string Qualify(const char *namesp, const char *name) {
    std::string full(namesp);
    if (full.size() < 2 || full.compare(full.size() - 2, 2, "::") != 0) full += "::";
    return full + name;
}

}  // namespace

Tcl_Command ZuMakeEnsemble(Tcl_Interp *interp, const char *namesp, const char *name,
                           ClientData clientData, const ZuEnsemble *map) {
    if (map == nullptr) return nullptr;

    Tcl_Namespace *nsPtr = Tcl_FindNamespace(interp, namesp, nullptr, 0);
    if (nsPtr == nullptr) nsPtr = Tcl_CreateNamespace(interp, namesp, nullptr, nullptr);
    if (nsPtr == nullptr) Tcl_Panic("failed to create namespace \"%s\"", namesp);

    std::string ensName = Qualify(nsPtr->fullName, name);
    Tcl_Obj *nameObj = Tcl_NewStringObj(ensName.c_str(), -1);
    Tcl_IncrRefCount(nameObj);
    Tcl_Command ensemble = Tcl_FindEnsemble(interp, nameObj, 0);
    Tcl_DecrRefCount(nameObj);
    if (ensemble == nullptr) {
        ensemble = Tcl_CreateEnsemble(interp, name, nsPtr, TCL_ENSEMBLE_PREFIX);
        if (ensemble == nullptr) Tcl_Panic("failed to create ensemble \"%s\"", name);
    }

    Tcl_Obj *dictObj = Tcl_NewObj();
    for (const ZuEnsemble *e = map; e->name != nullptr; e++) {
        std::string target = Qualify(ensName.c_str(), e->name);
        Tcl_DictObjPut(nullptr, dictObj, Tcl_NewStringObj(e->name, -1),
                       Tcl_NewStringObj(target.c_str(), -1));
        if (e->proc) Tcl_CreateObjCommand(interp, target.c_str(), e->proc, clientData, nullptr);
        if (e->subensemble) {
            ZuMakeEnsemble(interp, ensName.c_str(), e->name, clientData, e->subensemble);
        }
    }
    Tcl_SetEnsembleMappingDict(interp, ensemble, dictObj);
    return ensemble;
}
