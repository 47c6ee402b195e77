// argv.cc -- Zu_ParseArgv, the table-driven command-line parser used at
// start-up and exported for applications, with its usage text.

#include "zuInt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Matches each argument first against the caller's table, then against the generic one, and stores
// the result through the matched entry's dst. The work is done in place on argv: srcIndex reads,
// dstIndex writes the unmatched arguments back towards the front, and argc counts what is still
// unread. A handler that takes a value must therefore advance srcIndex and lower argc together. An
// error returns at once, before the caller's count is rewritten, and values stored by earlier
// options stay stored.
const Zu_ArgvInfo defaultTable[] = {
    {"-help", ZU_ARGV_HELP, nullptr, nullptr, "Print summary of command-line options and abort"},
    {nullptr, ZU_ARGV_END, nullptr, nullptr, nullptr},
};

constexpr int interactivePriority = 80;

// PrintUsage --
//   Leaves the usage text of the caller's table (and, unless flag 0x1, the
//   generic table) in the interpreter result.
void PrintUsage(Tcl_Interp *interp, const Zu_ArgvInfo *argTable, int flags) {
    // The width covers both tables, whichever are printed. It must be at least as long as every
    // key, because the padding below is an unsigned subtraction that would wrap for a longer one.
    size_t width = 4;
    for (int i = 0; i < 2; i++) {
        for (const Zu_ArgvInfo *p = i ? defaultTable : argTable; p->type != ZU_ARGV_END; p++) {
            if (p->key && strlen(p->key) > width) width = strlen(p->key);
        }
    }
    std::string text = "Command-specific options:";
    for (int i = 0;; i++) {
        for (const Zu_ArgvInfo *p = i ? defaultTable : argTable; p->type != ZU_ARGV_END; p++) {
            // A help entry without a key is a plain text line, so it gets no colon, padding or
            // default value.
            if (p->type == ZU_ARGV_HELP && p->key == nullptr) {
                text += "\n";
                text += p->help ? p->help : "";
                continue;
            }
            text += "\n ";
            text += p->key ? p->key : "";
            text += ":";
            size_t used = p->key ? strlen(p->key) : 0;
            // Pads so that the help texts line up. With a longest key of 9 characters, "-help" (5)
            // gets 9 + 1 - 5 = 5 spaces after its colon.
            text.append(width + 1 - used, ' ');
            text += p->help ? p->help : "";
            // The value shown is read through dst as it stands now, so for these three types dst
            // must point at initialised storage. A null string pointer prints no default line.
            switch (p->type) {
            case ZU_ARGV_INT:
                text += ZuFormat("\n\t\tDefault value: %d", *static_cast<int *>(p->dst));
                break;
            case ZU_ARGV_FLOAT:
                text += ZuFormat("\n\t\tDefault value: %f", *static_cast<double *>(p->dst));
                break;
            case ZU_ARGV_STRING: {
                const char *v = *static_cast<const char **>(p->dst);
                if (v) text += ZuFormat("\n\t\tDefault value: \"%s\"", v);
                break;
            }
            }
        }
        if (i == 1 || (flags & ZU_ARGV_NO_DEFAULTS)) break;
        text += "\nGeneric options for all commands:";
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
}

// FullConversion --
//   True when the converter consumed the whole of a non-empty value.
bool FullConversion(const char *value, const char *end) {
    // The end pointer comes from strtol or strtod. It equals value when nothing was converted, and
    // for "12ab" it stops at the 'a', so both cases are refused.
    return value[0] != '\0' && end != value && *end == '\0';
}

}  // namespace

