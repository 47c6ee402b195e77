/* xlib_propping.c -- the floor of the send benchmark: two raw Xlib clients
 * (parent and forked child, each with its own connection) exchange a small
 * property each way, as a send and its answer do: append to the other's
 * window, wait for the PropertyNotify, read and delete. Prints the mean
 * round trip in microseconds over N exchanges (default 2000). */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

static Window MakeWindow(Display *d) {
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    return w;
}

/* Waits for a new value of prop on w, then reads and deletes it. */
static void Receive(Display *d, Window w, Atom prop) {
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == PropertyNotify && e.xproperty.window == w && e.xproperty.atom == prop &&
            e.xproperty.state == PropertyNewValue) {
            break;
        }
    }
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    XGetWindowProperty(d, w, prop, 0, 100000, True, XA_STRING, &type, &format, &n, &after, &data);
    if (data) XFree(data);
}

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 2000;
    int up[2], down[2]; /* child to parent, parent to child */
    if (pipe(up) != 0 || pipe(down) != 0) return 1;
    pid_t pid = fork();
    if (pid == 0) {
        Display *d = XOpenDisplay(NULL);
        if (!d) return 1;
        Atom prop = XInternAtom(d, "Comm", False);
        Window w = MakeWindow(d);
        XSync(d, False);
        if (write(up[1], &w, sizeof w) != sizeof w) return 1;
        Window peer;
        if (read(down[0], &peer, sizeof peer) != sizeof peer) return 1;
        static const char reply[] = "\0r\0-s 1\0-r 1\0";
        for (int i = 0; i < n; i++) {
            Receive(d, w, prop);
            XChangeProperty(d, peer, prop, XA_STRING, 8, PropModeAppend,
                            (const unsigned char *)reply, sizeof reply - 1);
            XFlush(d);
        }
        XCloseDisplay(d);
        return 0;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    Atom prop = XInternAtom(d, "Comm", False);
    Window w = MakeWindow(d);
    XSync(d, False);
    Window peer;
    if (read(up[0], &peer, sizeof peer) != sizeof peer) return 1;
    if (write(down[1], &w, sizeof w) != sizeof w) return 1;
    static const char cmd[] = "\0c\0-n target\0-r 1 1\0-s set x 1\0";
    struct timeval t0, t1;
    gettimeofday(&t0, NULL);
    for (int i = 0; i < n; i++) {
        XChangeProperty(d, peer, prop, XA_STRING, 8, PropModeAppend, (const unsigned char *)cmd,
                        sizeof cmd - 1);
        XFlush(d);
        Receive(d, w, prop);
    }
    gettimeofday(&t1, NULL);
    double us = ((t1.tv_sec - t0.tv_sec) * 1e6 + (t1.tv_usec - t0.tv_usec)) / n;
    printf("%.1f\n", us);
    waitpid(pid, NULL, 0);
    XCloseDisplay(d);
    return 0;
}
