"""Live video from the simulated magnifier: the picture, its changes, unplug, replug, quit."""

import tempfile
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
PAGE_ROWS = (48, 719)  # picture rows of the magnified page, under the stamp and the counter
MAX_DIFFERENCE = 12.0  # mean per channel; MJPEG passes through, so not exact
SAMPLE_STEP = 8  # every 8th pixel of the page when counting colours


def yellow_share(shot, left, top):
    """The share of sampled page pixels that are yellow: red and green high, blue low."""
    yellow = total = 0
    for row in range(PAGE_ROWS[0], PAGE_ROWS[1] + 1, SAMPLE_STEP):
        for column in range(0, harness.PICTURE_SIZE[0], SAMPLE_STEP):
            r, g, b = shot.pixel(left + column, top + harness.PICTURE_TOP + row)
            total += 1
            yellow += r > 180 and g > 160 and b < 90
    return yellow / total


class LiveVideo(harness.SimulatedTestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames_dir = tempfile.TemporaryDirectory(prefix="tavelin-reference-")
        cls.references = {}

    @classmethod
    def tearDownClass(cls):
        cls.frames_dir.cleanup()

    def setUp(self):
        self.start_viewer_session(plugged=True)

    # --- helpers ------------------------------------------------------------------------

    def reference_page(self, zoom, colour_mode):
        key = (zoom, colour_mode)
        if key not in self.references:
            frame = harness.reference_frame(self.frames_dir.name, zoom, colour_mode)
            width = harness.PICTURE_SIZE[0] * 3
            self.references[key] = frame[PAGE_ROWS[0] * width:(PAGE_ROWS[1] + 1) * width]
        return self.references[key]

    def page_difference(self, shot, zoom, colour_mode):
        page = harness.picture_rows(shot, self.left, self.top, *PAGE_ROWS)
        return harness.mean_abs_difference(page, self.reference_page(zoom, colour_mode))

    def stamp(self, shot=None):
        return harness.frame_stamp(shot or self.session.screenshot(), self.left, self.top)

    def wait_live(self):
        return harness.wait_for(self.stamp, LIVE_DEADLINE, "the live picture")

    def wait_stamp_after(self, after):
        def advanced():
            stamp = self.stamp()
            return stamp if stamp is not None and stamp > after else None

        return harness.wait_for(advanced, LIVE_DEADLINE, "the stamp to pass %d" % after)

    def wait_matching(self, zoom, colour_mode):
        """The difference of the first live screenshot whose page matches the reference."""
        found = []

        def matches():
            shot = self.session.screenshot()
            if self.stamp(shot) is None:
                return False
            found.append(self.page_difference(shot, zoom, colour_mode))
            return found[-1] < MAX_DIFFERENCE

        try:
            harness.wait_for(matches, LIVE_DEADLINE, "the page to match zoom %d, colour mode %d"
                             % (zoom, colour_mode))
        except harness.HarnessError:
            self.fail("page never matched zoom %d colour mode %d; differences seen: %s"
                      % (zoom, colour_mode, ["%.1f" % d for d in found[-5:]]))
        return found[-1]

    def quit(self):
        self.session.close_window(self.wid)
        box = self.session.find_window(harness.EXIT_TITLE)
        self.session.key(box, "Return")  # OK is the question's default button
        self.assertEqual(self.viewer.wait(), 0, self.viewer.stderr())

    # --- the tests ----------------------------------------------------------------------

    def test_start_shows_the_simulated_frame_live(self):
        first = self.wait_live()
        difference = self.wait_matching(4, 0)
        print("\nmean difference to the reference frame (zoom 4, natural): %.2f" % difference)
        self.wait_stamp_after(first)
        self.assertFalse(harness.shows_lost_picture(self.session.screenshot(), self.left,
                                                    self.top))

    def test_zoom_and_colour_mode_change_without_restart(self):
        self.wait_matching(4, 0)
        self.assertLess(yellow_share(self.session.screenshot(), self.left, self.top), 0.01)
        frames_before = self.control.frames()
        self.control.ok("set zoom 6")
        self.control.ok("set brightness 3")
        difference = self.wait_matching(6, 3)
        print("\nmean difference to the reference frame (zoom 6, yellow on black): %.2f"
              % difference)
        self.assertGreater(yellow_share(self.session.screenshot(), self.left, self.top), 0.02)
        # The same process and window, and the device's frame count went on.
        self.assertTrue(self.viewer.running())
        self.assertEqual(self.session.window_ids(harness.MAIN_TITLE), [self.wid])
        self.assertGreater(self.control.frames(), frames_before)
        self.assertEqual(self.control.ok("get zoom"), "6")

    def test_unplug_then_replug_resumes_live_video(self):
        self.wait_live()
        self.control.ok("unplug")
        harness.wait_for(lambda: harness.shows_lost_picture(self.session.screenshot(),
                                                            self.left, self.top),
                         LIVE_DEADLINE, "the lost-connection picture")
        self.control.ok("plug")
        first = self.wait_live()
        self.wait_stamp_after(first)
        self.wait_matching(4, 0)

    def test_quit_saves_the_profile(self):
        self.wait_live()
        self.quit()
        profile = harness.read_profile(self.session.profile_path())
        self.assertIsNotNone(profile, "no profile at " + self.session.profile_path())
        self.assertEqual(profile, {
            "VideoDevice2": harness.MAGNIFIER_IDENTITY,
            "AudioDevice2": "",
            "FrameRate": "166666",
            "UseFrameRate": "1",
            "CaptureAudio": "0",  # the magnifier has no microphone
            "CaptureCC": "0",
            "WantPreview": "1",
        })


class LiveYuyv(harness.SimulatedTestCase):
    """YUYV from the magnifier goes to the window as it came: each video window converts it
    where it reads it, and the page shows as the reference frame does."""

    def check_window(self, video_window):
        self.start_viewer_session(plugged=True, env={"TAVELIN_SIM_FORMAT": "YUYV",
                                                     "TAVELIN_VIDEO_WINDOW": video_window})
        with tempfile.TemporaryDirectory(prefix="tavelin-reference-") as folder:
            width = harness.PICTURE_SIZE[0] * 3
            reference = harness.reference_frame(folder, 4, 0, yuyv=True)[
                PAGE_ROWS[0] * width:(PAGE_ROWS[1] + 1) * width]

        def stamp(shot):
            return harness.frame_stamp(shot, self.left, self.top)

        first = harness.wait_for(lambda: stamp(self.session.screenshot()), LIVE_DEADLINE,
                                 "the live picture")
        seen = []

        def matches():
            shot = self.session.screenshot()
            if stamp(shot) is None:
                return False
            page = harness.picture_rows(shot, self.left, self.top, *PAGE_ROWS)
            seen.append(harness.mean_abs_difference(page, reference))
            return seen[-1] < MAX_DIFFERENCE

        try:
            harness.wait_for(matches, LIVE_DEADLINE, "the page to match the reference")
        except harness.HarnessError:
            self.fail("the page never matched; differences seen: %s"
                      % ["%.1f" % d for d in seen[-5:]])
        harness.wait_for(lambda: (stamp(self.session.screenshot()) or 0) > first,
                         LIVE_DEADLINE, "the stamp to pass %d" % first)

    def test_the_raster_window_converts_it_as_it_paints(self):
        self.check_window("raster")

    def test_the_gl_window_converts_it_before_it_goes_up(self):
        self.check_window("gl")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
