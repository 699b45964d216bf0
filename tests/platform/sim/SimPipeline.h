#pragma once
// A test pipeline around tavelinsimsrc: owns the pipeline, pulls from its appsink and reads
// errors from its bus.

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

struct ObjectUnref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
struct SampleUnref {
    void operator()(GstSample* s) const { gst_sample_unref(s); }
};
using ElementPtr = std::unique_ptr<GstElement, ObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

struct BusError {
    GQuark domain;
    int code;
    std::string message;
};

// One pulled frame, copied out of its sample.
struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0;
    int fpsN = 0;
    int fpsD = 0;
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    std::vector<uint8_t> bytes;
};

class SimPipeline {
public:
    // description contains "tavelinsimsrc name=src" and "appsink name=sink".
    explicit SimPipeline(const std::string& description);
    ~SimPipeline();

    GstElement* pipeline() const { return m_pipeline.get(); }
    GstElement* source() const { return m_source.get(); }
    GstStateChangeReturn play();
    std::optional<Frame> pull(GstClockTime timeout = 5 * GST_SECOND);
    std::optional<BusError> waitForError(GstClockTime timeout = 5 * GST_SECOND);
    bool sinkAtEos() const;

private:
    ElementPtr m_pipeline;
    ElementPtr m_source;
    ElementPtr m_sink;
};

} // namespace simtest
