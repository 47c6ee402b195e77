// imgShm.cc -- shared-memory staging for the puts of photo instances into
// their pixmaps: with the MIT-SHM extension on a local server, converted
// pixels are written into a segment the server reads itself, instead of
// travelling through the connection. One segment per display, bounded in
// size (a large region goes through it in bands) and held while photo
// instances on that display exist. A server without the extension, a
// remote one, or one that refuses the segment gets the ordinary puts.

#include "zuInt.h"

#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <memory>

namespace {

// The largest segment: 4 MB, a band of 1M pixels at 32 bits.
constexpr size_t kMaxSegment = 4u << 20;

struct ShmStage {
    Display *display;
    int users = 0;
    int state = 0;  // 0 not tried, 1 usable, -1 not usable
    XShmSegmentInfo info{};
    size_t size = 0;
    bool pending = false;      // a put may still be reading the segment:
    unsigned long serial = 0;  // the last put's request

    ~ShmStage() {
        // At thread exit the display may be gone: only the client side.
        if (size) shmdt(info.shmaddr);
    }
};

thread_local std::vector<std::unique_ptr<ShmStage>> stages;

ShmStage *Find(Display *display) {
    for (auto &s : stages) {
        if (s->display == display) return s.get();
    }
    return nullptr;
}

// Whether the connection is a local (Unix-domain) socket: only then can
// the server see our segments.
bool LocalConnection(Display *display) {
    sockaddr_storage addr;
    socklen_t len = sizeof addr;
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        return false;
    }
    return addr.ss_family == AF_UNIX;
}

void Detach(ShmStage *s) {
    if (s->size == 0) return;
    XShmDetach(s->display, &s->info);
    XSync(s->display, False);
    shmdt(s->info.shmaddr);
    s->size = 0;
    s->pending = false;
}

// Attaches a segment of size bytes; false (and no segment) when the
// server refuses it.
bool Attach(ShmStage *s, size_t size) {
    int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return false;
    void *addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    s->info.shmid = id;
    s->info.shmaddr = static_cast<char *>(addr);
    s->info.readOnly = True;
    bool failed;
    {
        ZuXErrorCatcher catcher(s->display);
        failed = !XShmAttach(s->display, &s->info) || catcher.Failed();
    }
    // The segment goes away once both sides have detached.
    shmctl(id, IPC_RMID, nullptr);
    if (failed) {
        shmdt(addr);
        return false;
    }
    s->size = size;
    return true;
}

}  // namespace

void ZuImgShmHold(Display *display) {
    ShmStage *s = Find(display);
    if (s == nullptr) {
        stages.push_back(std::make_unique<ShmStage>());
        s = stages.back().get();
        s->display = display;
    }
    s->users++;
}

void ZuImgShmRelease(Display *display) {
    ShmStage *s = Find(display);
    if (s == nullptr || --s->users > 0) return;
    Detach(s);
    for (auto it = stages.begin(); it != stages.end(); ++it) {
        if (it->get() == s) {
            stages.erase(it);
            break;
        }
    }
}

XImage *ZuImgShmImage(Display *display, Visual *visual, int depth, int width, int height,
                      int *linesPtr) {
    ShmStage *s = Find(display);
    if (s == nullptr || s->state < 0 || width <= 0 || height <= 0) return nullptr;
    if (s->state == 0) {
        int one = 1;
        bool nativeOrder =
            ImageByteOrder(display) == (*reinterpret_cast<char *>(&one) ? LSBFirst : MSBFirst);
        s->state =
            (nativeOrder && XShmQueryExtension(display) && LocalConnection(display)) ? 1 : -1;
        if (s->state < 0) return nullptr;
    }
    XImage *img = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  &s->info, static_cast<unsigned>(width), 1);
    if (img == nullptr) return nullptr;
    size_t line = static_cast<size_t>(img->bytes_per_line);
    size_t want = std::min(kMaxSegment, line * static_cast<size_t>(height));
    want = std::max(want, line);
    if (s->size < want) {
        Detach(s);
        if (!Attach(s, want)) {
            s->state = -1;
            XDestroyImage(img);
            return nullptr;
        }
    }
    int lines = static_cast<int>(std::min<size_t>(s->size / line, static_cast<size_t>(height)));
    img->height = lines;
    img->data = s->info.shmaddr;
    *linesPtr = lines;
    return img;
}

void ZuImgShmWait(Display *display) {
    ShmStage *s = Find(display);
    if (s == nullptr || !s->pending) return;
    // The server reads the segment while it handles the put: once a later
    // request has been answered (a sync of anyone's), the put is done.
    if (static_cast<long>(LastKnownRequestProcessed(display) - s->serial) < 0) {
        XSync(display, False);
    }
    s->pending = false;
}

void ZuImgShmPut(Display *display, Drawable d, GC gc, XImage *img, int x, int y, int lines) {
    ShmStage *s = Find(display);
    s->serial = NextRequest(display);
    XShmPutImage(display, d, gc, img, 0, 0, x, y, static_cast<unsigned>(img->width),
                 static_cast<unsigned>(lines), False);
    s->pending = true;
}

void ZuImgShmDone(XImage *img) {
    img->data = nullptr;
    XDestroyImage(img);
}
