"""A second start brings the running window back to normal and in front, then ends."""

import time
import unittest

import harness

MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
HIDDEN = "_NET_WM_STATE_HIDDEN"
# The window-state trace lines are a debug category: switched on, printed bare.
TRACE_ENV = {"QT_LOGGING_RULES": "tavelin.window.debug=true", "QT_MESSAGE_PATTERN": "%{message}"}


class SecondStart(unittest.TestCase):
    def setUp(self):
        self.session = harness.open_session(self)

    def start_first(self, exclude=()):
        self.viewer = self.session.start_viewer(env=TRACE_ENV)
        self.wid = self.session.find_window(harness.MAIN_TITLE, exclude=exclude)

    def start_second_and_check(self, exclude=()):
        """The second process ends with 0 within 2 s, never showing a window of its own."""
        second = self.session.start_viewer()
        started = time.monotonic()
        while second.running() and time.monotonic() - started < 2.0:
            ids = [w for w in self.session.window_ids(harness.MAIN_TITLE) if w not in exclude]
            self.assertEqual(ids, [self.wid], "the second start showed a window")
            time.sleep(0.02)
        self.assertFalse(second.running(), "the second start still runs after 2 s")
        self.assertEqual(second.wait(), 0, second.stderr())
        self.assertTrue(self.viewer.running())

    def trace(self):
        """The trace lines the first viewer logged so far."""
        return [line for line in self.viewer.stderr().splitlines()
                if line.startswith(("--maximize", "---restore"))]

    def assert_normal_in_front(self):
        session, wid = self.session, self.wid
        harness.wait_for(lambda: not (session.window_state(wid) & (MAXIMISED | {HIDDEN})),
                         what="the window to be normal again")
        harness.wait_for(lambda: session.client_geometry(wid)[2:] == (1280, 790),
                         what="the normal size")
        harness.wait_for(lambda: session.active_window() == wid, what="the window to be active")
        harness.wait_for(lambda: session.input_focus() == wid, what="the keyboard focus")

    def test_restores_a_maximised_window(self):
        self.start_first()
        self.session.maximise(self.wid)
        harness.wait_for(lambda: MAXIMISED <= self.session.window_state(self.wid),
                         what="the window to be maximised")
        harness.wait_for(lambda: self.trace() == ["--maximize----1"],
                         what="the maximise trace line")
        self.start_second_and_check()
        self.assert_normal_in_front()
        harness.wait_for(lambda: self.trace() == ["--maximize----1", "---restore---0"],
                         what="the restore trace line")

    def test_restores_a_minimised_window(self):
        self.start_first()
        self.session.minimise(self.wid)
        harness.wait_for(lambda: HIDDEN in self.session.window_state(self.wid),
                         what="the window to be minimised")
        self.start_second_and_check()
        self.assert_normal_in_front()

    def test_window_of_another_program_with_the_same_title_does_not_block(self):
        self.session.start_program("xmessage", ["xmessage", "-title", harness.MAIN_TITLE,
                                                "not the viewer"])
        foreign = self.session.find_window(harness.MAIN_TITLE)
        self.start_first(exclude={foreign})
        self.assertTrue(self.viewer.running())
        # The foreign window takes the focus; the second start must give it back.
        self.session.key(foreign, "shift")
        harness.wait_for(lambda: self.session.active_window() == foreign,
                         what="the foreign window to take the focus")
        self.start_second_and_check(exclude={foreign})
        self.assert_normal_in_front()


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
