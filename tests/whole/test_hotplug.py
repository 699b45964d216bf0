"""Device presence: the simulated magnifier and other cameras plugged and unplugged."""

import subprocess
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
UNPLUG_LIMIT = 1.5  # the viewer has no delay between a removal and the lost picture
QUIET_WAIT = 2.0  # how long a "nothing happens" is watched


class HotPlug(harness.SimulatedTestCase):
    def setUp(self):
        self.start_viewer_session(plugged=False)

    # --- what the screen shows ----------------------------------------------------------

    def stamp(self):
        return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

    def lost(self):
        return harness.shows_lost_picture(self.session.screenshot(), self.left, self.top)

    def wait_live(self):
        return harness.wait_for(self.stamp, LIVE_DEADLINE, "the live picture")

    def wait_lost(self):
        harness.wait_for(self.lost, LIVE_DEADLINE, "the lost-connection picture")

    def assert_stamp_advances(self, after):
        def advanced():
            stamp = self.stamp()
            return stamp if stamp is not None and stamp > after else None

        later = harness.wait_for(advanced, LIVE_DEADLINE, "the stamp to advance past %d" % after)
        self.assertGreater(later, after)
        return later

    def profile(self):
        return harness.read_profile(self.session.profile_path())

    def profile_identity(self):
        return harness.file_identity(self.session.profile_path())

    def assert_saved_for_magnifier(self):
        profile = self.profile()
        self.assertIsNotNone(profile, "no profile at " + self.session.profile_path())
        self.assertEqual(sorted(profile), sorted(harness.PROFILE_KEYS))
        self.assertEqual(profile["VideoDevice2"], harness.MAGNIFIER_IDENTITY)
        self.assertEqual(profile["WantPreview"], "1")

    def plug_live_then_unplug(self):
        """Plugs the magnifier, waits for live video, unplugs it; the seconds from the
        unplug's answer until a screenshot showed the lost-connection picture."""
        self.control.ok("plug")
        self.wait_live()
        self.control.ok("unplug")
        answered = time.monotonic()
        harness.wait_for(self.lost, LIVE_DEADLINE, "the lost-connection picture", interval=0)
        return time.monotonic() - answered

    # --- the tests ----------------------------------------------------------------------

    def test_start_unplugged_shows_lost_picture_and_no_frames(self):
        self.wait_lost()
        self.assertEqual(self.control.frames(), 0)
        time.sleep(QUIET_WAIT)
        self.assertTrue(self.lost())
        self.assertEqual(self.control.frames(), 0)
        self.assertIsNone(self.profile_identity())
        self.assertTrue(self.viewer.running())

    def test_plug_shows_live_picture_with_advancing_stamp(self):
        self.wait_lost()
        self.control.ok("plug")
        first = self.wait_live()
        self.assert_stamp_advances(first)
        self.assertGreater(self.control.frames(), first)

    def test_unplug_while_live_shows_lost_picture_at_once_and_saves(self):
        seconds = self.plug_live_then_unplug()
        print("\nunplug answer to lost-connection picture on screen: %.3f s" % seconds)
        self.assertLess(seconds, UNPLUG_LIMIT)
        self.assert_saved_for_magnifier()  # while the viewer still runs
        self.assertTrue(self.viewer.running())

    def test_webcam_without_magnifier_changes_nothing(self):
        self.plug_live_then_unplug()
        saved = self.profile_identity()
        self.assertIsNotNone(saved)
        self.control.ok("plug webcam")
        deadline = time.monotonic() + QUIET_WAIT
        while time.monotonic() < deadline:
            self.assertTrue(self.lost(), "the webcam's arrival changed the picture")
        self.assertEqual(self.profile_identity(), saved, "the webcam's arrival saved settings")
        self.assertEqual(self.control.frames("webcam"), 0)
        self.assertTrue(self.viewer.running())

    def test_webcam_removal_while_live_keeps_video_and_saves_nothing(self):
        self.control.ok("plug")
        self.wait_live()
        self.control.ok("plug webcam")
        # The webcam's arrival re-runs the arrival sequence; let it settle before measuring.
        time.sleep(QUIET_WAIT)
        before = self.assert_stamp_advances(self.wait_live())
        saved = self.profile_identity()
        profile = self.profile()
        if profile is not None:  # the arrival may have saved, but never for the webcam
            self.assertEqual(profile.get("VideoDevice2"), harness.MAGNIFIER_IDENTITY)
        self.control.ok("unplug webcam")
        time.sleep(QUIET_WAIT)
        self.assert_stamp_advances(before)
        self.assertEqual(self.profile_identity(), saved, "the webcam's removal saved settings")
        self.assertTrue(self.viewer.running())

    def test_the_readme_socat_example_prints_every_answer(self):
        # The README's client line: socat keeps its side open (shut-none) for -t seconds
        # after its input ends, so every answer arrives before it closes.
        result = subprocess.run(
            ["socat", "-t", "2", "-", "UNIX-CONNECT:%s,shut-none" % self.session.control_path()],
            input=b"set zoom 6\nplug\nget zoom\nunplug\n", stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode(), "ok\nok\nok 6\nok\n")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
