// zuOptionSpecs.h -- constexpr builders for option templates, so that one
// option is one line of its table:
//
//     #define OFF(field) ZU_OFFSET(Frame, field)
//     const Zu_OptionSpec frameOptSpec[] = {
//         ZuOptSynonym("-bd", "-borderwidth"),
//         ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "0", OFF(borderWidth))
//             .Mask(FRAME_GEOMETRY),
//         ZuOptString("-class", "class", "Class", "Frame", OFF(className)).CreateOnly(),
//         ZuOptEnd(commonOptSpec),  // chains the options the family shares
//     };
//
// Each builder takes the option name, its database name and class, the
// default and the offset of the internal form (-1 for none); the members
// add what is less common: the value object's slot, flags, the type mask,
// a monochrome default. Needs only the public header.

#ifndef ZU_OPTION_SPECS_H
#define ZU_OPTION_SPECS_H

#include "zu.h"

#include <cstddef>

// Zu_OptionSpec.flags beyond the public ones: the option can be given only
// when the widget is created. The widget base refuses it in configure; the
// option module itself ignores the bit.
#define ZU_OPT_CREATE_ONLY 0x100

// The offset of a record's field as option tables store it.
#define ZU_OFFSET(type, field) static_cast<int>(offsetof(type, field))

// One template entry under construction; converts to the entry itself.
struct ZuOptionEntry {
    Zu_OptionSpec spec;

    constexpr operator Zu_OptionSpec() const { return spec; }
    // Also keeps the value as passed, in the Tcl_Obj * slot at objOffset.
    constexpr ZuOptionEntry Obj(int objOffset) const {
        ZuOptionEntry e = *this;
        e.spec.objOffset = objOffset;
        return e;
    }
    // Bits OR-ed into the change mask when the option is set.
    constexpr ZuOptionEntry Mask(int typeMask) const {
        ZuOptionEntry e = *this;
        e.spec.typeMask |= typeMask;
        return e;
    }
    // An empty value is accepted and means "none".
    constexpr ZuOptionEntry NullOk() const { return Flags(ZU_OPT_NULL_OK); }
    // Only at creation; configure refuses it.
    constexpr ZuOptionEntry CreateOnly() const { return Flags(ZU_OPT_CREATE_ONLY); }
    constexpr ZuOptionEntry Flags(int flags) const {
        ZuOptionEntry e = *this;
        e.spec.flags |= flags;
        return e;
    }
    // Colours and borders: the default on a monochrome screen.
    constexpr ZuOptionEntry Mono(const char *monoDefault) const {
        ZuOptionEntry e = *this;
        e.spec.clientData = monoDefault;
        return e;
    }
};

constexpr ZuOptionEntry ZuOptEntry(Zu_OptionType type, const char *name, const char *dbName,
                                   const char *dbClass, const char *defValue, int internalOffset,
                                   const void *clientData = nullptr) {
    return {{type, name, dbName, dbClass, defValue, -1, internalOffset, 0, clientData, 0}};
}

#define ZU_OPT_BUILDER(fn, type)                                                          \
    constexpr ZuOptionEntry fn(const char *name, const char *dbName, const char *dbClass, \
                               const char *defValue, int internalOffset) {                \
        return ZuOptEntry(type, name, dbName, dbClass, defValue, internalOffset);         \
    }
ZU_OPT_BUILDER(ZuOptBoolean, ZU_OPTION_BOOLEAN)
ZU_OPT_BUILDER(ZuOptInt, ZU_OPTION_INT)
ZU_OPT_BUILDER(ZuOptDouble, ZU_OPTION_DOUBLE)
ZU_OPT_BUILDER(ZuOptString, ZU_OPTION_STRING)
ZU_OPT_BUILDER(ZuOptColor, ZU_OPTION_COLOR)
ZU_OPT_BUILDER(ZuOptFont, ZU_OPTION_FONT)
ZU_OPT_BUILDER(ZuOptBitmap, ZU_OPTION_BITMAP)
ZU_OPT_BUILDER(ZuOptBorder, ZU_OPTION_BORDER)
ZU_OPT_BUILDER(ZuOptRelief, ZU_OPTION_RELIEF)
ZU_OPT_BUILDER(ZuOptCursor, ZU_OPTION_CURSOR)
ZU_OPT_BUILDER(ZuOptJustify, ZU_OPTION_JUSTIFY)
ZU_OPT_BUILDER(ZuOptAnchor, ZU_OPTION_ANCHOR)
ZU_OPT_BUILDER(ZuOptPixels, ZU_OPTION_PIXELS)
ZU_OPT_BUILDER(ZuOptWindow, ZU_OPTION_WINDOW)
ZU_OPT_BUILDER(ZuOptStyle, ZU_OPTION_STYLE)
#undef ZU_OPT_BUILDER

// A string-table option: the value is an index into the NULL-ended table.
constexpr ZuOptionEntry ZuOptStringTable(const char *name, const char *dbName, const char *dbClass,
                                         const char *defValue, int internalOffset,
                                         const char *const *table) {
    return ZuOptEntry(ZU_OPTION_STRING_TABLE, name, dbName, dbClass, defValue, internalOffset,
                      table);
}

// A custom option: its parsing and storing are the custom type's.
constexpr ZuOptionEntry ZuOptCustom(const char *name, const char *dbName, const char *dbClass,
                                    const char *defValue, int internalOffset,
                                    const Zu_ObjCustomOption *custom) {
    return ZuOptEntry(ZU_OPTION_CUSTOM, name, dbName, dbClass, defValue, internalOffset, custom);
}

// Another name for the option called target (of the same template).
constexpr ZuOptionEntry ZuOptSynonym(const char *name, const char *target,
                                     const char *dbName = nullptr) {
    return {{ZU_OPTION_SYNONYM, name, dbName, nullptr, nullptr, 0, -1, 0, target, 0}};
}

// The end of a template; next, if given, is the template it chains to
// (options a family of widgets shares, at the same offsets of one record).
constexpr ZuOptionEntry ZuOptEnd(const Zu_OptionSpec *next = nullptr) {
    return {{ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, next, 0}};
}

#endif  // ZU_OPTION_SPECS_H
