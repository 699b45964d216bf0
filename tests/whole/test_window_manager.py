"""A session's window manager: one that ends, or stops working before it answers, is replaced
within the same deadline, and what each one did is kept in the session's openbox.log."""

import os
import shutil
import tempfile
import unittest
from unittest import mock

import harness

# Start 1 ends at once, start 2 sleeps without answering; from start {real} on it is the
# real openbox, before that one that ends at once.
FAKE = """#!/bin/sh
count=$(cat "$0.count" 2>/dev/null || echo 0)
count=$((count + 1))
echo $count > "$0.count"
case $count in
1) echo "fake openbox: cannot start" >&2; exit 3 ;;
2) exec sleep 600 ;;
esac
[ "$count" -ge {real} ] && exec {openbox} "$@"
exit 4
"""


class WindowManager(unittest.TestCase):
    def setUp(self):
        self.tools = tempfile.mkdtemp(prefix="tavelin-wm-")
        self.addCleanup(shutil.rmtree, self.tools, ignore_errors=True)
        self.kept = []
        self.addCleanup(lambda: [shutil.rmtree(k, ignore_errors=True) for k in self.kept])

    def fake_openbox(self, real_from):
        path = os.path.join(self.tools, "openbox")
        with open(path, "w") as f:
            f.write(FAKE.replace("{real}", str(real_from))
                    .replace("{openbox}", shutil.which("openbox")))
        os.chmod(path, 0o755)
        return mock.patch.dict(os.environ, {"PATH": self.tools + os.pathsep + os.environ["PATH"]})

    def test_one_that_ends_or_stops_working_is_replaced_and_told(self):
        with self.fake_openbox(3), mock.patch.object(harness, "WINDOW_MANAGER_TIMEOUT", 9.0):
            with harness.Session(screen="640x480x24") as session:
                with open(os.path.join(session.root, "openbox.log")) as f:
                    log = f.read()
                self.assertEqual(session.windows(), {})
        self.assertIn("fake openbox: cannot start", log)
        self.assertIn("openbox 1: ended with status 3", log)
        self.assertRegex(log, r"openbox 2: no answer and no work for 1\.\d s \(running, stat S")
        self.assertIn("--- openbox, start 3", log)
        self.assertIn("--- managing after: openbox 1", log)

    def test_when_none_comes_up_the_session_fails_and_keeps_its_logs(self):
        with self.fake_openbox(99), mock.patch.object(harness, "WINDOW_MANAGER_TIMEOUT", 6.0):
            with self.assertRaises(harness.HarnessError) as raised:
                with harness.Session(screen="640x480x24"):
                    pass
        message = str(raised.exception)
        self.assertRegex(message, r"no window manager on :\d+: "
                                  r"openbox 1: ended with status 3; "
                                  r"openbox 2: no answer and no work .*; "
                                  r"openbox 3: ended with status 4")
        root = message.rsplit("(logs in ", 1)[1].rstrip(")")
        self.kept.append(root)
        with open(os.path.join(root, "openbox.log")) as f:
            self.assertIn("openbox 3: ended with status 4", f.read())
        self.assertTrue(os.path.exists(os.path.join(root, "xvfb.log")))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
