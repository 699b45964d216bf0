"""Help, Manual: the built manual is opened by the desktop's viewer (a stand-in here), never
through a shell; without it the user is told so."""

import os
import shutil
import subprocess
import time
import unittest

import harness

DEADLINE = 20.0
MANUAL_NAME = harness.MANUAL_NAME
# Rows of the tallest line of text in a large-print box, at the least: 20 points at 96 dpi
# take about 27 rows from ascender to descender, the 14 points of other boxes about 19.
LARGE_PRINT_ROWS = 24


class OpenerWithoutViewer(harness.DocumentOpener):
    """An `xdg-open` that finds no program for the file, as xdg-utils answers then."""

    SCRIPT = """#!/bin/sh
for argument in "$@"; do printf '%s\\n' "$argument"; done > "$0.called"
echo "xdg-open: no method available for opening '$1'" >&2
exit 3
"""


def text_bands(shot, left, top, width, height):
    """Heights of the bands of rows that hold dark (text) pixels, top to bottom."""
    bands, run = [], 0
    for y in range(top, top + height):
        dark = any(sum(shot.pixel(x, y)) < 240 for x in range(left + 8, left + width - 8, 2))
        if dark:
            run += 1
        elif run:
            bands.append(run)
            run = 0
    if run:
        bands.append(run)
    return bands


class Manual(harness.SimulatedTestCase):
    def setUp(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        self.opener = harness.DocumentOpener(self.session.root)
        self.env = self.opener.env

    def start(self, binary=None):
        self.start_viewer_session(plugged=False, env=self.env, binary=binary)

    def opened(self):
        return self.opener.called()

    def test_the_built_manual_has_its_pages(self):
        manual = os.path.join(os.path.dirname(harness.viewer_path()), MANUAL_NAME)
        info = subprocess.run(["pdfinfo", manual], check=True, stdout=subprocess.PIPE,
                              timeout=60).stdout.decode()
        fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
        self.assertEqual(fields["Title"].strip(), "Tavelin user manual")
        self.assertGreaterEqual(int(fields["Pages"]), 4)
        text = subprocess.run(["pdftotext", manual, "-"], check=True, stdout=subprocess.PIPE,
                              timeout=60).stdout.decode()
        # Written letter by letter: a ligature glyph ("\ufb01" for "fi") reads badly aloud.
        ligatures = sorted({c for c in text if "\ufb00" <= c <= "\ufb06"})
        self.assertEqual(ligatures, [])
        text = " ".join(text.split())
        for heading in ("The five buttons", "Using the keyboard", "The reading mask and the "
                        "reading line", "When there is no picture", "Your settings"):
            self.assertIn(heading, text)

    def test_shift_f1_and_the_help_menu_open_the_manual_beside_the_executable(self):
        self.start()
        manual = os.path.realpath(os.path.join(os.path.dirname(harness.viewer_path()),
                                               MANUAL_NAME))
        expected = ["file://" + manual.replace(" ", "%20")]
        self.session.key(self.wid, "shift+F1")
        harness.wait_for(self.opened, DEADLINE, "the document opener to be called")
        self.assertEqual(self.opened(), expected)
        self.opener.forget()
        # The Help arrow, which opens on the first item, then "Manual" (the second).
        left, top, _, _ = self.session.client_geometry(self.wid)
        harness.open_help_menu(self.session, self.buttons, left, top)
        for key in ("Down", "Return"):
            self.session.press(key)
        harness.wait_for(self.opened, DEADLINE, "the opener, from the Help menu")
        self.assertEqual(self.opened(), expected)

    def test_without_the_manual_the_user_is_told_and_nothing_opens(self):
        # The same viewer alone in a folder of its own: no manual beside it.
        alone = os.path.join(self.session.root, "alone")
        os.mkdir(alone)
        binary = os.path.join(alone, "tavelin")
        shutil.copy2(harness.viewer_path(), binary)
        self.start(binary=binary)
        self.session.key(self.wid, "shift+F1")
        box = self.session.find_window("tavelin", DEADLINE)
        self.session.key(box, "Return")
        harness.wait_for(lambda: not self.session.window_ids("tavelin"), DEADLINE,
                         "the message to close")
        self.assertIsNone(self.opened())


    def assert_told_what_to_install(self):
        self.session.key(self.wid, "shift+F1")
        box = self.session.find_window("tavelin", DEADLINE)
        left, top, width, height = self.session.client_geometry(box)
        time.sleep(0.3)
        text = harness.screen_text(self.session, left, top, width, height)
        print("\nthe box says: %s" % text)
        for words in ("no program for PDF files", "Install a PDF viewer", "evince"):
            self.assertIn(words, text)
        bands = text_bands(self.session.screenshot(), left, top, width, height)
        print("rows of its lines of text: %s" % bands)
        self.assertGreaterEqual(max(bands), LARGE_PRINT_ROWS, "not large print")
        self.session.key(box, "Return")
        harness.wait_for(lambda: not self.session.window_ids("tavelin"), DEADLINE,
                         "the message to close")

    def test_without_a_pdf_viewer_the_user_is_told_what_to_install(self):
        self.opener = OpenerWithoutViewer(self.session.root)
        self.env = self.opener.env
        self.start()
        self.assert_told_what_to_install()
        self.assertEqual(len(self.opened()), 1)  # asked once, with the manual
        # Asked again, told again: nothing was left behind by the first answer.
        self.opener.forget()
        self.assert_told_what_to_install()

    def test_without_any_opener_the_user_is_told_what_to_install(self):
        empty = os.path.join(self.session.root, "empty")
        os.mkdir(empty)
        self.env = {"PATH": empty}
        self.start()
        self.assert_told_what_to_install()

if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
