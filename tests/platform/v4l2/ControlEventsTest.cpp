// Control change events: what is subscribed, which queued events count, and the ends of a take.
#include "platform/v4l2/ControlEvents.h"
#include "FakeDevice.h"

#include <cerrno>
#include <deque>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace platform::v4l2 {
namespace {

using test::FakeDevice;

// A driver's event queue behind the fake node: DQEVENT hands out the queued events, then
// ENOENT; `endless` queues a new one for every take.
struct EventQueue {
    std::deque<v4l2_event> events;
    std::vector<v4l2_event_subscription> subscriptions;
    bool endless = false;
    int dequeues = 0;

    void install(FakeDevice& device) {
        device.override = [this](unsigned long request, void* arg) -> std::optional<int> {
            if (request == VIDIOC_SUBSCRIBE_EVENT) {
                subscriptions.push_back(*static_cast<v4l2_event_subscription*>(arg));
                return 0;
            }
            if (request != VIDIOC_DQEVENT)
                return std::nullopt;
            ++dequeues;
            if (endless)
                events.push_back(valueChange(V4L2_CID_ZOOM_ABSOLUTE));
            if (events.empty())
                return -ENOENT;
            *static_cast<v4l2_event*>(arg) = events.front();
            events.pop_front();
            return 0;
        };
    }

    static v4l2_event valueChange(uint32_t id, uint32_t changes = V4L2_EVENT_CTRL_CH_VALUE,
                                  uint32_t type = V4L2_EVENT_CTRL) {
        v4l2_event event{};
        event.type = type;
        event.id = id;
        event.u.ctrl.changes = changes;
        return event;
    }
};

TEST(ControlEvents, SubscribesToTheControlBehindTheProperty) {
    FakeDevice device;
    EventQueue queue;
    queue.install(device);
    VideoNode node("/dev/video0", device);
    ControlEvents events(node);
    ASSERT_TRUE(events.subscribe(PropertySet::CameraControl, CameraControl_Zoom).ok());
    ASSERT_EQ(queue.subscriptions.size(), 1u);
    EXPECT_EQ(queue.subscriptions[0].type, uint32_t(V4L2_EVENT_CTRL));
    EXPECT_EQ(queue.subscriptions[0].id, uint32_t(V4L2_CID_ZOOM_ABSOLUTE));
    // No initial event: the viewer reads the value itself.
    EXPECT_EQ(queue.subscriptions[0].flags & V4L2_EVENT_SUB_FL_SEND_INITIAL, 0u);

    // Roll has no control: nothing is asked of the driver.
    EXPECT_EQ(events.subscribe(PropertySet::CameraControl, CameraControl_Roll).error, ENOTSUP);
    EXPECT_EQ(queue.subscriptions.size(), 1u);
}

TEST(ControlEvents, ADriverWithoutEventsRefusesTheSubscription) {
    FakeDevice device; // answers ENOTTY to every request it does not know
    VideoNode node("/dev/video0", device);
    EXPECT_EQ(ControlEvents(node).subscribe(PropertySet::CameraControl, CameraControl_Zoom).error,
              ENOTTY);
}

TEST(ControlEvents, TakesTheValueChangesQueuedNow) {
    FakeDevice device;
    EventQueue queue;
    queue.install(device);
    queue.events = {EventQueue::valueChange(V4L2_CID_ZOOM_ABSOLUTE),
                    EventQueue::valueChange(V4L2_CID_BRIGHTNESS),
                    // A range or flags change is not a new value.
                    EventQueue::valueChange(V4L2_CID_ZOOM_ABSOLUTE, V4L2_EVENT_CTRL_CH_RANGE),
                    EventQueue::valueChange(V4L2_CID_ZOOM_ABSOLUTE, V4L2_EVENT_CTRL_CH_VALUE,
                                            V4L2_EVENT_SOURCE_CHANGE),
                    EventQueue::valueChange(V4L2_CID_ZOOM_ABSOLUTE,
                                            V4L2_EVENT_CTRL_CH_VALUE | V4L2_EVENT_CTRL_CH_FLAGS)};
    VideoNode node("/dev/video0", device);
    ControlEvents events(node);
    std::vector<uint32_t> changed;
    ASSERT_TRUE(events.takePending(changed).ok());
    EXPECT_EQ(changed, (std::vector<uint32_t>{V4L2_CID_ZOOM_ABSOLUTE, V4L2_CID_BRIGHTNESS,
                                              V4L2_CID_ZOOM_ABSOLUTE}));
    changed.clear();
    ASSERT_TRUE(events.takePending(changed).ok()); // nothing queued is not an error
    EXPECT_TRUE(changed.empty());
}

TEST(ControlEvents, AnEndlessQueueIsTakenInBoundedSteps) {
    FakeDevice device;
    EventQueue queue;
    queue.endless = true;
    queue.install(device);
    VideoNode node("/dev/video0", device);
    std::vector<uint32_t> changed;
    ASSERT_TRUE(ControlEvents(node).takePending(changed).ok());
    EXPECT_EQ(queue.dequeues, ControlEvents::kMaxEventsPerTake);
    EXPECT_EQ(changed.size(), size_t(ControlEvents::kMaxEventsPerTake));
}

TEST(ControlEvents, AGoneDeviceEndsTheTakeWithItsError) {
    FakeDevice device;
    device.failures[VIDIOC_DQEVENT] = ENODEV;
    VideoNode node("/dev/video0", device);
    std::vector<uint32_t> changed;
    EXPECT_EQ(ControlEvents(node).takePending(changed).error, ENODEV);
    EXPECT_TRUE(changed.empty());
    EXPECT_FALSE(node.isOpen()); // the node lets the descriptor go, as after any unplug
}

} // namespace
} // namespace platform::v4l2
