/* selpeer.c -- a small X client the selection and send tests talk to: it
 * serves or reads a selection piece by piece with INCR, and can misbehave
 * on demand (die after N pieces, ask with MULTIPLE or with no property,
 * write raw bytes into a property).
 *
 * Usage:
 *   selpeer serve SEL TARGET FILE [PIECE [DIE_AFTER]]
 *       owns SEL, prints "ready", answers one request for TARGET with the
 *       file's bytes by INCR in pieces of PIECE bytes (default 4000), then
 *       exits; with DIE_AFTER it exits without a word after that many pieces.
 *   selpeer read SEL TARGET [DIE_AFTER]
 *       asks for SEL as TARGET and writes the value to standard output
 *       (INCR too); with DIE_AFTER it exits after reading that many pieces.
 *   selpeer multiple SEL [--odd] TARGET...
 *       asks with MULTIPLE for the targets; prints one line per pair:
 *       "TARGET PROPERTY VALUE", PROPERTY "None" for a refused pair.
 *   selpeer none SEL TARGET
 *       asks with property None; prints the property named in the answer
 *       and the value found there.
 *   selpeer own SEL
 *       takes SEL and exits.
 *   selpeer append WINDOW PROPERTY
 *       appends standard input's bytes to the property (type STRING);
 *       WINDOW "root" for the root window.
 *   selpeer getprop WINDOW PROPERTY
 *       writes the property's bytes to standard output (WINDOW "root" for
 *       the root window); xprop stops at the first NUL.
 * Exits 0 on success, 1 when the owner refused, 2 on a usage error or
 * after 10 seconds without an answer.
 */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

static Display *display;
static Window window;

static Atom Intern(const char *name) { return XInternAtom(display, name, False); }

/* Waits for the next event of the type on our window, 10 s at most. */
static void WaitFor(int type, XEvent *ev) {
    for (;;) {
        while (XPending(display)) {
            XNextEvent(display, ev);
            if (ev->type == type) return;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval tv = {10, 0};
        if (select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &tv) <= 0) {
            fprintf(stderr, "selpeer: timed out\n");
            exit(2);
        }
    }
}

static unsigned char *ReadProperty(Atom property, Atom *type, int *format, unsigned long *n) {
    unsigned long after;
    unsigned char *data = NULL;
    XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, type,
                       format, n, &after, &data);
    return data;
}

static int Serve(int argc, char **argv) {
    if (argc < 5) return 2;
    Atom sel = Intern(argv[2]), target = Intern(argv[3]), incr = Intern("INCR");
    long piece = argc > 5 ? atol(argv[5]) : 4000;
    long dieAfter = argc > 6 ? atol(argv[6]) : -1;
    FILE *f = fopen(argv[4], "rb");
    if (!f) return 2;
    static char data[64 << 20];
    long size = (long)fread(data, 1, sizeof data, f);
    fclose(f);

    XSetSelectionOwner(display, sel, window, CurrentTime);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    XEvent ev;
    for (;;) {
        WaitFor(SelectionRequest, &ev);
        if (ev.xselectionrequest.target == target) break;
        XSelectionEvent no = {SelectionNotify,
                              0,
                              True,
                              display,
                              ev.xselectionrequest.requestor,
                              sel,
                              ev.xselectionrequest.target,
                              None,
                              CurrentTime};
        XSendEvent(display, no.requestor, False, 0, (XEvent *)&no);
    }
    XSelectionRequestEvent req = ev.xselectionrequest;
    XSelectInput(display, req.requestor, PropertyChangeMask);
    XChangeProperty(display, req.requestor, req.property, incr, 32, PropModeReplace,
                    (unsigned char *)&size, 1);
    XSelectionEvent reply = {
        SelectionNotify, 0, True, display, req.requestor, sel, req.target, req.property, req.time};
    XSendEvent(display, req.requestor, False, 0, (XEvent *)&reply);
    XFlush(display);
    long offset = 0, pieces = 0;
    for (;;) {
        do {
            WaitFor(PropertyNotify, &ev);
        } while (ev.xproperty.window != req.requestor || ev.xproperty.atom != req.property ||
                 ev.xproperty.state != PropertyDelete);
        if (dieAfter >= 0 && pieces == dieAfter) _exit(0);
        long n = size - offset < piece ? size - offset : piece;
        XChangeProperty(display, req.requestor, req.property, target, 8, PropModeReplace,
                        (unsigned char *)data + offset, (int)n);
        XFlush(display);
        pieces++;
        offset += n;
        if (n == 0) break;
    }
    XSync(display, False);
    return 0;
}

static int Read(int argc, char **argv) {
    if (argc < 4) return 2;
    Atom sel = Intern(argv[2]), target = Intern(argv[3]), prop = Intern("SELPEER"),
         incr = Intern("INCR");
    long dieAfter = argc > 4 ? atol(argv[4]) : -1;
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, sel, target, prop, window, CurrentTime);
    XEvent ev;
    WaitFor(SelectionNotify, &ev);
    if (ev.xselection.property == None) return 1;
    Atom type;
    int format;
    unsigned long n;
    unsigned char *data = ReadProperty(prop, &type, &format, &n);
    if (type != incr) {
        fwrite(data, 1, n * (format / 8), stdout);
        XFree(data);
        return 0;
    }
    XFree(data);
    long pieces = 0;
    for (;;) {
        do {
            WaitFor(PropertyNotify, &ev);
        } while (ev.xproperty.atom != prop || ev.xproperty.state != PropertyNewValue);
        if (dieAfter >= 0 && pieces == dieAfter) _exit(0);
        data = ReadProperty(prop, &type, &format, &n);
        pieces++;
        fwrite(data, 1, n, stdout);
        if (data) XFree(data);
        if (n == 0) break;
    }
    return 0;
}

