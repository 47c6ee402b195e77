// szuSpinbox.cc -- the themed spinbox: an entry whose arrows (and the Up
// and Down keys, through <<Increment>> and <<Decrement>>) step the text
// through a numeric range (-from, -to, -increment, -format, -wrap) or a
// list of values (-values), then run -command.

#include "szu/szuEntryInt.h"

#include <cmath>

namespace {

#define SB_OFF(field) static_cast<int>(offsetof(SzuSpinbox, field))

SzuSpinbox *Sb(void *recordPtr) { return static_cast<SzuSpinbox *>(recordPtr); }

const Zu_OptionSpec spinboxOptionSpecs[] = {
    {ZU_OPTION_STRING, "-command", "command", "Command", "", SB_OFF(commandObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-format", "format", "Format", "", SB_OFF(formatObj), -1, 0, nullptr,
     SZU_ENTRY_RANGE_CHANGED},
    {ZU_OPTION_DOUBLE, "-from", "from", "From", "0", SB_OFF(fromObj), SB_OFF(fromValue), 0, nullptr,
     SZU_ENTRY_RANGE_CHANGED},
    {ZU_OPTION_DOUBLE, "-increment", "increment", "Increment", "1", SB_OFF(incrementObj),
     SB_OFF(increment), 0, nullptr, SZU_ENTRY_RANGE_CHANGED},
    {ZU_OPTION_DOUBLE, "-to", "to", "To", "0", SB_OFF(toObj), SB_OFF(toValue), 0, nullptr,
     SZU_ENTRY_RANGE_CHANGED},
    {ZU_OPTION_STRING, "-values", "values", "Values", "", SB_OFF(valuesObj), -1, 0, nullptr,
     SZU_ENTRY_VALUES_CHANGED},
    {ZU_OPTION_BOOLEAN, "-wrap", "wrap", "Wrap", "0", SB_OFF(wrapObj), SB_OFF(wrap), 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuEntryOptionSpecs, 0},
};

void SpinboxInitialize(Tcl_Interp *interp, void *recordPtr) {
    SzuEntryInitialize(interp, recordPtr);
    SzuSpinbox *sb = Sb(recordPtr);
    sb->formatBufSize = 32;
    sb->formatBuf = ZuAlloc<char>(static_cast<size_t>(sb->formatBufSize));
    sb->formatBuf[0] = '\0';
    sb->eIndex = -1;
}

void SpinboxCleanup(void *recordPtr) {
    SzuSpinbox *sb = Sb(recordPtr);
    ZuFree(sb->formatBuf);
    sb->formatBuf = nullptr;
    if (sb->reqFormat) ZuFree(sb->reqFormat);
    sb->reqFormat = nullptr;
    SzuEntryCleanup(recordPtr);
}

// Decimals --
//   How many digits after the point a number shows at most (up to 10).
int Decimals(double value) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.10f", std::fabs(value));
    char *point = strchr(buf, '.');
    if (point == nullptr) return 0;
    int n = static_cast<int>(strlen(point + 1));
    while (n > 0 && point[n] == '0') n--;
    return n;
}

// ChooseFormat --
//   Without a -format, values show as many decimals as -from and
//   -increment have (so 0.25 steps show 0.25, 0.50, ...); a range too
//   large for fixed notation falls back to the digit format every
//   spinbox uses.
void ChooseFormat(SzuSpinbox *sb) {
    double largest = std::max(std::fabs(sb->fromValue), std::fabs(sb->toValue));
    if (largest >= 1e15) {
        ZuSpinDigitFormat(sb->fromValue, sb->toValue, std::fabs(sb->increment), sb->digitFormat,
                          sizeof sb->digitFormat);
        return;
    }
    int decimals = std::max(Decimals(sb->fromValue), Decimals(sb->increment));
    snprintf(sb->digitFormat, sizeof sb->digitFormat, "%%.%df", decimals);
}

// SpinboxConfigure --
//   The range must not be upside down, a -format must be one double
//   conversion and -values a list; all are checked before anything
//   changes.
int SpinboxConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    SzuSpinbox *sb = Sb(recordPtr);
    if (sb->fromValue > sb->toValue) {
        return ZuError(interp, {"SZU", "SPINBOX", "RANGE_SANITY"},
                       "-to value must be greater than -from value");
    }
    const char *format = Tcl_GetString(sb->formatObj);
    int space = 0;
    if (format[0] != '\0' && !ZuParseNumberFormat(format, &space)) {
        return ZuError(interp, {"SZU", "SPINBOX", "FORMAT_SANITY"},
                       "bad spinbox format specifier \"%s\"", format);
    }
    int n;
    if ((mask & SZU_ENTRY_VALUES_CHANGED) &&
        Tcl_ListObjLength(interp, sb->valuesObj, &n) != TCL_OK) {
        return TCL_ERROR;
    }
    if (SzuEntryConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;
    if (sb->reqFormat) ZuFree(sb->reqFormat);
    sb->reqFormat = format[0] ? ZuEntryCopyString(format, strlen(format)) : nullptr;
    ChooseFormat(sb);
    return TCL_OK;
}

// Step --
//   One step up or down: along -values when there are some (a text that
//   is none of them goes to the first or the last), else through the
//   range; then -command.
void Step(SzuSpinbox *sb, bool up) {
    SzuEntry *e = &sb->entry;
    ZuPreserved keep(sb);
    int n = 0;
    Tcl_Obj **elems = nullptr;
    Tcl_ListObjGetElements(nullptr, sb->valuesObj, &n, &elems);
    if (n > 0) {
        int found = ZuSpinFindValue(elems, n, sb->eIndex, e->string, e->numBytes);
        sb->eIndex = found < 0 ? (up ? 0 : n - 1) : ZuSpinStepIndex(found, n, sb->wrap, up);
        Tcl_Obj *elem = elems[sb->eIndex];
        Tcl_IncrRefCount(elem);
        ZuEntryValueChanged(e, Tcl_GetString(elem));
        Tcl_DecrRefCount(elem);
    } else if (std::fabs(sb->increment) > 1e-9 && std::fabs(sb->fromValue - sb->toValue) > 1e-9) {
        double value = sb->fromValue;
        bool isNumber = ZuSpinTextValue(e->string, &value);
        value = ZuSpinStepNumber(value, isNumber, sb->fromValue, sb->toValue, sb->increment,
                                 sb->wrap, up);
        const char *format = sb->reqFormat ? sb->reqFormat : sb->digitFormat;
        ZuFormatNumber(format, value, &sb->formatBuf, &sb->formatBufSize);
        ZuEntryValueChanged(e, sb->formatBuf);
    }
    if (SzuEntryGone(e)) return;
    const char *command = Tcl_GetString(sb->commandObj);
    if (command[0] != '\0') {
        ZuEntryPercents p = ZuEntryPercentsOf(e);
        p.change = up ? "up" : "down";
        p.reason = VALIDATE_BUTTON;
        ZuEntryRunScript(e->core.interp, ZuEntryExpandPercents(command, p),
                         "\n    (in command executed by spinbox)", TCL_EVAL_GLOBAL);
    }
}

int InvokeCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuSpinbox *sb = Sb(recordPtr);
    static const char *const elements[] = {"buttondown", "buttonup", nullptr};
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "elemName");
        return TCL_ERROR;
    }
    int element;
    if (Tcl_GetIndexFromObj(interp, objv[2], elements, "element", 0, &element) != TCL_OK) {
        return TCL_ERROR;
    }
    if (!(sb->entry.core.state & SZU_STATE_DISABLED)) Step(sb, element == 1);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

const Szu_Ensemble spinboxCommands[] = SZU_ENTRY_ENSEMBLE(
    , SZU_SUBCOMMAND("invoke", InvokeCommand), SZU_SUBCOMMAND("set", SzuEntrySetCommand));

WidgetSpec spinboxWidgetSpec = {
    "SSpinbox",         sizeof(SzuSpinbox), spinboxOptionSpecs, spinboxCommands,
    SpinboxInitialize,  SpinboxCleanup,     SpinboxConfigure,   SzuEntryPostConfigure,
    SzuWidgetGetLayout, SzuEntrySize,       SzuEntryDoLayout,   SzuEntryDisplay,
};

}  // namespace

void SzuSpinbox_Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::szu::spinbox", SzuWidgetConstructorObjCmd, &spinboxWidgetSpec,
                         nullptr);
}
