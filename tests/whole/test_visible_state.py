"""Every state visible, large and in high contrast, read back from the screen's pixels as the
WCAG contrast ratio: the colour mode named on its button, the device's buttons shown disabled
without a device, the pressed look, the texts on the strip, the Help menu and the boxes."""

import difflib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
DEADLINE = 10.0
WHITE = (255, 255, 255)
FOCUS_DARK = (0, 60, 180)
SIDE = 60
# Picture rows of the Magnification button's factor, and the palm of the hand pictures, in
# picture coordinates: the letter is drawn on the palm.
FACTOR_ROWS = (30, 57)
PALMS = {harness.HAND_L: (16, 25, 18, 27), harness.HAND_R: (26, 25, 18, 27)}
LEAST_LABEL_CAPITAL_ROWS = 14  # the Color button's name of its mode
# 16 points at 96 dpi are 21.3 pixels: capitals 15.5 rows high, a line with ascenders and
# descenders about 19.
LEAST_CAPITAL_ROWS = 15
LEAST_LINE_ROWS = 18
MODES = ["natural", "black on white", "white on black", "yellow on black", "black on yellow"]


def read_text(shot, region, negate=False):
    """What tesseract reads in a region of the screen, lower case, words joined by spaces."""
    x, y, w, h = region
    data = b"".join(shot.data[((y + r) * shot.width + x) * 3:((y + r) * shot.width + x + w) * 3]
                    for r in range(h))
    with tempfile.TemporaryDirectory(prefix="tavelin-ocr-") as directory:
        path = os.path.join(directory, "text.png")
        subprocess.run(["/usr/bin/convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgb:-"] +
                       (["-negate"] if negate else []) + ["-scale", "400%", path],
                       input=data, check=True, timeout=60)
        out = subprocess.run(["tesseract", path, "-", "--psm", "6"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True, timeout=60).stdout
    words = re.findall(r"[a-z0-9+]+", out.decode("utf-8", "replace").lower())
    return " ".join(words)


def closest_mode(text):
    """The colour mode whose name the text is most like, when it is like one at all; OCR of
    a small bold label may misread a letter or two."""
    likeness = {mode: difflib.SequenceMatcher(None, text, mode).ratio() for mode in MODES}
    best = max(likeness, key=likeness.get)
    return best if likeness[best] >= 0.6 else None


def least_contrast(shot, region, against):
    """The lowest contrast of any pixel of the region against a colour."""
    x, y, w, h = region
    return min(harness.contrast_ratio(c, against) for c in shot.region_colours(x, y, w, h))


def commonest(shot, region, besides=()):
    """The colour most pixels of the region have, those in `besides` not counted."""
    x, y, w, h = region
    counts = {}
    for row in range(y, y + h):
        for col in range(x, x + w):
            c = shot.pixel(col, row)
            if c not in besides:
                counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get)


