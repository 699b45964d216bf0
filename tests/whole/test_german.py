"""With LANG=de_DE.UTF-8 the viewer speaks German: read back from the screen by OCR, the
lost-connection picture, the close question with Qt's own buttons, the Help menu and the
window title. The English test run makes the screenshot the metainfo shows."""

import os
import subprocess
import unittest

import harness

GERMAN = {"LANG": "de_DE.UTF-8"}
GERMAN_TITLE = "Tavelin-Anwendung"


def ocr(session, directory, name, left, top, width, height, scale=300):
    """The German words in a region of the screen, kept as NAME.png in the directory."""
    return harness.screen_text(session, left, top, width, height, language="deu", scale=scale,
                               keep=os.path.join(directory, name + ".png"))


def save_screenshot(session, name):
    """The whole screen as a PNG in TAVELIN_SCREENSHOT_DIR, when the build names one."""
    directory = os.environ.get("TAVELIN_SCREENSHOT_DIR")
    if not directory:
        return
    os.makedirs(directory, exist_ok=True)
    subprocess.run(["/usr/bin/import", "-window", "root", os.path.join(directory, name)],
                   env=session.env(), check=True, timeout=60)


class German(harness.SimulatedTestCase):
    def setUp(self):
        for tool in ("tesseract",):
            if subprocess.run(["which", tool], stdout=subprocess.DEVNULL).returncode != 0:
                self.skipTest("missing " + tool)

    def start(self, plugged):
        self.session = harness.open_session(self, harness.SimulatedSession)
        # The harness looks for the English title; find the German one first.
        viewer = self.session.start_viewer(
            "--simulate", *([] if plugged else ["--sim-unplugged"]), "--sim-control",
            self.session.control_path(), env=GERMAN)
        self.viewer = viewer
        self.wid = self.session.find_window(GERMAN_TITLE)
        self.control = harness.ControlClient(self.session.control_path())
        self.addCleanup(self.control.close)
        self.addCleanup(lambda: self.assertEqual(harness.sanitizer_reports(viewer.stderr()), []))
        self.left, self.top, _, _ = self.session.client_geometry(self.wid)

    def test_the_lost_picture_the_close_question_and_the_help_menu_are_german(self):
        self.start(plugged=False)
        session, left, top = self.session, self.left, self.top
        lost = ocr(session, session.root, "lost", left + 300, top + harness.PICTURE_TOP + 220,
                   980, 280, scale=100)
        for words in ("Keine Verbindung zum Gerät", "Bitte prüfen Sie das Gerät",
                      "und schließen Sie es an"):
            self.assertIn(words, lost)

        buttons = harness.ButtonPlaces.of(self.viewer)
        harness.open_help_menu(session, buttons, left, top)
        help_x, help_y, _, help_height = buttons.rect(harness.HELP)
        menu = ocr(session, session.root, "menu", left + help_x, top + help_y + help_height,
                   250, 80)
        self.assertIn("Handbuch", menu)
        session.press("Escape")

        session.key(self.wid, "Escape")
        box = session.find_window("Beenden")
        save_screenshot(session, "tavelin-close-question-de.png")
        x, y, width, height = session.client_geometry(box)
        question = ocr(session, session.root, "question", x, y, width, height)
        self.assertIn("Möchten Sie das Programm wirklich beenden?", question)
        self.assertIn("Abbrechen", question)  # Qt's own button, from Qt's translations
        session.key(box, "Return")
        self.assertEqual(self.viewer.wait(), 0, self.viewer.stderr())


class Screenshot(harness.SimulatedTestCase):
    """The metainfo's screenshot: the live picture under the four buttons, in English."""

    def test_the_live_window(self):
        self.start_viewer_session(plugged=True)
        harness.wait_for(lambda: harness.frame_stamp(self.session.screenshot(), self.left,
                                                     self.top), what="the live picture")
        out = os.environ.get("TAVELIN_SCREENSHOT_DIR")
        if not out:
            self.skipTest("TAVELIN_SCREENSHOT_DIR is not set")
        os.makedirs(out, exist_ok=True)
        x, y, width, height = self.session.client_geometry(self.wid)
        path = os.path.join(out, "tavelin-main.png")
        subprocess.run(["/usr/bin/import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (width, height, x, y), "+repage", path],
                       env=self.session.env(), check=True, timeout=60)
        self.assertEqual(subprocess.run(["identify", "-format", "%wx%h", path],
                                        stdout=subprocess.PIPE, check=True).stdout.decode(),
                         "1280x790")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
