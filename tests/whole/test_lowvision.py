"""For readers with low vision: freeze and snapshot from the keyboard, full screen."""

import os
import signal
import subprocess
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
DEADLINE = 10.0
YELLOW = (255, 255, 0)


def png_pixels(path, width, height):
    """The RGB bytes of a PNG file, read back with ImageMagick."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], check=True,
                          stdout=subprocess.PIPE, timeout=60).stdout
    if len(data) != width * height * 3:
        raise harness.HarnessError("%s has %d bytes, expected %d" % (path, len(data),
                                                                     width * height * 3))
    return data


class LowVision(harness.SimulatedTestCase):
    def setUp(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        self.pictures = os.path.join(self.session.root, "My Pictures")
        with open(os.path.join(self.session.config_dir, "user-dirs.dirs"), "w") as f:
            f.write('XDG_PICTURES_DIR="%s"\n' % self.pictures)
        self.start_viewer_session(plugged=True)
        self.first = self.wait_stamp()

    def stamp(self):
        return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

    def wait_stamp(self, after=-1):
        return harness.wait_for(lambda: (lambda s: s if s is not None and s > after else None)(
            self.stamp()), LIVE_DEADLINE, "a frame number past %d" % after)

    def test_space_freezes_while_the_device_streams_and_resumes(self):
        self.session.key(self.wid, "space")
        mark = (self.left + 16, self.top + harness.PICTURE_TOP + 16, 150, 60)
        shot = harness.wait_for(lambda: (lambda s: s if YELLOW in s.region_colours(*mark)
                                         else None)(self.session.screenshot()),
                                DEADLINE, "the Frozen mark, yellow on black")
        held = harness.frame_stamp(shot, self.left, self.top)
        self.assertIsNotNone(held)
        frames = self.control.frames()
        harness.wait_for(lambda: self.control.frames() > frames + 60, LIVE_DEADLINE,
                         "the device to stream on")
        self.assertEqual(self.stamp(), held, "the frozen picture stays as it was")
        self.session.key(self.wid, "space")
        self.wait_stamp(after=held)

    def test_ctrl_s_saves_the_picture_on_the_screen(self):
        self.session.key(self.wid, "space")  # what is saved stays on the screen to compare
        time.sleep(0.5)
        shot = self.session.screenshot()
        self.session.key(self.wid, "ctrl+s")
        saved = harness.wait_for(lambda: os.path.isdir(self.pictures) and
                                 [n for n in os.listdir(self.pictures) if n.endswith(".png")],
                                 DEADLINE, "a PNG in the Pictures folder")
        self.assertEqual(len(saved), 1)
        self.assertTrue(saved[0].startswith("Tavelin "))
        width, height = harness.PICTURE_SIZE
        data = png_pixels(os.path.join(self.pictures, saved[0]), width, height)
        # Below the Frozen mark, row by row, the file is the screen.
        for rows in ((0, 7), (120, 719)):
            screen = harness.picture_rows(shot, self.left, self.top, *rows)
            self.assertEqual(data[rows[0] * width * 3:(rows[1] + 1) * width * 3], screen,
                             "picture rows %d..%d" % rows)

    def test_f11_goes_full_screen_with_the_strip_on_top_and_escape_comes_back(self):
        self.session.key(self.wid, "F11")
        harness.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.session.window_state(
            self.wid) and self.session.client_geometry(self.wid)[2:] == (1920, 1080),
            DEADLINE, "full screen")
        time.sleep(0.5)
        shot = self.session.screenshot()
        self.assertEqual(shot.region_colours(0, 0, 30, harness.PICTURE_TOP), {(255, 255, 255)})
        self.assertEqual(shot.region_colours(1000, 0, 920, harness.PICTURE_TOP),
                         {(255, 255, 255)})
        self.session.key(self.wid, "Escape")
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] == (1280, 790),
                         DEADLINE, "the window back at its size")
        self.assertEqual(self.session.window_ids(harness.EXIT_TITLE), [])

    def test_full_screen_is_remembered_for_the_next_start(self):
        def full_screen(wid):
            return ("_NET_WM_STATE_FULLSCREEN" in self.session.window_state(wid) and
                    self.session.client_geometry(wid)[2:] == (1920, 1080))

        def restart():
            self.viewer.process.send_signal(signal.SIGTERM)
            self.assertEqual(self.viewer.wait(DEADLINE), 0)
            self.control.close()
            self.start_viewer_session(plugged=True)

        self.session.key(self.wid, "F11")
        harness.wait_for(lambda: full_screen(self.wid), DEADLINE, "full screen")
        profile = self.session.profile_path()
        harness.wait_for(lambda: (harness.read_profile(profile, "viewer") or {}).get(
            "FullScreen") == "1", DEADLINE, "full screen in the profile")
        restart()
        harness.wait_for(lambda: full_screen(self.wid), DEADLINE, "full screen at the start")
        # Live in full screen from the start: the scaled picture below the strip moves.
        below = harness.PICTURE_TOP * 1920 * 3
        first = self.session.screenshot().data[below:]
        harness.wait_for(lambda: self.session.screenshot().data[below:] != first, LIVE_DEADLINE,
                         "the full-screen picture to move")
        # The way back is to the fitted window, though it was never shown at that size.
        self.session.key(self.wid, "Escape")
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] == (1280, 790),
                         DEADLINE, "the window at its fitted size")
        self.assertEqual(harness.read_profile(profile, "viewer").get("FullScreen"), "0")
        self.assertIn("VideoDevice2", harness.read_profile(profile))  # the rest is kept
        restart()
        time.sleep(1.0)
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.session.window_state(self.wid))
        self.assertEqual(self.session.client_geometry(self.wid)[2:], (1280, 790))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
