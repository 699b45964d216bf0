"""The reading view as a screen reader and a user meet it on a real X screen: a read-only
text named "Recognised text" whose whole text can be read through AT-SPI, in large print in
the chosen colours, the keys changing them and Escape closing it."""

import os
import unittest

import harness
from test_accessibility import AccessibilityBus, require_atspi, tree

DEADLINE = 60.0  # the accessibility bus starts slowly on a loaded machine
TITLE = "Reading view"
TEXT = ("Take one tablet twice a day with water.\n"
        "Do not take more than 4 tablets in 24 hours.\n"
        "Zur Einnahme: 3\u00d7 t\u00e4glich 1,5 mg.")


def window_path():
    path = os.environ.get("TAVELIN_READING_VIEW_WINDOW")
    if not path or not os.access(path, os.X_OK):
        raise harness.HarnessError("TAVELIN_READING_VIEW_WINDOW names no program: %r" % path)
    return path


class ReadingView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = AccessibilityBus()

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()

    def setUp(self):
        self.session = harness.open_session(self)
        page = os.path.join(self.session.root, "page.txt")
        with open(page, "w", encoding="utf-8") as out:
            out.write(TEXT)
        self.program = self.session.start_program(
            "reading view", [window_path(), page, "1"],
            env=self.session.env({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                  "DBUS_SESSION_BUS_ADDRESS": self.bus.address}),
            stdout_name="view.out", stderr_name="view.err")
        self.wid = self.session.find_window(TITLE, DEADLINE)
        self.left, self.top, self.width, self.height = self.session.client_geometry(self.wid)

    def application(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == os.path.basename(window_path()):
                return app
        return None

    def text_node(self):
        """The accessible object named "Recognised text", once it is on the bus."""
        def find():
            app = self.application()
            if app is None:
                return None
            stack = [app]
            while stack:
                node = stack.pop()
                if node.name == "Recognised text":
                    return node
                stack += [node.getChildAtIndex(i) for i in range(node.childCount)
                          if node.getChildAtIndex(i) is not None]
            return None
        return harness.wait_for(find, DEADLINE, "the recognised text on the AT-SPI bus")

    def test_a_screen_reader_finds_a_read_only_text_and_reads_all_of_it(self):
        import pyatspi
        node = self.text_node()
        self.assertEqual(node.getRoleName(), "text")
        states = {pyatspi.stateToString(s) for s in node.getState().getStates()}
        self.assertTrue({"focused", "showing", "multi line", "read only"} <= states, states)
        self.assertNotIn("editable", states)
        text = node.queryText()
        whole = text.getText(0, text.characterCount).replace("\u2029", "\n")
        self.assertEqual(whole, TEXT)
        # A document holds it, and nothing else.
        document = node.parent
        self.assertEqual(document.getRoleName(), "document frame")
        self.assertEqual([(role, name) for depth, role, name, _, _ in tree(document)
                          if depth == 1], [("text", "Recognised text")])

    def field_colour(self):
        """The colour most of the view shows: its page."""
        shot = self.session.screenshot()
        counts = {}
        for y in range(self.top + 4, self.top + self.height - 4, 7):
            for x in range(self.left + 4, self.left + self.width - 30, 7):
                colour = shot.pixel(x, y)
                counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get), counts

    def test_the_colours_change_with_ctrl_k_and_escape_closes(self):
        harness.wait_for(lambda: self.field_colour()[0] == (255, 255, 255), DEADLINE,
                         "black on white first")
        # The marked sentence shows in its own colour, on the screen.
        _, counts = self.field_colour()
        self.assertGreater(counts.get((0, 0, 160), 0), 20, "the marked sentence")
        self.session.key(self.wid, "ctrl+k")
        harness.wait_for(lambda: self.field_colour()[0] == (0, 0, 0), DEADLINE,
                         "white on black after Ctrl+K")
        _, counts = self.field_colour()
        self.assertGreater(counts.get((255, 255, 0), 0), 20, "the mark is yellow there")
        self.session.key(self.wid, "Escape")
        harness.wait_for(lambda: self.program.poll() is not None, DEADLINE, "the view to close")
        self.assertEqual(self.program.returncode, 0)


if __name__ == "__main__":
    harness.require_tools()
    require_atspi()
    unittest.main()
