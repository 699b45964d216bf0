// tavelin-bench-ping WINDOW SECONDS: how long a window's user-interface thread takes to answer,
// seen from outside as a window manager sees it. Sends _NET_WM_PING to WINDOW (an X window id,
// decimal or 0x hex), waits for the answer the client sends back to the root window, and prints
// one line per round trip: "ping MS NS" (round trip in ms, CLOCK_MONOTONIC ns at the answer);
// "unanswered NS" when no answer came within a second. One ping at a time, 5 ms apart.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The answer to ping `serial`, or false at the deadline or when the connection failed.
bool awaitAnswer(xcb_connection_t* c, xcb_atom_t protocols, xcb_atom_t ping, uint32_t serial,
                 long long deadline) {
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (nowNs() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            bool answered = false;
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                answered = m->type == protocols && m->format == 32 && m->data.data32[0] == ping &&
                           m->data.data32[3] == serial;
            }
            std::free(e);
            if (answered)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        poll(&fd, 1, int((deadline - nowNs()) / 1000000 + 1));
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW SECONDS\n", argv[0]);
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const auto end = nowNs() + (long long)(std::atof(argv[2]) * 1e9);
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c) || window == 0) {
        std::fprintf(stderr, "%s: no X display or no window\n", argv[0]);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The answer goes to the root window, for the window manager and for whoever listens to
    // the root's structure (some toolkits send it with that mask, some with substructure).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    for (uint32_t serial = 1; nowNs() < end && !xcb_connection_has_error(c); ++serial) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = protocols;
        m.data.data32[0] = ping;
        m.data.data32[1] = XCB_CURRENT_TIME;
        m.data.data32[2] = window;
        m.data.data32[3] = serial;
        const long long sent = nowNs();
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c);
        if (awaitAnswer(c, protocols, ping, serial, sent + 1000000000LL)) {
            const long long at = nowNs();
            std::printf("ping %.3f %lld\n", double(at - sent) / 1e6, at);
        } else {
            std::printf("unanswered %lld\n", nowNs());
        }
        std::fflush(stdout);
        timespec gap{0, 5000000};
        nanosleep(&gap, nullptr);
    }
    xcb_disconnect(c);
    return 0;
}
