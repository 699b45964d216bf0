"""The real udev device bus of `--list-devices`, on an emulated sysfs (umockdev) and in a
mount namespace of its own whose /run holds the test's udev database: only devices that udev
has finished with are listed, and what a device says of itself is shown without control
characters. fixtures/udev-cameras.umockdev has a magnifier on USB port 1 (node video0), one
on port 2 (video1) and a camera on port 3 (video2) whose own name holds a line break and
terminal escapes."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures",
                       "udev-cameras.umockdev")
VIDEO_MAJOR = 81
# udev writes a device's database entry when its rules are done (permissions set); an entry
# is what makes a device "initialized" to libudev.
IN_NAMESPACE = """set -e
mount -t tmpfs tmpfs /run
mkdir -p /run/udev/data
fixture=$1; shift
viewer=$1; shift
for minor in "$@"; do printf 'I:1\\n' > /run/udev/data/c%d:$minor; done
exec umockdev-run --device "$fixture" -- "$viewer" --list-devices
""" % VIDEO_MAJOR


class UdevDevices(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="tavelin-udev-")
        self.addCleanup(shutil.rmtree, self.temp, ignore_errors=True)

    def list_devices(self, finished):
        """(status, report) of --list-devices with udev finished with the nodes finished."""
        result = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", IN_NAMESPACE, "sh",
             FIXTURE, harness.viewer_path(), *(str(minor) for minor in finished)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
            env=self.environment())
        self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace"))
        return result.stdout.decode("utf-8")

    def environment(self):
        env = dict(os.environ, TMPDIR=self.temp, LANG="C.UTF-8")
        # umockdev's preload library comes before a sanitizer build's runtime; the runtime
        # still works behind it.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":verify_asan_link_order=0"
        return env

    def nodes(self, report):
        return [line.split()[-1] for line in report.splitlines()
                if line.startswith("  node:")]

    def test_a_device_udev_is_still_working_on_is_not_listed(self):
        for finished, listed in (((0, 1, 2), ["/dev/video0", "/dev/video1", "/dev/video2"]),
                                 ((0, 2), ["/dev/video0", "/dev/video2"]),
                                 ((2,), ["/dev/video2"])):
            with self.subTest(finished=finished):
                report = self.list_devices(finished)
                self.assertEqual(self.nodes(report), listed, report)
                self.assertTrue(report.startswith("capture devices: %d\n" % len(listed)),
                                report)
                magnifiers = sum(1 for node in listed if node != "/dev/video2")
                self.assertEqual(report.count("  magnifier:   yes\n"), magnifiers, report)

    def test_a_devices_own_name_cannot_split_a_line_or_drive_the_terminal(self):
        report = self.list_devices((0, 2))
        lines = report.splitlines()
        shown = ("video: Cam\\nvideo: Magnifier\\x1b]0;owned\\x07\\x1b[2J\\\\x41 "
                 "f\u00fcr Gr\u00f6\u00dfe")
        self.assertIn(shown, lines, report)
        self.assertEqual([line for line in lines if line.startswith("video: ")],
                         ["video: Magnifier: Magnifier", shown], report)
        self.assertFalse([c for c in report if ord(c) < 0x20 and c != "\n"], report)


def require_tools():
    """Exits with ctest's skip status 77 where the emulated bus cannot be set up."""
    if os.geteuid() != 0:
        print("skipped: a mount namespace of its own needs root")
        raise SystemExit(77)
    missing = [tool for tool in ("umockdev-run", "unshare") if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        raise SystemExit(77)


if __name__ == "__main__":
    require_tools()
    unittest.main()
