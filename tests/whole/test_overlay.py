"""The reading mask and line over the live picture, row by row, as the device reports them."""

import math
import struct
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
BLACK = (0, 0, 0)
RED = (248, 0, 0)
COLUMNS = (0, 200, 640, 1100, 1279)  # where each row is sampled
FRAME = (1280, 720)  # what the simulated magnifier streams


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def fit_frame(area_width, area_height, frame=FRAME):
    """(top, height) of the frame scaled into the area with its proportions kept, centred."""
    width, height = frame
    if area_height * width <= area_width * height:
        shown = area_height
    else:
        shown = area_width * height // width
    return (area_height - shown) // 2, shown


def page_rows(top, height, mask, line):
    """The design's arithmetic on a page `height` rows high from row `top`, in float:
    (masks, line) as assert_rows takes them."""
    bottom = top + height
    masks = drawn = None
    if mask != 255:
        d = f32(height / 272 * (mask * 5))
        masks = (min(bottom, math.trunc(f32(top + d))), max(top, math.trunc(f32(bottom - d))))
    if line != 255:
        y = f32(top + f32(height / 67 * line))
        drawn = (math.trunc(y), math.trunc(f32(y + f32(height / 272 * 10))))
    return masks, drawn


class OverlayRows:
    """Rows of the picture area read back from the screen, and the device's values set."""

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

    def row_kinds(self, height, columns=COLUMNS):
        """Per picture row: 'mask' (all black), 'line' (all red) or 'picture' (anything else)."""
        shot = self.session.screenshot()
        kinds = []
        for row in range(height):
            colours = {shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + row)
                       for x in columns}
            kinds.append("mask" if colours == {BLACK} else
                         "line" if colours == {RED} else "picture")
        return kinds

    def expected_kinds(self, height, masks, line, page=None):
        """masks: (top end, bottom start) or None; line: (first, end) or None; page: the
        frame's (first, end) rows, black bars above and below it."""
        expected = ["picture"] * height
        if page:
            for row in list(range(0, page[0])) + list(range(page[1], height)):
                expected[row] = "mask"
        if masks:
            for row in list(range(0, masks[0])) + list(range(masks[1], height)):
                expected[row] = "mask"
        if line:
            for row in range(*line):
                expected[row] = "line"
        return expected

    def assert_rows(self, height, masks, line, columns=COLUMNS, page=None):
        expected = self.expected_kinds(height, masks, line, page)
        kinds = self.row_kinds(height, columns)
        wrong = [(row, kinds[row], expected[row]) for row in range(height)
                 if kinds[row] != expected[row]]
        self.assertEqual(wrong[:10], [], "rows that differ (row, seen, expected)")

    def assert_page_rows(self, client, frame, mask, line, columns=COLUMNS):
        """The rows of the whole picture area under the strip, for a frame of this size."""
        height = client[1] - harness.PICTURE_TOP
        top, shown = fit_frame(client[0], height, frame)
        masks, drawn = page_rows(top, shown, mask, line)
        print("\nin a %dx%d client area a %dx%d frame lies on rows %d to %d: masks end at %d "
              "and start at %d, the line lies on rows %d to %d" %
              (client + frame + (top, top + shown) + masks + drawn))
        self.assert_rows(height, masks, drawn, columns=columns, page=(top, top + shown))

    def wait_rows(self, height, masks, line, what):
        """Seconds until the rows are as expected (the device's report takes a moment)."""
        expected = self.expected_kinds(height, masks, line)
        started = time.monotonic()
        try:
            harness.wait_for(lambda: self.row_kinds(height) == expected, 10.0, what)
        except harness.HarnessError:
            pass  # assert_rows says how they differ
        self.assert_rows(height, masks, line)
        return time.monotonic() - started


