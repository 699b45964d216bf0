// A stopped picture is told from a live one, restarts come at growing intervals, and the
// picture comes back by itself: driven by a clock and a frame count of the test's own.

#include "app/PictureWatch.h"
#include "tests/support/ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

class Watch : public testing::Test {
protected:
    ManualClock clock;
    PictureWatch watch{[this] { return frames; }, [this] { restarts.push_back(clock.Now()); },
                       &clock};
    QSignalSpy stopped{&watch, &PictureWatch::pictureStopped};
    QSignalSpy back{&watch, &PictureWatch::pictureBack};

    // Moves the clock in steps of a look, the frames going on (or not) meanwhile.
    void run(qint64 ms, int framesPerLook = 0) {
        for (qint64 t = 0; t < ms; t += PictureWatch::kLookEveryMs) {
            if (frames && framesPerLook)
                *frames += framesPerLook;
            clock.Advance(PictureWatch::kLookEveryMs);
        }
    }

    std::optional<int> frames = 0;
    std::vector<qint64> restarts;
};

TEST_F(Watch, FramesGoingOnAreALivePictureTwoSecondsWithoutOneAreNot) {
    watch.Start();
    run(10000, 15);
    EXPECT_TRUE(watch.Live());
    EXPECT_EQ(stopped.count(), 0);
    run(1750); // not yet two seconds
    EXPECT_EQ(stopped.count(), 0);
    run(250);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(watch.Stalled());
}

TEST_F(Watch, RestartsComeAtGrowingIntervalsUpToHalfAMinute) {
    watch.Start();
    run(2000); // stopped at 2 s
    ASSERT_EQ(stopped.count(), 1);
    run(120000);
    std::vector<qint64> gaps;
    for (size_t i = 1; i < restarts.size(); ++i)
        gaps.push_back(restarts[i] - restarts[i - 1]);
    ASSERT_GE(restarts.size(), 5u);
    EXPECT_EQ(restarts.front(), 3000); // one second after the stop
    EXPECT_EQ(std::vector<qint64>(gaps.begin(), gaps.begin() + 5),
              (std::vector<qint64>{1000, 2000, 4000, 8000, 16000}));
    EXPECT_EQ(gaps.back(), 30000);
    EXPECT_EQ(stopped.count(), 1); // said once, not once per restart
}

TEST_F(Watch, TheNewGraphsFramesBringThePictureBackAndTheIntervalsStartAgain) {
    watch.Start();
    run(2000);
    run(1000); // the first restart: the new graph counts from 0
    ASSERT_EQ(restarts.size(), 1u);
    frames = 0;
    run(250); // a new count, but no frame yet: still no picture
    EXPECT_EQ(back.count(), 0);
    run(500, 10);
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(watch.Live());
    const size_t before = restarts.size();
    const qint64 stopAt = clock.Now() + 2000;
    run(2000); // stopped again: the first restart one second later, as at first
    EXPECT_EQ(stopped.count(), 2);
    run(1000);
    ASSERT_EQ(restarts.size(), before + 1);
    EXPECT_EQ(restarts.back(), stopAt + 1000);
}

TEST_F(Watch, AFailureIsNoPictureOnceItsRemovalHadTimeToComeAndARemovalEndsTheWatch) {
    watch.Failed(); // before any start: nothing to say
    EXPECT_EQ(stopped.count(), 0);
    watch.Start();
    watch.Failed();
    EXPECT_FALSE(watch.Showing()) << "the failed stream's last frame is no picture";
    run(PictureWatch::kRemovalWaitMs - PictureWatch::kLookEveryMs);
    EXPECT_EQ(stopped.count(), 0) << "an unplug's removal may still be on the way";
    run(PictureWatch::kLookEveryMs);
    EXPECT_EQ(stopped.count(), 1) << "the device stayed: a stall, told well within 2 s";
    watch.Stop();
    EXPECT_EQ(back.count(), 1); // the notice goes: what shows now is the truth
    run(60000);
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(stopped.count(), 1);
}

