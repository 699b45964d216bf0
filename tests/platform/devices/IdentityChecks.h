#pragma once
// Shared checks on identities: the shape every identity must have, and the magnifier test
// the viewer applies.

#include <cctype>
#include <string>

namespace devices_test {

// "usb#vid_xxxx&pid_yyyy#stable#interface" or "v4l|snd#stable#interface", free text only from
// [A-Za-z0-9.:-&].
inline bool wellFormed(const std::string& id) {
    int fields = 1;
    for (char c : id) {
        if (c == '#')
            ++fields;
        else if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' ||
                   c == '-' || c == '&' || c == '_'))
            return false;
    }
    const bool usb = id.rfind("usb#vid_", 0) == 0 && id.find("&pid_") == 12 && id[21] == '#';
    const bool other = id.rfind("v4l#", 0) == 0 || id.rfind("snd#", 0) == 0;
    const bool underscoreOnlyInIds = id.find('_', usb ? 21 : 0) == std::string::npos;
    return ((usb && fields == 4) || (other && fields == 3)) && underscoreOnlyInIds;
}

inline bool isMagnifier(const std::string& id) {
    return id.find("vid_2a3b") != std::string::npos && id.find("pid_407f") != std::string::npos;
}

} // namespace devices_test
