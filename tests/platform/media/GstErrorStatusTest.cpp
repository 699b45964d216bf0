// Which status a pipeline error becomes, and whether it means the device went away.

#include "platform/media/GstErrorStatus.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    const char* name;
    GQuark domain;
    int code;
    HRESULT status;
    bool deviceLost;
};

class StreamErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StreamErrors, MapToTheFrameworksStatus) {
    const ErrorCase& c = GetParam();
    GError* error = g_error_new_literal(c.domain, c.code, "test");
    GstMessage* msg = gst_message_new_error(nullptr, error, "debug");
    const platform::media::StreamError mapped = platform::media::streamErrorOf(msg);
    EXPECT_EQ(mapped.status, c.status);
    EXPECT_EQ(mapped.deviceLost, c.deviceLost);
    gst_message_unref(msg);
    g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamErrors,
    ::testing::Values(ErrorCase{"Busy", GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY,
                                HRESULT_FROM_WIN32(ERROR_BUSY), false},
                      ErrorCase{"Gone", GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND,
                                HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED), true},
                      ErrorCase{"Vanished", GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ,
                                HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED), true},
                      ErrorCase{"NoPermission", GST_RESOURCE_ERROR,
                                GST_RESOURCE_ERROR_OPEN_READ_WRITE, E_ACCESSDENIED, false},
                      ErrorCase{"Other", GST_CORE_ERROR, GST_CORE_ERROR_FAILED, E_FAIL, false}),
    [](const auto& info) { return info.param.name; });

} // namespace
