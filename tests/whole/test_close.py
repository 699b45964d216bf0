"""The close question: Cancel keeps the viewer running, OK ends it with status 0."""

import unittest

import harness


class CloseQuestion(unittest.TestCase):
    def setUp(self):
        self.session = harness.open_session(self)
        self.viewer = self.session.start_viewer()
        self.wid = self.session.find_window(harness.MAIN_TITLE)

    def answer(self, key):
        box = self.session.find_window(harness.EXIT_TITLE)
        self.session.key(box, key)
        harness.wait_for(lambda: not self.session.window_ids(harness.EXIT_TITLE),
                         what="the close question to go away")

    def test_close_request_then_cancel_keeps_running_then_ok_ends(self):
        self.session.close_window(self.wid)
        self.answer("Escape")  # Escape on the question is Cancel
        self.assertTrue(self.viewer.running())
        self.assertEqual(self.session.window_ids(harness.MAIN_TITLE), [self.wid])
        self.session.close_window(self.wid)
        self.answer("Return")  # OK is the question's default button
        self.assertEqual(self.viewer.wait(), 0, self.viewer.stderr())

    def test_escape_in_the_window_asks_the_same_question(self):
        self.session.key(self.wid, "Escape")
        self.answer("Escape")
        self.assertTrue(self.viewer.running())
        self.session.key(self.wid, "Escape")
        self.answer("Return")
        self.assertEqual(self.viewer.wait(), 0, self.viewer.stderr())


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
