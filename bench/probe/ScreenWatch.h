#pragma once
// Watches one subject's top-level window on an X display: finds it by title, then reads its
// picture after every change the DAMAGE extension reports and prints what it saw, stamped
// with CLOCK_MONOTONIC, one line each:
//   window ID NS          the window is there
//   frame NUMBER NS       a frame number seen for the first time
//   lost NS               the lost-connection picture appeared
//   live NS               a frame stamp is readable again after "lost" or at first

#include "bench/probe/StampReader.h"

#include <cstdio>
#include <optional>
#include <string>
#include <xcb/xcb.h>

class ScreenWatch {
public:
    // title "*": the first top-level window that appears.
    ScreenWatch(std::string title, PicturePlace place, std::FILE* out);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Runs until the X connection closes or `seconds` have passed; false when the display
    // cannot be opened or has no DAMAGE extension.
    bool run(double seconds);

private:
    std::optional<xcb_window_t> findWindow();
    std::string titleOf(xcb_window_t window);
    bool watch(xcb_window_t window);
    void look();
    xcb_atom_t atom(const char* name);

    std::string m_title;
    PicturePlace m_place;
    std::FILE* m_out;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    uint8_t m_damageEvent = 0;
    long long m_lastFrame = -1;
    bool m_lost = false;
    bool m_live = false;
};
