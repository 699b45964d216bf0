#include "bench/probe/ScreenWatch.h"

#include "bench/probe/StampReader.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <vector>
#include <xcb/damage.h>

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

ScreenWatch::ScreenWatch(std::string title, PicturePlace place, std::FILE* out)
    : m_title(std::move(title)), m_place(place), m_out(out) {}

ScreenWatch::~ScreenWatch() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t ScreenWatch::atom(const char* name) {
    const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string ScreenWatch::titleOf(xcb_window_t window) {
    for (xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        const auto cookie =
            xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               size_t(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

std::optional<xcb_window_t> ScreenWatch::findWindow() {
    const auto cookie = xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"),
                                         XCB_ATOM_WINDOW, 0, 1024);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply)
        return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        if (m_title == "*" || titleOf(windows[i]) == m_title)
            return windows[i];
    return std::nullopt;
}

bool ScreenWatch::watch(xcb_window_t window) {
    m_window = window;
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    std::fprintf(m_out, "window %u %lld\n", window, nowNs());
    std::fflush(m_out);
    look();
    return true;
}

void ScreenWatch::look() {
    const StampReader reader(m_connection, m_window, m_place);
    const long long t = nowNs();
    if (const auto stamp = reader.stamp()) {
        if (!m_live) {
            m_live = true;
            m_lost = false;
            std::fprintf(m_out, "live %lld\n", t);
        }
        if (static_cast<long long>(*stamp) != m_lastFrame) {
            m_lastFrame = *stamp;
            std::fprintf(m_out, "frame %u %lld\n", *stamp, t);
        }
    } else if (!m_lost && reader.showsLostPicture()) {
        m_lost = true;
        m_live = false;
        std::fprintf(m_out, "lost %lld\n", t);
    }
    std::fflush(m_out);
}

bool ScreenWatch::run(double seconds) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return false;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!ext || !ext->present)
        return false;
    m_damageEvent = ext->first_event;
    const Reply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    if (!version)
        return false;

    const long long end = nowNs() + static_cast<long long>(seconds * 1e9);
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (nowNs() < end && !xcb_connection_has_error(m_connection)) {
        if (!m_window) {
            if (const auto w = findWindow())
                watch(*w);
            else
                poll(&fd, 1, 1); // the window is searched for every millisecond
            continue;
        }
        poll(&fd, 1, 50);
        bool damaged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7F) == m_damageEvent + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                xcb_damage_subtract(m_connection, notify->damage, XCB_NONE, XCB_NONE);
                damaged = true;
            }
            std::free(event);
        }
        if (damaged)
            look();
    }
    return true;
}
