"""Start without a magnifier: the window, its strip and the lost-connection picture."""

import unittest

import harness

STRIP = 70
FIELD = (220, 220, 220)
MARK = (48, 48, 48)
WHITE = (255, 255, 255)
# The exclamation mark in picture coordinates: a bar and a round dot.
BAR = (205, 230, 255, 420)  # left, top, right, bottom (inclusive)
DOT_CENTRE, DOT_RADIUS = (230, 480), 28


class StartWithoutMagnifier(unittest.TestCase):
    def setUp(self):
        self.session = harness.open_session(self)
        self.viewer = self.session.start_viewer()
        self.wid = self.session.find_window(harness.MAIN_TITLE)

    def test_window_strip_and_picture(self):
        x, y, width, height = self.session.client_geometry(self.wid)
        self.assertEqual((width, height), (1280, 790))
        shot = self.session.screenshot()

        def at(px, py):  # client coordinates
            return shot.pixel(x + px, y + py)

        # The strip is white, but for its buttons, across the whole width and exactly 70
        # pixels high: the first 30-pixel gap and everything right of the last button (the
        # Color button is as wide as its names need: 600 leaves it room).
        self.assertEqual(shot.region_colours(x, y, 30, STRIP), {WHITE})
        self.assertEqual(shot.region_colours(x + 600, y, width - 600, STRIP), {WHITE})
        self.assertEqual(at(0, STRIP), FIELD)
        self.assertEqual(at(width - 1, STRIP), FIELD)
        self.assertEqual(at(width - 1, height - 1), FIELD)
        # The picture starts at (0, 70), unscaled: its mark is where the picture has it.
        left, top, right, bottom = BAR
        self.assertEqual(shot.region_colours(x + left + 3, y + STRIP + top + 3,
                                             right - left - 6, bottom - top - 6), {MARK})
        self.assertEqual(at(left - 4, STRIP + (top + bottom) // 2), FIELD)
        self.assertEqual(at(right + 4, STRIP + (top + bottom) // 2), FIELD)
        cx, cy = DOT_CENTRE
        self.assertEqual(at(cx, STRIP + cy), MARK)
        self.assertEqual(at(cx, STRIP + cy - DOT_RADIUS + 4), MARK)
        self.assertEqual(at(cx, STRIP + cy + DOT_RADIUS + 4), FIELD)
        self.assertEqual(at(cx, STRIP + (bottom + cy - DOT_RADIUS) // 2), FIELD)

    def test_window_is_centred_and_does_not_trace(self):
        x, y, width, height = self.session.client_geometry(self.wid)
        left, right, top, bottom = self.session.frame_extents(self.wid)
        screen_w, screen_h = (int(v) for v in self.session.screen.split("x")[:2])
        frame_x, frame_y = x - left, y - top
        frame_w, frame_h = width + left + right, height + top + bottom
        self.assertLessEqual(abs(2 * frame_x + frame_w - screen_w), 1)
        self.assertLessEqual(abs(2 * frame_y + frame_h - screen_h), 1)
        self.assertTrue(self.viewer.running())
        self.assertEqual(self.viewer.stdout(), "")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
