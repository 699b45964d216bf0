"""The window's size, place and maximised state come back at the next start where they still
fit the screen; elsewhere, and from a profile with nonsense in it, the centred design size."""

import os
import shutil
import signal
import time
import unittest

import harness

DEADLINE = 30.0
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
TRACE_ENV = {"QT_LOGGING_RULES": "tavelin.window.debug=true", "QT_MESSAGE_PATTERN": "%{message}"}


class WindowMemory(unittest.TestCase):
    def open(self, screen="1920x1080"):
        self.session = harness.open_session(self, harness.SimulatedSession,
                                            screen=screen + "x24")
        self.profile = self.session.profile_path()

    def start(self, env=None):
        self.viewer = self.session.start_viewer("--simulate", "--sim-unplugged", env=env)
        self.wid = self.session.find_window(harness.MAIN_TITLE, settle=1.0)
        viewer = self.viewer
        self.addCleanup(lambda: self.assertEqual(harness.sanitizer_reports(viewer.stderr()),
                                                 []))

    def stop(self):
        """Ends the viewer as a logout does and waits until it is gone."""
        self.viewer.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.viewer.wait(DEADLINE), 0, self.viewer.stderr())

    def restart(self, env=None):
        self.stop()
        self.start(env)

    def geometry(self):
        return self.session.client_geometry(self.wid)

    def viewer_keys(self):
        return harness.read_profile(self.profile, "viewer") or {}

    def write_viewer_keys(self, lines):
        os.makedirs(os.path.dirname(self.profile), exist_ok=True)
        with open(self.profile, "w") as f:
            f.write("[viewer]\n" + "".join(line + "\n" for line in lines))

    def move_resize(self, x, y, width, height):
        """What the user's drag of the frame and its corner leave, through the window
        manager."""
        self.session._run(["wmctrl", "-i", "-r", str(self.wid), "-e",
                           "0,%d,%d,%d,%d" % (x, y, width, height)])

    def assert_centred_default(self, size=(1280, 790)):
        """The first start's window: the fitted size, centred with its frame."""
        screen_w, screen_h = (int(v) for v in self.session.screen.split("x")[:2])

        def centred():
            x, y, w, h = self.geometry()
            left, right, top, bottom = self.session.frame_extents(self.wid)
            return ((w, h) == size and
                    abs(2 * (x - left) + w + left + right - screen_w) <= 1 and
                    abs(2 * (y - top) + h + top + bottom - screen_h) <= 1)

        harness.wait_for(centred, DEADLINE, "the centred %dx%d window" % size)
        self.assertFalse(MAXIMISED & self.session.window_state(self.wid))
        self.assertTrue(self.viewer.running())

    def test_a_moved_and_resized_window_comes_back_there(self):
        self.open()
        self.start()
        self.assert_centred_default()
        time.sleep(1.0)
        self.assertEqual(self.viewer_keys(), {}, "the fitted window needs no keeping")
        self.move_resize(150, 120, 1000, 600)
        harness.wait_for(lambda: self.geometry()[2:] == (1000, 600), DEADLINE, "the new size")
        harness.wait_for(lambda: self.viewer_keys().get("Width") == "1000", DEADLINE,
                         "the new size in the profile")
        moved = self.geometry()
        self.assertNotEqual(moved[:2], (320, 130))  # not where it was centred
        self.assertEqual(self.viewer_keys(), {"Width": "1000", "Height": "600",
                                              "Left": str(moved[0]), "Top": str(moved[1])})
        self.restart()
        time.sleep(3.5)  # longer than the wait for the window manager's frame
        self.assertEqual(self.geometry(), moved)
        self.assertFalse(MAXIMISED & self.session.window_state(self.wid))

    def test_a_drag_is_saved_once_it_ends_not_at_every_step(self):
        self.open()
        self.start()
        self.assert_centred_default()
        x, y = self.geometry()[:2]
        seen = {harness.file_identity(self.profile)}
        for step in range(1, 21):  # a drag: a small step every few hundredths of a second
            self.session._run(["xdotool", "windowmove", str(self.wid), str(x - 5 * step),
                               str(y - 3 * step)])
            time.sleep(0.03)
            seen.add(harness.file_identity(self.profile))
        # A stall of the machine may let one save in; a write at every step leaves twenty.
        self.assertLessEqual(len(seen), 2, seen)
        harness.wait_for(lambda: self.viewer_keys().get("Left") == str(self.geometry()[0]),
                         DEADLINE, "the end of the drag in the profile")
        self.assertEqual(self.viewer_keys().get("Top"), str(self.geometry()[1]))
        # Closed at once after a move: saved as it closes, without waiting for the timer.
        x, y = self.geometry()[:2]
        self.session._run(["xdotool", "windowmove", str(self.wid), "40", "60"])
        harness.wait_for(lambda: self.geometry()[:2] != (x, y), DEADLINE, "the last move")
        moved = self.geometry()
        self.stop()
        keys = self.viewer_keys()
        self.assertEqual((keys.get("Left"), keys.get("Top")), (str(moved[0]), str(moved[1])))

    def test_the_magnifier_plugged_in_leaves_the_window_where_the_user_put_it(self):
        self.open()
        self.viewer, self.wid, control = self.session.start_simulated(plugged=False)
        self.addCleanup(control.close)
        self.assert_centred_default()
        self.move_resize(200, 150, 1100, 650)
        harness.wait_for(lambda: self.geometry()[2:] == (1100, 650), DEADLINE, "the new size")
        placed = self.geometry()
        control.ok("plug")
        x, y = placed[:2]

        def picture():
            return harness.picture_rows(self.session.screenshot(), x, y, 100, 400)

        first = picture()
        harness.wait_for(lambda: picture() != first, DEADLINE, "the live picture")
        time.sleep(1.0)
        self.assertEqual(self.geometry(), placed)

    def test_a_maximised_window_comes_back_maximised_and_restores_to_its_place(self):
        self.open()
        self.start(TRACE_ENV)
        self.assert_centred_default()
        self.move_resize(100, 100, 900, 560)
        harness.wait_for(lambda: self.geometry()[2:] == (900, 560), DEADLINE, "the new size")
        normal = self.geometry()
        self.session.maximise(self.wid)
        harness.wait_for(lambda: MAXIMISED <= self.session.window_state(self.wid), DEADLINE,
                         "maximised")
        harness.wait_for(lambda: self.viewer_keys().get("Maximized") == "1", DEADLINE,
                         "maximised in the profile")
        time.sleep(1.0)
        maximised = self.geometry()
        self.assertEqual(self.viewer_keys().get("Width"), "900")  # the normal size is kept
        self.restart(TRACE_ENV)
        harness.wait_for(lambda: MAXIMISED <= self.session.window_state(self.wid) and
                         self.geometry() == maximised, DEADLINE, "maximised at the start")
        # The flag follows: one trace line, and the strip spans the maximised width.
        trace = [line for line in self.viewer.stderr().splitlines()
                 if line.startswith(("--maximize", "---restore"))]
        self.assertEqual(trace, ["--maximize----1"])
        self.session.unmaximise(self.wid)
        harness.wait_for(lambda: self.geometry() == normal, DEADLINE, "back at its place")
        harness.wait_for(lambda: self.viewer_keys().get("Maximized") == "0", DEADLINE,
                         "not maximised in the profile")
        self.restart()
        time.sleep(1.0)
        self.assertFalse(MAXIMISED & self.session.window_state(self.wid))
        self.assertEqual(self.geometry(), normal)

    def test_a_place_that_is_not_on_the_screen_now_falls_back_to_the_centred_window(self):
        # Kept on a larger screen, or on a monitor to the right that is gone.
        cases = {
            "right of the screen": ["Left=2100", "Top=200", "Width=1000", "Height=600"],
            "half over the edge": ["Left=1400", "Top=200", "Width=1000", "Height=600"],
            "above the screen": ["Left=100", "Top=-700", "Width=1000", "Height=600"],
            "larger than the screen": ["Left=0", "Top=0", "Width=2400", "Height=1300"],
        }
        for name, lines in cases.items():
            with self.subTest(name):
                self.open()
                self.write_viewer_keys(lines)
                self.start()
                self.assert_centred_default()

    def test_a_place_kept_on_a_larger_screen_falls_back_on_a_smaller_one(self):
        self.open("2560x1440")
        self.start()
        self.move_resize(1400, 700, 1100, 650)
        harness.wait_for(lambda: self.geometry()[2:] == (1100, 650), DEADLINE, "the new size")
        harness.wait_for(lambda: self.viewer_keys().get("Width") == "1100", DEADLINE,
                         "the new size in the profile")
        self.stop()
        kept = self.profile
        self.open("1920x1080")
        os.makedirs(os.path.dirname(self.profile))
        shutil.copy(kept, self.profile)
        self.start()
        self.assert_centred_default()
        self.stop()
        # The place stays kept for the larger screen; the fitted one is not written over it.
        self.assertEqual(self.viewer_keys().get("Left"), "1400")

    def test_nonsense_in_the_profile_is_safe(self):
        cases = {
            "negative size": ["Left=10", "Top=10", "Width=-1000", "Height=-600"],
            "no size": ["Left=10", "Top=10", "Width=0", "Height=0"],
            "too small": ["Left=10", "Top=10", "Width=1", "Height=1"],
            "huge": ["Left=2147483647", "Top=2147483647", "Width=2147483647",
                     "Height=2147483647"],
            "most negative": ["Left=-2147483648", "Top=-2147483648", "Width=2147483647",
                              "Height=-2147483648"],
            "beyond 32 bits": ["Left=99999999999", "Top=1", "Width=99999999999",
                               "Height=600"],
            "text": ["Left=left", "Top=", "Width=wide", "Height=1e3", "Maximized=yes"],
            "a list": ["Left=1,2", "Top=3", "Width=900,1", "Height=600", "Maximized=1,1"],
            "maximised other than 1": ["Maximized=2"],
        }
        for name, lines in cases.items():
            with self.subTest(name):
                self.open()
                self.write_viewer_keys(lines)
                self.start()
                self.assert_centred_default()
                self.stop()

    def test_a_size_without_a_place_comes_back_centred(self):
        self.open()
        self.write_viewer_keys(["Width=1000", "Height=600", "Left=x"])
        self.start()
        self.assert_centred_default(size=(1000, 600))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
