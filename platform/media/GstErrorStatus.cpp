#include "platform/media/GstErrorStatus.h"

#include "platform/base/GstHandles.h"

Q_LOGGING_CATEGORY(lcMedia, "tavelin.media", QtWarningMsg)

namespace platform::media {

namespace {

bool notNegotiated(GstMessage* msg) {
    const GstStructure* details = nullptr;
    gst_message_parse_error_details(msg, &details);
    int flow = 0;
    return details && gst_structure_get_int(details, "flow-return", &flow) &&
           flow == GST_FLOW_NOT_NEGOTIATED;
}

StreamError resourceError(int code) {
    switch (code) {
    case GST_RESOURCE_ERROR_BUSY:
        return {HRESULT_FROM_WIN32(ERROR_BUSY), false};
    case GST_RESOURCE_ERROR_OPEN_READ:
    case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        // The node is there but will not open (permissions): not a device that went away.
        return {E_ACCESSDENIED, false};
    case GST_RESOURCE_ERROR_NOT_FOUND:
    case GST_RESOURCE_ERROR_READ:
        return {HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED), true};
    default:
        return {E_FAIL, false};
    }
}

StreamError mapped(GstMessage* msg, const GError& error) {
    if (error.domain == GST_RESOURCE_ERROR)
        return resourceError(error.code);
    const bool negotiation =
        (error.domain == GST_CORE_ERROR && error.code == GST_CORE_ERROR_NEGOTIATION) ||
        (error.domain == GST_STREAM_ERROR && error.code == GST_STREAM_ERROR_FORMAT) ||
        notNegotiated(msg);
    return {negotiation ? VFW_E_TYPE_NOT_ACCEPTED : E_FAIL, false};
}

} // namespace

StreamError streamErrorOf(GstMessage* msg) {
    GError* raw = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(msg, &raw, &rawDebug);
    const base::GErrorPtr error(raw);
    const base::GCharPtr debug(rawDebug);
    if (debug)
        g_strdelimit(debug.get(), "\n", ' '); // one line per failure in the log
    const StreamError result = error ? mapped(msg, *error) : StreamError{};
    qCWarning(lcMedia, "stream error from %s: %s; debug: %s; status %x (%s %d)",
              GST_MESSAGE_SRC_NAME(msg) ? GST_MESSAGE_SRC_NAME(msg) : "the pipeline",
              error ? error->message : "no message", debug ? debug.get() : "none",
              static_cast<unsigned>(result.status),
              error ? g_quark_to_string(error->domain) : "no domain", error ? error->code : 0);
    return result;
}

} // namespace platform::media