extern "C" int Zu_ParseArgv(Tcl_Interp *interp, Zu_Window zuwin, int *argcPtr, const char **argv,
                            const Zu_ArgvInfo *argTable, int flags) {
    // Unless the flag is set, argv[0] is kept where it is and still counted in the final *argcPtr.
    // With three arguments, parsing starts at index 1 with argc 2.
    int srcIndex = (flags & ZU_ARGV_DONT_SKIP_FIRST_ARG) ? 0 : 1;
    int dstIndex = srcIndex;
    int argc = *argcPtr - srcIndex;

    while (argc > 0) {
        const char *curArg = argv[srcIndex];
        srcIndex++;
        argc--;
        size_t length = strlen(curArg);
        // The second character is a quick filter before strncmp, since keys usually share the
        // leading dash. An empty argument gets '\0' so that nothing past its terminator is read.
        char c = length > 0 ? curArg[1] : '\0';

        // Find the matching entry: exact keys win, otherwise one prefix.
        const Zu_ArgvInfo *matchPtr = nullptr;
        // The generic table is searched even after a prefix match in the caller's table. If that
        // table has "-height", then "-h" also fits "-help" and is ambiguous, while "-help" in full
        // is exact and replaces any earlier prefix match.
        for (int i = 0; i < 2 && !(matchPtr && strcmp(matchPtr->key, curArg) == 0); i++) {
            for (const Zu_ArgvInfo *p = i ? defaultTable : argTable; p->type != ZU_ARGV_END; p++) {
                if (p->key == nullptr) continue;
                if (p->key[0] == '\0' || p->key[1] != c || strncmp(p->key, curArg, length) != 0)
                    continue;
                // Entries that add window options cannot work without a window, so they are passed
                // over as if absent. The range test relies on these types being contiguous in the
                // enumeration.
                if (zuwin == nullptr && p->type >= ZU_ARGV_CONST_OPTION &&
                    p->type <= ZU_ARGV_OPTION_NAME_VALUE) {
                    continue;
                }
                if (p->key[length] == '\0') {
                    matchPtr = p;
                    break;
                }
                if (flags & ZU_ARGV_NO_ABBREV) continue;
                if (matchPtr != nullptr) {
                    return ZuError(interp, {"ZU", "ARG", "AMBIGUOUS", curArg},
                                   "ambiguous option \"%s\"", curArg);
                }
                matchPtr = p;
            }
        }
        if (matchPtr == nullptr) {
            if (flags & ZU_ARGV_NO_LEFTOVERS) {
                return ZuError(interp, {"ZU", "ARG", "UNRECOGNIZED", curArg},
                               "unrecognized argument \"%s\"", curArg);
            }
            // The slot written is never ahead of the argument just read, so no unread argument is
            // overwritten.
            argv[dstIndex++] = curArg;
            continue;
        }

        const Zu_ArgvInfo *p = matchPtr;
        // By the time this is used argc no longer counts the option itself, so zero means that
        // nothing follows it.
        auto missing = [&]() {
            return ZuError(interp, {"ZU", "ARG", "MISSING", curArg},
                           "\"%s\" option requires an additional argument", curArg);
        };
        switch (p->type) {
        case ZU_ARGV_CONSTANT:
            *static_cast<int *>(p->dst) = static_cast<int>(reinterpret_cast<intptr_t>(p->src));
            break;
        case ZU_ARGV_INT: {
            if (argc == 0) return missing();
            char *end;
            // strtol sets errno on overflow but never clears it, so a stale ERANGE would reject a
            // good number. Base 0 accepts "0x10" as 16 and "010" as 8. The INT_MAX and INT_MIN
            // tests matter where long is wider than int.
            errno = 0;
            long v = strtol(argv[srcIndex], &end, 0);
            if (!FullConversion(argv[srcIndex], end) || errno == ERANGE || v > INT_MAX ||
                v < INT_MIN) {
                return ZuError(interp, {"ZU", "ARG", "INTEGER", curArg},
                               "expected %s argument for \"%s\" but got \"%s\"", "integer", p->key,
                               argv[srcIndex]);
            }
            *static_cast<int *>(p->dst) = static_cast<int>(v);
            srcIndex++;
            argc--;
            break;
        }
        case ZU_ARGV_STRING:
            // The pointer from argv is stored without copying, so the argument string must outlive
            // every use of dst.
            if (argc == 0) return missing();
            *static_cast<const char **>(p->dst) = argv[srcIndex];
            srcIndex++;
            argc--;
            break;
        case ZU_ARGV_UID:
            if (argc == 0) return missing();
            *static_cast<Zu_Uid *>(p->dst) = Zu_GetUid(argv[srcIndex]);
            srcIndex++;
            argc--;
            break;
        // Stores the index that the first remaining argument will have after compaction. For
        // {prog, a, -rest, b, c}, where -rest is this option, dst gets 2, and argv ends as {prog,
        // a, b, c} with a count of 4.
        case ZU_ARGV_REST: *static_cast<int *>(p->dst) = dstIndex; goto argsDone;
        case ZU_ARGV_FLOAT: {
            if (argc == 0) return missing();
            char *end;
            double v = strtod(argv[srcIndex], &end);
            if (!FullConversion(argv[srcIndex], end)) {
                return ZuError(interp, {"ZU", "ARG", "FLOAT", curArg},
                               "expected %s argument for \"%s\" but got \"%s\"", "floating-point",
                               p->key, argv[srcIndex]);
            }
            *static_cast<double *>(p->dst) = v;
            srcIndex++;
            argc--;
            break;
        }
        case ZU_ARGV_FUNC: {
            auto *proc = reinterpret_cast<Zu_ArgvFuncProc *>(p->src);
            // The callback gets a null value when the option comes last. A non-zero return means
            // that it used the value, which is then dropped from argv.
            if (proc(p->dst, p->key, argc > 0 ? argv[srcIndex] : nullptr)) {
                srcIndex++;
                argc--;
            }
            break;
        }
        case ZU_ARGV_GENFUNC: {
            auto *proc = reinterpret_cast<Zu_ArgvGenFuncProc *>(p->src);
            // The callback returns how many arguments remain, or a negative count for failure. As
            // srcIndex does not move, it must shift the arguments it leaves down to the start of
            // the array it was given.
            argc = proc(p->dst, interp, p->key, argc, argv + srcIndex);
            if (argc < 0) return TCL_ERROR;
            break;
        }
        case ZU_ARGV_HELP:
            // Help ends parsing as an error, with the usage text as the result. The HELP error
            // code lets a caller tell it from a real mistake.
            PrintUsage(interp, argTable, flags);
            Tcl_SetErrorCode(interp, "ZU", "ARG", "HELP", nullptr);
            return TCL_ERROR;
        case ZU_ARGV_CONST_OPTION:
            // For the option types dst is not storage to write to: it holds the option's name.
            Zu_AddOption(zuwin, static_cast<const char *>(p->dst),
                         static_cast<const char *>(p->src), interactivePriority);
            break;
        case ZU_ARGV_OPTION_VALUE:
            if (argc == 0) return missing();
            Zu_AddOption(zuwin, static_cast<const char *>(p->dst), argv[srcIndex],
                         interactivePriority);
            srcIndex++;
            argc--;
            break;
        case ZU_ARGV_OPTION_NAME_VALUE:
            if (argc < 2) {
                return ZuError(interp, {"ZU", "ARG", "NAME_VALUE", curArg},
                               "\"%s\" option requires two following arguments", curArg);
            }
            Zu_AddOption(zuwin, argv[srcIndex], argv[srcIndex + 1], interactivePriority);
            srcIndex += 2;
            argc -= 2;
            break;
        default:
            return ZuError(interp, {"ZU", "API_ABUSE"}, "bad argument type %d in Zu_ArgvInfo",
                           p->type);
        }
    }

argsDone:
    // After a rest option this moves the unread tail down unparsed. When the main loop ran to its
    // end, argc is 0 and nothing is moved.
    while (argc > 0) {
        argv[dstIndex++] = argv[srcIndex++];
        argc--;
    }
    // The terminator needs a slot of its own: if no argument was consumed, it lands at index
    // *argcPtr, so the array must have one element more than the count.
    argv[dstIndex] = nullptr;
    *argcPtr = dstIndex;
    return TCL_OK;
}
