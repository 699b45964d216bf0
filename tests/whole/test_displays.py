"""The harness keeps to the X displays the environment gives it (TAVELIN_DISPLAY_FIRST and
TAVELIN_DISPLAY_COUNT), so that two test runs on one machine never share a server."""

import os
import shutil
import subprocess
import tempfile
import unittest
from unittest import mock

import harness


class DisplayRange(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tavelin-displays-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.servers = []
        self.addCleanup(self.stop_servers)
        numbers = harness.display_range()
        if numbers is None:
            first = 3100 + os.getpid() % 400 * 20
            numbers = range(first, first + 20)
        self.numbers = numbers

    def stop_servers(self):
        for server in self.servers:
            server.terminate()
            server.wait(10)

    def start(self, first, count):
        with mock.patch.dict(os.environ, {"TAVELIN_DISPLAY_FIRST": str(first),
                                          "TAVELIN_DISPLAY_COUNT": str(count)}):
            server, display = harness.start_x_server("640x480x24",
                                                     os.path.join(self.root, "xvfb.log"))
        self.servers.append(server)
        return int(display[1:])

    def test_a_taken_display_is_passed_over_and_the_range_is_kept(self):
        first = self.start(self.numbers[0], len(self.numbers))
        self.assertIn(first, self.numbers)
        # From the taken one on: the next free one of the range, never one below it. The
        # look for a free display is blinded, as when another run takes one just after it:
        # the server that finds its display taken is passed over too.
        rest = range(first, self.numbers[-1] + 1)
        if len(rest) < 2:
            self.skipTest("the range has no room for a second server after :%d" % first)
        with mock.patch.object(harness, "_display_taken", return_value=False):
            second = self.start(first, len(rest))
        self.assertIn(second, rest)
        self.assertNotEqual(second, first)
        answer = subprocess.run(["xdpyinfo", "-display", ":%d" % second], timeout=60,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(answer.returncode, 0, answer.stdout.decode("utf-8", "replace"))
        # A range whose only display is taken is said to be full.
        for blind in (False, True):
            with mock.patch.object(harness, "_display_taken", return_value=False) \
                    if blind else mock.patch.dict(os.environ):
                with self.assertRaisesRegex(harness.HarnessError,
                                            r"no free X display in :%d\.\.:%d" % (first, first)):
                    self.start(first, 1)

    def test_a_session_takes_its_display_from_the_range(self):
        with mock.patch.dict(os.environ, {"TAVELIN_DISPLAY_FIRST": str(self.numbers[0]),
                                          "TAVELIN_DISPLAY_COUNT": str(len(self.numbers))}):
            with harness.Session(screen="640x480x24") as session:
                self.assertIn(int(session.display[1:]), self.numbers)
                self.assertEqual(session.windows(), {})

    def test_bad_ranges_are_told_before_any_server_starts(self):
        cases = [
            ({"TAVELIN_DISPLAY_FIRST": "ten"}, "whole numbers"),
            ({"TAVELIN_DISPLAY_FIRST": "10", "TAVELIN_DISPLAY_COUNT": "0"}, "no displays"),
            ({"TAVELIN_DISPLAY_FIRST": "-1"}, "no displays"),
            ({"TAVELIN_DISPLAY_FIRST": "59500", "TAVELIN_DISPLAY_COUNT": "100"}, "no displays"),
            ({"TAVELIN_DISPLAY_COUNT": "5"}, "needs TAVELIN_DISPLAY_FIRST"),
        ]
        for environ, message in cases:
            with self.subTest(environ=environ):
                with self.assertRaisesRegex(harness.HarnessError, message):
                    harness.display_range(environ)
        self.assertIsNone(harness.display_range({}))
        self.assertEqual(harness.display_range({"TAVELIN_DISPLAY_FIRST": "40"}), range(40, 140))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
