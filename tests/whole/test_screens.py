"""The window on screens of every size and scale: inside the screen with its frame, with a
16:9 picture area under the strip."""

import unittest

import harness

STRIP = 70


class Screens(unittest.TestCase):
    def window_on(self, screen, scale=None):
        """(client x, y, width, height, frame extents) of the viewer's window on a screen
        of this size at this scale, once the window manager has framed and placed it."""
        session = harness.open_session(self, harness.Session, screen=screen + "x24")
        env = {"QT_SCALE_FACTOR": str(scale)} if scale else None
        viewer = session.start_viewer("--simulate", "--sim-unplugged", env=env)
        wid = session.find_window(harness.MAIN_TITLE, settle=1.5)
        self.addCleanup(lambda: self.assertEqual(harness.sanitizer_reports(viewer.stderr()),
                                                 []))
        return session.client_geometry(wid) + (session.frame_extents(wid),)

    def assert_fits(self, screen, scale=1):
        width, height = (int(v) for v in screen.split("x"))
        x, y, w, h, (left, right, top, bottom) = self.window_on(screen, scale)
        print("\n%s at scale %s: client %dx%d at (%d, %d), frame %s" % (
            screen, scale, w, h, x, y, (left, right, top, bottom)))
        self.assertGreaterEqual(x - left, 0)
        self.assertGreaterEqual(y - top, 0)
        self.assertLessEqual(x + w + right, width)
        self.assertLessEqual(y + h + bottom, height)
        picture = (w, h - STRIP * scale)  # device pixels
        self.assertAlmostEqual(picture[1] / picture[0], 9 / 16, delta=1 / picture[0])
        return w, h

    def test_a_full_hd_screen_keeps_the_designs_size(self):
        self.assertEqual(self.assert_fits("1920x1080"), (1280, 790))

    def test_a_laptop_screen_gets_the_largest_picture_that_fits(self):
        w, h = self.assert_fits("1366x768")
        self.assertGreater(w, 1000)  # the largest: not some small default

    def test_a_scale_of_two_keeps_the_close_button_on_the_screen(self):
        for screen in ("1920x1080", "1366x768"):
            with self.subTest(screen):
                self.assert_fits(screen, scale=2)


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
