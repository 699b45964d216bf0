"""A picture under the simulated camera: the control channel's page command seen on screen."""

import os
import struct
import tempfile
import unittest
import zlib

import harness

LIVE_DEADLINE = 30.0


def write_png(path, width, height, colour_at):
    """An RGB PNG whose pixel (x, y) is colour_at(x, y)."""
    rows = b"".join(b"\0" + b"".join(bytes(colour_at(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def red(pixel):
    r, g, b = pixel
    return r > 180 and g < 80 and b < 80


def blue(pixel):
    r, g, b = pixel
    return b > 180 and r < 80 and g < 80


class PageUnderTheCamera(harness.SimulatedTestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tavelin-page-")
        self.addCleanup(self.folder.cleanup)
        # Left half red, right half blue, a white band across the middle rows.
        self.page = os.path.join(self.folder.name, "two halves.png")
        write_png(self.page, 160, 90, lambda x, y: (255, 255, 255) if 43 <= y < 47 else
                  ((230, 20, 20) if x < 80 else (20, 20, 230)))
        self.start_with_device(before_plug=("set zoom 0",), live_timeout=LIVE_DEADLINE)

    def at(self, shot, x, y):
        return shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + y)

    def shows_halves(self):
        shot = self.session.screenshot()
        return (all(red(self.at(shot, x, y)) for x in (40, 320, 600) for y in (100, 600)) and
                all(blue(self.at(shot, x, y)) for x in (680, 960, 1240) for y in (100, 600)))

    def test_the_picture_fills_the_frame_and_the_built_in_page_comes_back(self):
        self.control.ok("page " + self.page)
        harness.wait_for(self.shows_halves, LIVE_DEADLINE, "the picture's two halves")
        shot = self.session.screenshot()
        # The middle band, magnified 8 times to the frame's width, on the middle rows.
        self.assertTrue(all(c > 200 for c in self.at(shot, 320, 360)), self.at(shot, 320, 360))
        self.assertTrue(red(self.at(shot, 320, 330)))
        # The frame stamp is still drawn over the picture.
        self.assertIsNotNone(harness.frame_stamp(shot, self.left, self.top))

        # The other hand turns it: blue on the left.
        self.control.ok("set backlight 1")
        harness.wait_for(lambda: blue(self.at(self.session.screenshot(), 320, 600)),
                         LIVE_DEADLINE, "the turned picture")
        self.control.ok("set backlight 0")
        harness.wait_for(self.shows_halves, LIVE_DEADLINE, "the picture the right way up")

        # A file that is no picture is refused, and the picture stays.
        bad = os.path.join(self.folder.name, "notes.png")
        with open(bad, "w") as f:
            f.write("not a picture\n")
        for path in (bad, os.path.join(self.folder.name, "missing.jpg")):
            answer = self.control.request("page " + path)
            self.assertTrue(answer.startswith("error "), answer)
        self.assertTrue(self.shows_halves())

        self.control.ok("page")
        harness.wait_for(lambda: not self.shows_halves() and not any(
            red(self.at(self.session.screenshot(), x, 600)) for x in (40, 320, 600)),
            LIVE_DEADLINE, "the built-in page again")


if __name__ == "__main__":
    unittest.main()
