// tavelin-bench-floor RING WIDTH HEIGHT [streaming|cached]: the least any viewer must do
// with the ring's frames, shown at WIDTH x HEIGHT: each frame, at 60 per second, decoded into
// a 32-bit buffer (libjpeg-turbo's fast settings; YUYV converted by libyuv), enlarged once,
// bilinear, where the picture is larger than the frame (by the fastest one-pass scaler at
// hand: the viewer's own where the machine has AVX2, libyuv's elsewhere), and put into a
// window titled "floor" with one MIT-SHM put. Each frame's hand-over is logged as the
// simulated source logs it (TAVELIN_FRAME_LOG), so the bench measures this like any other
// subject. The last word gives the scaler one kind of stores, to measure both side by side.
#include "platform/media/ScaleUp.h"
#include "platform/sim/SimFrameLog.h"
#include "platform/sim/SimFrameRing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using platform::sim::SimFrameRing;

namespace {

constexpr long long kFrameNs = 1000000000LL / 60;

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void sleepUntil(long long ns) {
    const timespec t{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

// One shared-memory image of the window's size, put whole.
class ShmPicture {
public:
    bool open(Display* display, Window window, int width, int height) {
        m_display = display;
        m_window = window;
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr,
                                  &m_shm, unsigned(width), unsigned(height));
        if (!m_image || m_image->bits_per_pixel != 32)
            return false;
        m_shm.shmid =
            shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (m_shm.shmid < 0)
            return false;
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        const bool attached = XShmAttach(display, &m_shm);
        XSync(display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr); // gone with the last detach
        m_gc = XCreateGC(display, window, 0, nullptr);
        return attached;
    }
    uint8_t* bits() const { return reinterpret_cast<uint8_t*>(m_image->data); }
    int stride() const { return m_image->bytes_per_line; }
    void put() {
        XShmPutImage(m_display, m_window, m_gc, m_image, 0, 0, 0, 0, unsigned(m_image->width),
                     unsigned(m_image->height), False);
        XSync(m_display, False); // the server has read the buffer before it is written again
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    GC m_gc = nullptr;
};

// Mapped, and taken in by the window manager, for the probe finds windows through its client
// list: a window mapped while the manager is still starting stays outside it, so it is
// mapped again until the manager gives it a frame.
void mapManaged(Display* display, Window window) {
    XSelectInput(display, window, StructureNotifyMask);
    for (int attempt = 0; attempt < 10; ++attempt) {
        XMapWindow(display, window);
        XSync(display, False);
        const long long end = nowNs() + 500000000LL;
        while (nowNs() < end) {
            XEvent event;
            if (XCheckTypedWindowEvent(display, window, ReparentNotify, &event))
                return;
            sleepUntil(nowNs() + 5000000LL);
        }
        XUnmapWindow(display, window);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s RING WIDTH HEIGHT [streaming|cached]\n", argv[0]);
        return 2;
    }
    std::string why;
    const auto ring = SimFrameRing::open(argv[1], why);
    if (!ring) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int fw = ring->width(), fh = ring->height();
    if (width < fw || height < fh) {
        std::fprintf(stderr, "%s: the picture must be at least the frame's size\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "%s: no X display with MIT-SHM\n", argv[0]);
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                            unsigned(height), 0, 0, BlackPixel(display, DefaultScreen(display)));
    XStoreName(display, window, "floor");
    mapManaged(display, window);
    ShmPicture picture;
    if (!picture.open(display, window, width, height)) {
        std::fprintf(stderr, "%s: no shared-memory image\n", argv[0]);
        return 1;
    }
    const bool scaled = width != fw || height != fh;
    std::vector<uint8_t> frame(scaled ? size_t(fw) * fh * 4 : 0);
    tjhandle jpeg = tjInitDecompress();
    platform::sim::SimFrameLog log;
    platform::media::ScaleUp up;
    if (argc == 5)
        up.setStores(std::string(argv[4]) == "cached"
                         ? platform::media::ScaleUp::Stores::Cached
                         : platform::media::ScaleUp::Stores::Streaming);
    long long next = nowNs();
    for (size_t i = 0;; ++i) {
        if (nowNs() > next + kFrameNs)
            next = nowNs(); // after a stall, on from now rather than a burst
        sleepUntil(next);
        next += kFrameNs;
        const SimFrameRing::Frame f = ring->frame(i);
        log.record(f.stamp, 0);
        uint8_t* out = scaled ? frame.data() : picture.bits();
        const int outStride = scaled ? fw * 4 : picture.stride();
        if (ring->kind() == SimFrameRing::Kind::Jpeg)
            tjDecompress2(jpeg, f.data, f.size, out, fw, outStride, fh, TJPF_BGRX,
                          TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE);
        else
            libyuv::YUY2ToARGB(f.data, fw * 2, out, outStride, fw, fh);
        if (scaled && !up.scale(frame.data(), fw * 4, QSize(fw, fh), QSize(width, height),
                                QRect(0, 0, width, height), picture.bits(), picture.stride()))
            libyuv::ARGBScale(frame.data(), fw * 4, fw, fh, picture.bits(), picture.stride(), width,
                              height, libyuv::kFilterBilinear);
        picture.put();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
}