// An unplug fails the stream a moment before its removal is reported: that is told as the
// removal alone. A device no longer listed waits for its removal, but not for ever.
TEST_F(Watch, AnUnplugIsToldAsTheRemovalNotAsAStall) {
    bool attached = true;
    watch.SetAttached([&] { return attached; });
    watch.Start();
    run(1000, 15);
    watch.Failed();
    run(500, 2); // frames on the way, then the removal
    watch.Stop();
    run(10000);
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_EQ(back.count(), 0);

    struct Case {
        const char* what;
        bool failed; // the stream failed, or only its frames stopped
        qint64 toldAfter;
    };
    const Case cases[] = {
        {"a failure, the device no longer listed", true, PictureWatch::kRemovalLateMs},
        {"frames stopped, the device no longer listed", false, PictureWatch::kRemovalLateMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopped.clear();
        attached = true;
        watch.Start();
        run(1000, 15);
        attached = false;
        const qint64 from = clock.Now();
        if (c.failed)
            watch.Failed();
        while (stopped.count() == 0 && clock.Now() - from < 60000)
            run(PictureWatch::kLookEveryMs);
        EXPECT_EQ(clock.Now() - from, c.toldAfter) << "the removal never came: told then";
        watch.Stop();
    }
}

TEST_F(Watch, ANewStartTakesTheNoticeDownAndGivesTheNewPreviewItsTime) {
    // The magnifier replugged while the notice was up: the notice goes, and a removal
    // afterwards has nothing left to take down.
    watch.Start();
    watch.Failed();
    run(PictureWatch::kRemovalWaitMs);
    watch.Start();
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(watch.Live());
    run(1750, 0);
    EXPECT_EQ(stopped.count(), 1);
    watch.Stop();
    EXPECT_EQ(back.count(), 1);
    watch.Start();
    watch.Start(); // started twice: no notice to take down, nothing said
    EXPECT_EQ(back.count(), 1);
}

TEST_F(Watch, WithoutARendererToAskThereIsNoPicture) {
    frames.reset();
    watch.Start();
    run(2000);
    EXPECT_EQ(stopped.count(), 1);
}

// What may be saved or held: a picture the preview has drawn, and only while it is live.
TEST_F(Watch, APictureShowsOnceTheLivePreviewHasDrawnAFrame) {
    frames = std::nullopt; // no renderer yet
    EXPECT_FALSE(watch.Showing()) << "before the start";
    watch.Start();
    EXPECT_FALSE(watch.Showing()) << "no renderer";
    frames = 0;
    EXPECT_FALSE(watch.Showing()) << "nothing drawn yet";
    frames = 3;
    EXPECT_TRUE(watch.Showing());
    watch.Failed();
    EXPECT_FALSE(watch.Showing()) << "the stream failed; its last frame stays drawn";
    run(PictureWatch::kRemovalWaitMs + 1500, 15); // the restart's new graph draws
    EXPECT_TRUE(watch.Showing());
    watch.Stop();
    EXPECT_FALSE(watch.Showing()) << "the device went away";
}

TEST_F(Watch, AFailedStreamsLastFramesAreNotThePictureComingBack) {
    watch.Start();
    run(1000, 15);
    watch.Failed();
    run(PictureWatch::kRemovalWaitMs, 2); // frames that were on the way when the stream failed
    ASSERT_EQ(stopped.count(), 1);
    run(1000, 2);
    EXPECT_TRUE(watch.Stalled());
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(restarts.size(), 1u) << "the retry comes all the same";
    run(500, 15); // the new preview draws
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(watch.Showing());
}

// The watch's looks run only while it does: a stopped watch, or one that is gone, costs no
// wake-ups and is never looked into.
TEST(WatchClock, RunsOnlyWhileTheWatchDoes) {
    ManualClock clock;
    int restarts = 0;
    {
        PictureWatch watch([] { return std::optional<int>(0); }, [&] { ++restarts; }, &clock);
        EXPECT_FALSE(clock.Running()) << "before the start";
        watch.Start();
        EXPECT_TRUE(clock.Running());
        watch.Stop();
        EXPECT_FALSE(clock.Running()) << "after the stop";
        watch.Start();
        clock.Advance(3000);
        EXPECT_EQ(restarts, 1);
    }
    EXPECT_FALSE(clock.Running()) << "after the watch went";
    clock.Advance(60000);
    EXPECT_EQ(restarts, 1);
}

} // namespace
