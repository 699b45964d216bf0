"""Run inside a clean Debian root where the package was installed with apt: the installed
command answers without a display, and the menu entry's command line starts the viewer under
Xvfb, whose Manual opens the installed PDF."""

import os
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ENTRY = "/usr/share/applications/com.example.wendhaven_optik.tavelin.desktop"
MANUAL = "/usr/lib/tavelin/" + harness.MANUAL_NAME


def exec_line():
    with open(ENTRY, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise harness.HarnessError("no Exec line in " + ENTRY)


class Package(unittest.TestCase):
    def test_the_command_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        version = subprocess.run(["tavelin", "--version"], env=env, stdout=subprocess.PIPE,
                                 check=True, timeout=60).stdout.decode()
        self.assertEqual(version, "tavelin 2.0.0\n")
        listing = subprocess.run(["tavelin", "--list-devices", "--simulate"], env=env,
                                 stdout=subprocess.PIPE, check=True, timeout=60).stdout.decode()
        self.assertIn("magnifier:   yes", listing)

    def test_the_menu_entry_starts_the_viewer_and_its_manual_opens(self):
        session = harness.open_session(self)
        opener = harness.DocumentOpener(session.root)
        command = exec_line()
        viewer = session.start_viewer(*command[1:], binary=command[0], env=opener.env)
        try:
            # The first start in a fresh root builds the font and plugin caches: on a loaded
            # two-core machine that alone took over a minute.
            wid = session.find_window(harness.MAIN_TITLE, timeout=240)
        except harness.HarnessError as error:
            state = ("still runs" if viewer.running() else
                     "ended with status %s" % viewer.process.returncode)
            # What the screen holds, managed or not, says whether the window never came or
            # was not taken in by the window manager.
            shown = subprocess.run("wmctrl -l; xwininfo -root -tree | grep -i tavelin",
                                   shell=True, capture_output=True, text=True,
                                   env=session.env(), timeout=60)
            self.fail("%s; the viewer %s; what it wrote:\n%s\nwindows:\n%s%s" % (
                error, state, viewer.stderr(), shown.stdout, shown.stderr))
        session.key(wid, "shift+F1")
        harness.wait_for(opener.called, 30, "the document opener to be called")
        self.assertEqual(opener.called(), [harness.file_url(MANUAL, follow_link=False)])
        session.key(wid, "Escape")
        box = session.find_window(harness.EXIT_TITLE)
        session.key(box, "Return")
        self.assertEqual(viewer.wait(), 0, viewer.stderr())


if __name__ == "__main__":
    unittest.main()
