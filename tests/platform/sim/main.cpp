// Test entry: GStreamer up and the simulated source registered before any test runs.

#include "platform/sim/SimSourceRegistration.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!platform::sim::registerSimSource())
        return 1;
    return RUN_ALL_TESTS();
}
