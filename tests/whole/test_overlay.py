"""The reading mask and line over the live picture, row by row, as the device reports them."""

import time
import unittest

import harness

LIVE_DEADLINE = 30.0
BLACK = (0, 0, 0)
RED = (248, 0, 0)
COLUMNS = (0, 200, 640, 1100, 1279)  # where each row is sampled


class ReadingOverlay(harness.SimulatedTestCase):
    def setUp(self):
        self.start_viewer_session(plugged=False)

    def connect_with(self, mask, line):
        """Unplugs, gives the device these values and plugs it in: the status read at the
        arrival gives them to the overlay."""
        self.control.ok("unplug")
        self.control.ok("set saturation %d" % mask)
        self.control.ok("set hue %d" % line)
        self.control.ok("plug")
        # The live page shows between and around the aids: wait until it does.
        harness.wait_for(lambda: self.session.screenshot().pixel(
            self.left + 640, self.top + harness.PICTURE_TOP + 719) != harness.LOST_FIELD,
            LIVE_DEADLINE, "the live picture")
        time.sleep(0.3)

    def resize_picture(self, height):
        """The client area takes a picture area of this height under the strip."""
        client = harness.PICTURE_TOP + height
        self.session._run(["xdotool", "windowsize", "--sync", str(self.wid), "1280",
                           str(client)])
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[3] == client,
                         LIVE_DEADLINE, "a client height of %d" % client)
        self.left, self.top, _, _ = self.session.client_geometry(self.wid)
        time.sleep(0.3)

    def row_kinds(self, height):
        """Per picture row: 'mask' (all black), 'line' (all red) or 'picture' (anything else)."""
        shot = self.session.screenshot()
        kinds = []
        for row in range(height):
            colours = {shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + row)
                       for x in COLUMNS}
            kinds.append("mask" if colours == {BLACK} else
                         "line" if colours == {RED} else "picture")
        return kinds

    def assert_rows(self, height, masks, line):
        """masks: (top end, bottom start) or None; line: (first, end) or None."""
        expected = ["picture"] * height
        if masks:
            for row in list(range(0, masks[0])) + list(range(masks[1], height)):
                expected[row] = "mask"
        if line:
            for row in range(*line):
                expected[row] = "line"
        kinds = self.row_kinds(height)
        wrong = [(row, kinds[row], expected[row]) for row in range(height)
                 if kinds[row] != expected[row]]
        self.assertEqual(wrong[:10], [], "rows that differ (row, seen, expected)")

    def test_rows_of_the_worked_examples(self):
        self.connect_with(mask=10, line=30)
        self.resize_picture(544)
        self.assert_rows(544, masks=(100, 444), line=(243, 263))
        self.connect_with(mask=7, line=20)  # the arrival fits the window to 1280x720 again
        self.resize_picture(650)
        self.assert_rows(650, masks=(83, 566), line=(194, 217))

    def test_only_the_mask_only_the_line_or_nothing(self):
        self.connect_with(mask=10, line=255)
        self.assert_rows(720, masks=(132, 587), line=None)
        self.connect_with(mask=255, line=30)
        self.assert_rows(720, masks=None, line=(322, 348))
        # Both "none": the overlay stays hidden, as the removal left it.
        self.connect_with(mask=255, line=255)
        self.assert_rows(720, masks=None, line=None)

    def test_the_picture_stays_live_under_the_reading_line(self):
        self.connect_with(mask=255, line=30)  # the line leaves the frame stamp visible

        def stamp():
            return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

        first = harness.wait_for(stamp, LIVE_DEADLINE, "the frame stamp")
        started = time.monotonic()
        time.sleep(2.0)
        later = harness.wait_for(stamp, LIVE_DEADLINE, "the frame stamp")
        rate = (later - first) / (time.monotonic() - started)
        print("\nframe numbers advance at %.0f per second under the reading line" % rate)
        self.assertGreater(later, first)
        self.assert_rows(720, masks=None, line=(322, 348))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
