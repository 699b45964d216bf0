#pragma once
// The device-specific part of a video capture filter: formats, properties and the GStreamer
// source; one implementation per kind of device, so nothing else knows which runs.

#include "platform/backends/VideoFormat.h"
#include "platform/base/GstHandles.h"
#include "platform/v4l2/PropertySet.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::backends {

struct PropertyRange {
    LONG min = 0;
    LONG max = 0;
    LONG step = 0;
    LONG defaultValue = 0;
    LONG flags = 0;
};

class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;

    virtual std::vector<VideoFormat> formats() = 0;
    virtual VideoFormat current() = 0;
    // Chooses an offered format (the caller checked it) for the next stream.
    virtual void choose(const VideoFormat& format) = 0;

    virtual HRESULT get(v4l2::PropertySet set, long property, LONG& value, LONG& flags) = 0;
    virtual HRESULT set(v4l2::PropertySet set, long property, LONG value, LONG flags) = 0;
    virtual HRESULT range(v4l2::PropertySet set, long property, PropertyRange& range) = 0;

    // Runs `changed` on the calling (user-interface) thread each time the device reports, on
    // its own, a new value of the property, until the returned watch is destroyed. Null when
    // the device can report no changes of it.
    virtual std::unique_ptr<QObject> watch(v4l2::PropertySet set, long property,
                                           std::function<void()> changed) = 0;

    // A bin with one "src" pad delivering the format's subtype (image/jpeg or YUY2).
    virtual base::GstElementPtr createSource(const VideoFormat& format) = 0;

protected:
    // The bin a description ("element name=source ! ...") makes, its last pad ghosted as
    // "src"; null when an element is missing.
    static base::GstElementPtr describedSource(const std::string& description) {
        GError* error = nullptr;
        base::GstElementPtr bin =
            base::ownElement(gst_parse_bin_from_description(description.c_str(), TRUE, &error));
        const base::GErrorPtr failed(error);
        return failed ? nullptr : std::move(bin);
    }
};

} // namespace platform::backends