class VisibleState(harness.SimulatedTestCase):
    def start(self, plugged=True, before_plug=()):
        self.start_with_device(plugged, before_plug, LIVE_DEADLINE)
        if plugged:
            time.sleep(0.5)  # the strip's pictures of the device's state are drawn

    def picture(self, command):
        """(x, y) on the screen of the button's 60x60 picture."""
        x, y = self.buttons.picture_origin(command, SIDE)
        return self.left + x, self.top + y

    def in_picture(self, command, region):
        px, py = self.picture(command)
        x, y, w, h = region
        return px + x, py + y, w, h

    def assert_factor_and_letter_readable(self, shot, what):
        factor = self.in_picture(harness.MAGNIFICATION, (6, FACTOR_ROWS[0], 48,
                                                         FACTOR_ROWS[1] - FACTOR_ROWS[0]))
        dark, light = harness.darkest_and_lightest(shot.region_colours(*factor))
        with self.subTest(what, text="the factor"):
            self.assertGreaterEqual(harness.contrast_ratio(dark, light), 4.5)
        palm = self.in_picture(harness.ROTATE_IMAGE, PALMS[harness.HAND_L])
        dark, light = harness.darkest_and_lightest(shot.region_colours(*palm))
        ratio = harness.contrast_ratio(dark, light)
        rows = harness.ink_rows(shot, palm, light)
        print("\n%s: the factor %.1f:1; the hand letter %.1f:1 and %d rows high" %
              (what, harness.contrast_ratio(*harness.darkest_and_lightest(
                  shot.region_colours(*factor))), ratio, len(rows)))
        with self.subTest(what, text="the hand letter's contrast"):
            self.assertGreaterEqual(ratio, 4.5)
        with self.subTest(what, text="the hand letter's height"):
            self.assertGreaterEqual(len(rows), 24)

    def label_band(self, shot):
        """(x, y, width, height) on the screen of the black band that names the colour mode
        across the Color button, inside its focus frame."""
        bx, _, bw, _ = self.buttons.body(harness.COLOR_IMAGE)
        x = self.left + bx + 5
        _, py = self.picture(harness.COLOR_IMAGE)
        rows = [r for r in range(py, py + SIDE) if shot.pixel(x + 1, r) == (0, 0, 0)]
        self.assertTrue(rows, "no band on the Color button")
        return x, rows[0], bw - 10, rows[-1] - rows[0] + 1

    def test_the_colour_mode_is_named_on_its_button_in_high_contrast(self):
        self.start()
        for press in range(len(MODES) + 1):
            mode = press % len(MODES)
            if press:
                self.session.key(self.wid, "c")
                harness.wait_for(lambda: int(self.control.ok("get brightness")) == mode,
                                 DEADLINE, "colour mode %d" % mode)
            band = self.label_band(self.session.screenshot())
            expected = MODES[mode]
            read = []
            try:
                harness.wait_for(lambda: read.append(read_text(self.session.screenshot(), band,
                                                               negate=True)) or
                                 closest_mode(read[-1]) == expected, DEADLINE, "%r" % expected)
            except harness.HarnessError:
                self.fail("%r on the Color button, read %r" % (expected, read[-1:]))
            shot = self.session.screenshot()
            dark, light = harness.darkest_and_lightest(shot.region_colours(*band))
            self.assertGreaterEqual(harness.contrast_ratio(dark, light), 4.5, expected)
            if expected == "natural":  # one line: its capitals and ascenders, no descender
                tallest = max(harness.runs(harness.ink_rows(shot, band, (0, 0, 0))))
                print("\nthe colour mode's name: %d rows high" % tallest)
                self.assertGreaterEqual(tallest, LEAST_LABEL_CAPITAL_ROWS)

    def test_without_a_device_the_buttons_look_disabled_until_it_comes(self):
        self.start(plugged=False)
        with tempfile.TemporaryDirectory(prefix="tavelin-pictures-") as directory:
            pictures = harness.ButtonPictures(directory)

            def shown():
                shot = self.session.screenshot()
                return (pictures.zoom_step(shot, self.buttons, self.left, self.top)[1],
                        pictures.shown(shot, self.buttons, self.left, self.top,
                                       harness.ROTATE_IMAGE, (harness.HAND_L, harness.HAND_R))[1],
                        pictures.shown(shot, self.buttons, self.left, self.top, harness.HELP,
                                       (harness.HELP_PICTURE,))[1])

            harness.wait_for(lambda: shown() == (True, True, False), DEADLINE,
                             "Magnification and Rotate disabled, Help not")
            shot = self.session.screenshot()
            band = self.in_picture(harness.COLOR_IMAGE, (0, SIDE - 12, SIDE, 12))
            dark, light = harness.darkest_and_lightest(shot.region_colours(*band))
            self.assertGreaterEqual(harness.contrast_ratio(dark, light), 4.5,
                                    "the colour's name greyed but readable")
            # Greyed, each picture's field still stands out from the white strip.
            for command in (harness.MAGNIFICATION, harness.ROTATE_IMAGE, harness.READ_ALOUD):
                field = commonest(shot, self.in_picture(command, (4, 4, SIDE - 8, SIDE - 8)))
                print("\ngreyed button %d: its field %s at %.1f:1 against the strip" %
                      (command, field, harness.contrast_ratio(field, WHITE)))
                with self.subTest("greyed field", command=command):
                    self.assertEqual(len(set(field)), 1, "grey")
                    self.assertGreaterEqual(harness.contrast_ratio(field, WHITE), 3.0)
            for key in ("m", "c", "r"):
                self.session.key(self.wid, key)
            self.control.ok("plug")
            harness.wait_for(lambda: shown() == (False, False, False), LIVE_DEADLINE,
                             "the buttons enabled with the device")
            self.control.ok("unplug")
            harness.wait_for(lambda: shown() == (True, True, False), DEADLINE,
                             "the buttons disabled when it goes")
        for name in ("zoom", "brightness", "backlight"):
            self.assertEqual(int(self.control.ok("writes " + name)), 0, name)

    def test_a_held_button_shows_its_pressed_look_at_3_to_1_or_more(self):
        self.start()
        x, y, w, h = self.buttons.body(harness.ROTATE_IMAGE)
        margin = (self.left + x, self.top + y + 5, 4, h - 10)  # left of the picture
        self.assertEqual(self.session.screenshot().region_colours(*margin), {WHITE})
        # Rotate: its click restarts the stream, and no zoom picture is changed meanwhile.
        cx, cy = self.buttons.centre(harness.ROTATE_IMAGE)
        harness.press_and_hold(self.session, self.left + cx, self.top + cy)
        try:
            least = harness.wait_for(lambda: (lambda c: c if c >= 3.0 else None)(
                least_contrast(self.session.screenshot(), margin, WHITE)), DEADLINE,
                "the pressed look")
        finally:
            harness.release_button(self.session)
        print("\npressed look against the strip: %.1f:1" % least)

    def test_the_strips_texts_read_at_4_5_to_1_locked_or_not(self):
        self.start()
        self.assert_factor_and_letter_readable(self.session.screenshot(), "controlled model")
        self.control.close()
        self.viewer.process.terminate()
        self.viewer.wait(DEADLINE)
        self.start(before_plug=["set gamma 5"])
        self.assert_factor_and_letter_readable(self.session.screenshot(), "locked model")

    def test_the_focus_frame_stands_out_from_all_beside_it(self):
        # Live: the frame's foot lies on the picture's edge under the strip.
        self.start()
        self.session.key(self.wid, "Tab")  # the focus frame shows once the keyboard is used
        time.sleep(0.5)
        shot = self.session.screenshot()
        focused = [c for c in (harness.MAGNIFICATION, harness.COLOR_IMAGE, harness.ROTATE_IMAGE,
                               harness.READ_ALOUD, harness.HELP)
                   if shot.pixel(self.left + self.buttons.rect(c)[0] + 1,
                                 self.top + self.buttons.rect(c)[3] // 2) == FOCUS_DARK]
        self.assertEqual(len(focused), 1, "one button framed")
        x, y, w, h = self.buttons.rect(focused[0])
        x, y = self.left + x, self.top + y
        # Across each side's middle, from outside in: a neighbour, the dark ring, the light
        # ring, the neighbour inside.
        sides = {"left": [(x - 1 + i, y + h // 2) for i in range(7)],
                 "right": [(x + w - i, y + h // 2) for i in range(7)],
                 "bottom": [(x + w // 2, y + h - i) for i in range(7)]}
        for side, points in sides.items():
            colours = [shot.pixel(*p) for p in points]
            outside, dark, light, inside = colours[0], colours[2], colours[5], colours[6]
            ratios = [harness.contrast_ratio(dark, light)] + [
                max(harness.contrast_ratio(dark, n), harness.contrast_ratio(light, n))
                for n in (outside, inside)]
            print("\nfocus frame, %s: rings %.1f:1, outside %.1f:1, inside %.1f:1" %
                  ((side,) + tuple(ratios)))
            with self.subTest(side):
                self.assertEqual(dark, FOCUS_DARK)
                self.assertGreaterEqual(min(ratios), 3.0, colours)

    def test_the_help_menu_is_large_with_its_keys_and_a_large_arrow(self):
        self.start(plugged=False)
        ax, ay, aw, ah = self.buttons.arrows[harness.HELP]
        shot = self.session.screenshot()
        widest = max(max(harness.runs([col for col in range(ax, ax + aw)
                                       if harness.contrast_ratio(
                                           shot.pixel(self.left + col, self.top + row),
                                           WHITE) >= 4.5]) or [0])
                     for row in range(ay + 20, ay + ah - 20))
        print("\nthe Help menu's arrow: %d pixels wide" % widest)
        with self.subTest("the arrow's width"):
            self.assertGreaterEqual(widest, 16)
        harness.open_help_menu(self.session, self.buttons, self.left, self.top)
        time.sleep(0.5)  # it opens with the first item highlighted
        shot = self.session.screenshot()
        hx, _, _, hh = self.buttons.rect(harness.HELP)
        menu = (self.left + hx, self.top + hh, 300, 70)
        highlight = commonest(shot, (menu[0] + 4, menu[1] + 4, 20, 14))
        # The picture area's field shows around a small menu.
        background = commonest(shot, menu, besides=(highlight, harness.LOST_FIELD))
        colours = shot.region_colours(*menu) - {harness.LOST_FIELD}
        lightest = harness.darkest_and_lightest(colours)[1]
        darkest = harness.darkest_and_lightest(colours)[0]
        print("the Help menu: highlighted item %.1f:1, other items %.1f:1" %
              (harness.contrast_ratio(highlight, lightest),
               harness.contrast_ratio(darkest, background)))
        with self.subTest("the highlighted item"):
            self.assertGreaterEqual(harness.contrast_ratio(highlight, lightest), 7.0)
        with self.subTest("the other items"):
            self.assertGreaterEqual(harness.contrast_ratio(darkest, background), 7.0)
        # The second item, not highlighted: "Manual" and its key, capitals 16 points high.
        item_rows = [r for r in harness.ink_rows(shot, menu, background, 7.0)
                     if shot.pixel(menu[0] + 4, r) == background]
        with self.subTest("the items' size"):
            self.assertGreaterEqual(max(harness.runs(item_rows) or [0]), LEAST_CAPITAL_ROWS)
        text = read_text(shot, menu)
        with self.subTest("the keys beside the items", read=text):
            self.assertIn("manual shift+f1", text)
            self.assertIn("about tavelin f", text)
        self.session.press("Escape")

    def assert_large_print(self, title, what):
        box = self.session.find_window(title)
        x, y, w, h = self.session.client_geometry(box)
        shot = self.session.screenshot()
        text = (x, y, w * 3 // 5, h - 45)  # above and left of the buttons
        background = commonest(shot, text)
        darkest = harness.darkest_and_lightest(shot.region_colours(*text))[0]
        lines = harness.runs(harness.ink_rows(shot, text, background, 3.0))
        ratio = harness.contrast_ratio(darkest, background)
        print("\n%s: text %.1f:1, lines %s rows high" % (what, ratio, lines))
        self.assertGreaterEqual(ratio, 7.0, what)
        self.assertGreaterEqual(max(lines), LEAST_LINE_ROWS, what)
        return box

    def test_the_about_and_exit_boxes_are_in_large_print(self):
        self.start(plugged=False)
        self.session.key(self.wid, "F1")
        about = self.assert_large_print("About", "the About message")
        self.session.key(about, "Return")
        harness.wait_for(lambda: not self.session.window_ids("About"), DEADLINE, "About closed")
        self.session.close_window(self.wid)
        question = self.assert_large_print(harness.EXIT_TITLE, "the close question")
        self.session.key(question, "Escape")


if __name__ == "__main__":
    harness.require_tools()
    if shutil.which("tesseract") is None:
        print("skipped: tesseract is missing")
        raise SystemExit(77)
    unittest.main()
