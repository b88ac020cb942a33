// Loaded into a program (LD_PRELOAD) to count its X round trips, the requests that wait for the
// server's reply, up to its first paint: the first image put on a window (xcb_put_image, or
// xcb_shm_put_image from shared memory, as Qt's backing store flushes it). Then it says the count
// in one system call that a trace of the program shows and that does nothing else: an access() of
// "/.first-paint/round-trips=N", a name that no file system has. Everything else that the start
// costs (files opened, bytes read, processes started) the trace counts itself, up to that line.
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>

// The MIT-SHM extension's segment id, declared here so that no extension headers are needed.
using xcb_shm_seg_t = uint32_t;

namespace {

constexpr const char* xcbLibrary = "libxcb.so.1";
constexpr const char* shmLibrary = "libxcb-shm.so.0";

std::atomic<long> roundTrips{0};
std::atomic<bool> painted{false};
// A reply that waits inside another waiting call (xcb_request_check) is one round trip.
thread_local int waiting = 0;

// The library's own function: libxcb comes in with Qt's platform plugin, in the plugin's scope,
// where RTLD_NEXT does not look; it is loaded by the time its first function is called.
template <class Function> Function next(const char* library, const char* name) {
    void* loaded = dlopen(library, RTLD_NOLOAD | RTLD_LAZY);
    void* function = loaded != nullptr ? dlsym(loaded, name) : dlsym(RTLD_NEXT, name);
    if (function == nullptr) {
        std::fprintf(stderr, "startup_counts: no %s in %s\n", name, library);
        _exit(127);
    }
    return reinterpret_cast<Function>(function);
}

struct Waiting {
    Waiting() {
        if (waiting++ == 0 && !painted) ++roundTrips;
    }
    ~Waiting() { --waiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

void firstPaint() {
    if (painted.exchange(true)) return;
    char mark[64];
    std::snprintf(mark, sizeof mark, "/.first-paint/round-trips=%ld", roundTrips.load());
    access(mark, F_OK);
}

} // namespace

extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static const auto real =
        next<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>(xcbLibrary, __func__);
    const Waiting counted;
    return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    static const auto real =
        next<void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**)>(xcbLibrary, __func__);
    const Waiting counted;
    return real(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    static const auto real =
        next<xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t)>(xcbLibrary, __func__);
    const Waiting counted;
    return real(c, cookie);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t x, int16_t y,
                                uint8_t leftPad, uint8_t depth, uint32_t length, const uint8_t* data) {
    static const auto real =
        next<xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                   uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*)>(
            xcbLibrary, __func__);
    const xcb_void_cookie_t cookie =
        real(c, format, drawable, gc, width, height, x, y, leftPad, depth, length, data);
    firstPaint();
    return cookie;
}

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t totalWidth, uint16_t totalHeight, uint16_t srcX, uint16_t srcY,
                                    uint16_t srcWidth, uint16_t srcHeight, int16_t dstX, int16_t dstY,
                                    uint8_t depth, uint8_t format, uint8_t sendEvent, xcb_shm_seg_t segment,
                                    uint32_t offset) {
    static const auto real =
        next<xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                   uint16_t, uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                   uint8_t, xcb_shm_seg_t, uint32_t)>(shmLibrary, __func__);
    const xcb_void_cookie_t cookie = real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth,
                                          srcHeight, dstX, dstY, depth, format, sendEvent, segment, offset);
    firstPaint();
    return cookie;
}

} // extern "C"