class ReadingOverlay(OverlayRows, harness.SimulatedTestCase):
    def setUp(self):
        self.start_viewer_session(plugged=False)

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

    def resize_client(self, client):
        self.session._run(["xdotool", "windowsize", "--sync", str(self.wid), str(client[0]),
                           str(client[1])])
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] == client,
                         LIVE_DEADLINE, "a client area of %dx%d" % client)
        self.left, self.top, _, _ = self.session.client_geometry(self.wid)
        time.sleep(0.5)

    def test_a_tall_window_marks_the_rows_of_the_frame_not_of_the_bars(self):
        self.connect_with(mask=10, line=30)
        self.resize_client((1000, 1000))
        self.assert_page_rows((1000, 1000), FRAME, 10, 30, columns=(0, 200, 500, 800, 999))

    def test_a_frame_of_another_shape_is_marked_where_it_lies(self):
        self.control.ok("fault refuse-720p on")  # the device streams 640x480 instead
        self.connect_with(mask=10, line=30)
        self.resize_client((1000, 1000))
        self.assert_page_rows((1000, 1000), (640, 480), 10, 30,
                              columns=(0, 200, 500, 800, 999))

    def test_the_reading_aids_follow_the_device_when_it_reports_their_changes(self):
        self.connect_with(mask=255, line=255)
        self.assert_rows(720, masks=None, line=None)
        self.control.ok("events on")
        waited = []
        self.control.ok("set hue 30")
        waited.append(self.wait_rows(720, None, (322, 348), "the line the device reported"))
        self.control.ok("set saturation 10")
        waited.append(self.wait_rows(720, (132, 587), (322, 348), "the masks as well"))
        self.control.ok("set hue 20")
        waited.append(self.wait_rows(720, (132, 587), (214, 241), "the line moved"))
        self.control.ok("set hue 255")
        waited.append(self.wait_rows(720, (132, 587), None, "the line gone"))
        self.control.ok("set saturation 255")
        waited.append(self.wait_rows(720, None, None, "nothing left"))
        print("\nreading aids on the screen after the device's report: %s ms "
              "(screenshots included)" % ", ".join("%.0f" % (w * 1000) for w in waited))
        self.assertEqual(self.control.ok("writes hue"), "0")
        self.assertEqual(self.control.ok("writes saturation"), "0")

    def test_a_fast_unplug_and_plug_takes_only_what_the_new_connection_read(self):
        self.connect_with(mask=10, line=30)
        self.assert_rows(720, masks=(132, 587), line=(322, 348))
        reads = int(self.control.ok("reads hue"))
        # Back before the viewer has handled the removal: it finds the magnifier still there.
        self.assertEqual(self.control.pipelined(
            ["unplug", "set saturation 255", "set hue 255", "plug"]), ["ok"] * 4)
        harness.wait_for(lambda: int(self.control.ok("reads hue")) > reads, LIVE_DEADLINE,
                         "the status read of the new connection")
        harness.wait_for(lambda: self.session.screenshot().pixel(
            self.left + 640, self.top + harness.PICTURE_TOP + 719) != harness.LOST_FIELD,
            LIVE_DEADLINE, "the live picture")
        time.sleep(0.5)
        self.assert_rows(720, masks=None, line=None)

    def test_the_line_never_crosses_a_notice_even_after_a_move(self):
        self.connect_with(mask=255, line=30)
        self.control.ok("fault vanish on")  # the stream dies; the magnifier stays attached
        self.addCleanup(self.control.request, "fault vanish off")

        def notice_shown():
            kinds = self.row_kinds(720)
            return "line" not in kinds and kinds.count("mask") > 600

        harness.wait_for(notice_shown, LIVE_DEADLINE, "the no-picture notice over the line")
        for x, y in ((100, 80), (300, 150)):
            self.session._run(["xdotool", "windowmove", "--sync", str(self.wid), str(x),
                               str(y)])
            harness.wait_for(lambda: self.session.client_geometry(self.wid)[:2] != (
                self.left, self.top), LIVE_DEADLINE, "the window to move")
            self.left, self.top, _, _ = self.session.client_geometry(self.wid)
            time.sleep(0.5)
            kinds = self.row_kinds(720)
            crossed = [row for row, kind in enumerate(kinds) if kind == "line"]
            self.assertEqual(crossed, [], "rows where the line crosses the notice")
            self.assertGreater(kinds.count("mask"), 600)


class ReadingOverlayOnA54Screen(OverlayRows, harness.SimulatedTestCase):
    """On a 5:4 screen the full-screen and maximised picture areas are taller than the frame."""

    SCREEN = (1280, 1024)

    def setUp(self):
        self.session = harness.open_session(self, harness.SimulatedSession,
                                            screen="%dx%dx24" % self.SCREEN)
        self.start_viewer_session(plugged=False)
        self.connect_with(mask=10, line=30)

    def test_full_screen_marks_the_rows_of_the_frame(self):
        self.session.key(self.wid, "F11")
        harness.wait_for(lambda: self.session.client_geometry(self.wid) == (0, 0) + self.SCREEN,
                         LIVE_DEADLINE, "full screen")
        self.left, self.top, _, _ = self.session.client_geometry(self.wid)
        time.sleep(0.5)
        self.assert_page_rows(self.SCREEN, FRAME, 10, 30)

    def test_a_maximised_window_marks_the_rows_of_the_frame(self):
        self.session.maximise(self.wid)
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2] == self.SCREEN[0],
                         LIVE_DEADLINE, "the maximised window")
        time.sleep(0.5)
        self.left, self.top, width, height = self.session.client_geometry(self.wid)
        self.assert_page_rows((width, height), FRAME, 10, 30)


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