static int Multiple(int argc, char **argv) {
    if (argc < 4) return 2;
    Atom sel = Intern(argv[2]);
    int first = 3, odd = 0;
    if (strcmp(argv[3], "--odd") == 0) {
        odd = 1;
        first = 4;
    }
    long pairs[64];
    int n = 0;
    for (int i = first; i < argc && n < 62; i++) {
        char name[32];
        snprintf(name, sizeof name, "SELPEER_%d", i);
        pairs[n++] = (long)Intern(argv[i]);
        pairs[n++] = (long)Intern(name);
    }
    if (odd) n--;
    Atom list = Intern("SELPEER_LIST");
    XChangeProperty(display, window, list, XA_ATOM, 32, PropModeReplace, (unsigned char *)pairs, n);
    XConvertSelection(display, sel, Intern("MULTIPLE"), list, window, CurrentTime);
    XEvent ev;
    WaitFor(SelectionNotify, &ev);
    if (ev.xselection.property == None) {
        printf("refused\n");
        return 1;
    }
    Atom type;
    int format;
    unsigned long count;
    unsigned char *raw = ReadProperty(list, &type, &format, &count);
    long *answer = (long *)raw;
    for (unsigned long i = 0; i + 1 < count; i += 2) {
        char *tname = XGetAtomName(display, (Atom)answer[i]);
        if ((Atom)answer[i + 1] == None) {
            printf("%s None\n", tname);
        } else {
            char *pname = XGetAtomName(display, (Atom)answer[i + 1]);
            Atom vtype;
            int vformat;
            unsigned long vn;
            unsigned char *v = ReadProperty((Atom)answer[i + 1], &vtype, &vformat, &vn);
            printf("%s %s %.*s\n", tname, pname, vformat == 8 ? (int)vn : 0, v ? (char *)v : "");
            if (v) XFree(v);
            XFree(pname);
        }
        XFree(tname);
    }
    if (raw) XFree(raw);
    return 0;
}

static int NoProperty(int argc, char **argv) {
    if (argc < 4) return 2;
    Atom sel = Intern(argv[2]), target = Intern(argv[3]);
    XConvertSelection(display, sel, target, None, window, CurrentTime);
    XEvent ev;
    WaitFor(SelectionNotify, &ev);
    if (ev.xselection.property == None) {
        printf("None\n");
        return 1;
    }
    char *pname = XGetAtomName(display, ev.xselection.property);
    Atom type;
    int format;
    unsigned long n;
    unsigned char *v = ReadProperty(ev.xselection.property, &type, &format, &n);
    printf("%s %.*s\n", pname, format == 8 ? (int)n : 0, v ? (char *)v : "");
    return 0;
}

static int Append(int argc, char **argv) {
    if (argc < 4) return 2;
    Window target = strcmp(argv[2], "root") == 0 ? DefaultRootWindow(display)
                                                 : (Window)strtoul(argv[2], NULL, 0);
    static char data[16 << 20];
    size_t n = fread(data, 1, sizeof data, stdin);
    XChangeProperty(display, target, Intern(argv[3]), XA_STRING, 8, PropModeAppend,
                    (unsigned char *)data, (int)n);
    XSync(display, False);
    return 0;
}

static int GetProp(int argc, char **argv) {
    if (argc < 4) return 2;
    Window w = strcmp(argv[2], "root") == 0 ? DefaultRootWindow(display)
                                            : (Window)strtoul(argv[2], NULL, 0);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, w, Intern(argv[3]), 0, 0x1FFFFFFF, False, AnyPropertyType,
                           &type, &format, &n, &after, &data) != Success) {
        return 1;
    }
    if (data && format == 8) fwrite(data, 1, n, stdout);
    if (data) XFree(data);
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    display = XOpenDisplay(NULL);
    if (!display) return 2;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    const char *mode = argv[1];
    int code = 2;
    if (strcmp(mode, "serve") == 0) code = Serve(argc, argv);
    if (strcmp(mode, "read") == 0) code = Read(argc, argv);
    if (strcmp(mode, "multiple") == 0) code = Multiple(argc, argv);
    if (strcmp(mode, "none") == 0) code = NoProperty(argc, argv);
    if (strcmp(mode, "own") == 0 && argc > 2) {
        XSetSelectionOwner(display, Intern(argv[2]), window, CurrentTime);
        XSync(display, False);
        code = 0;
    }
    if (strcmp(mode, "append") == 0) code = Append(argc, argv);
    if (strcmp(mode, "getprop") == 0) code = GetProp(argc, argv);
    fflush(stdout);
    XCloseDisplay(display);
    return code;
}
