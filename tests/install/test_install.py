"""The viewer installed into a temporary prefix, as a user's system would have it: the files,
the menu entry and metainfo validated, the installed command on a text console, and the
installed viewer's Manual finding its PDF."""

import gzip
import os
import re
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "whole"))
import harness  # noqa: E402

APP_ID = "com.example.wendhaven_optik.tavelin"
MANUAL_NAME = harness.MANUAL_NAME
ICON_SIDES = (16, 22, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = {
    "bin/tavelin",
    "lib/tavelin/tavelin",
    "lib/tavelin/" + MANUAL_NAME,
    "share/doc/tavelin/" + MANUAL_NAME,
    "share/doc/tavelin/copyright",
    "share/doc/tavelin/changelog.Debian.gz",
    "share/lintian/overrides/tavelin",
    "lib/tavelin/translations/tavelin_de.qm",
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
    "share/man/man1/tavelin.1.gz",
} | {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIDES}


def release_version():
    """The release the manual's file name carries."""
    return re.search(r"V([0-9.]+)_online", MANUAL_NAME).group(1)


def run(argv, env=None, timeout=60):
    return subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)


def console_env(**extra):
    """A text console: no display of any kind, the English locale unless asked."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                        "LC_MESSAGES")}
    env["LANG"] = "C.UTF-8"
    env.update(extra)
    return env


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.environ.get("TAVELIN_BUILD_DIR")
        if not build or not os.path.isdir(build):
            raise harness.HarnessError("TAVELIN_BUILD_DIR does not name the build: %r" % build)
        cls.root = tempfile.mkdtemp(prefix="tavelin-install-")
        cls.prefix = os.path.join(cls.root, "usr")
        result = run(["cmake", "--install", build, "--prefix", cls.prefix], timeout=300)
        if result.returncode != 0:
            raise harness.HarnessError("cmake --install failed:\n" + result.stderr.decode())
        cls.viewer = os.path.join(cls.prefix, "bin", "tavelin")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_the_files_and_the_link_on_the_path(self):
        found = set()
        for folder, _, files in os.walk(self.prefix):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), self.prefix))
        self.assertEqual(found, EXPECTED_FILES)
        # The command on the PATH is a relative link, so the prefix can move.
        link = self.path("bin/tavelin")
        self.assertTrue(os.path.islink(link))
        self.assertFalse(os.path.isabs(os.readlink(link)))
        self.assertEqual(os.path.realpath(link), os.path.realpath(self.path("lib/tavelin/tavelin")))
        self.assertTrue(os.stat(link).st_mode & stat.S_IXOTH)
        # The manual lies with the documentation; the executable's folder links to it.
        manual = self.path("lib/tavelin/" + MANUAL_NAME)
        self.assertTrue(os.path.islink(manual))
        self.assertFalse(os.path.isabs(os.readlink(manual)))
        self.assertEqual(os.path.realpath(manual),
                         os.path.realpath(self.path("share/doc/tavelin/" + MANUAL_NAME)))
        with open(manual, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")
        with gzip.open(self.path("share/doc/tavelin/changelog.Debian.gz"), "rt") as f:
            self.assertRegex(f.readline(), r"^tavelin \(%s-\d+\) " % re.escape(release_version()))
        with open(self.path("share/doc/tavelin/copyright"), encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith("Format: https://www.debian.org/"))
        for side in ICON_SIDES:
            with open(self.path("share/icons/hicolor/%dx%d/apps/%s.png" % (side, side, APP_ID)),
                      "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", header[16:24]), (side, side))

    def test_the_menu_entry_and_the_metainfo_validate(self):
        entry = self.path("share/applications/%s.desktop" % APP_ID)
        result = run(["desktop-file-validate", entry])
        report = (result.stdout + result.stderr).decode()
        self.assertEqual(result.returncode, 0, report)
        # One main category: a menu lists the viewer once, under Accessibility.
        self.assertNotIn("error:", report)
        self.assertNotIn("warning:", report)
        self.assertNotIn("main categories", report)
        keys = self.desktop_keys(entry)
        self.assertEqual(keys["Icon"], APP_ID)
        self.assertEqual(keys["Categories"], "Utility;Accessibility;")

        metainfo = self.path("share/metainfo/%s.metainfo.xml" % APP_ID)
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout.decode() + result.stderr.decode())
        self.assertIn("Validation was successful", result.stdout.decode())
        self.assertNotRegex(result.stdout.decode(), r"(?m)^[EWIP]: ")
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), os.path.basename(entry))
        self.assertTrue(component.find("description/p").text.strip())
        # As many buttons as the strip has, each named.
        description = " ".join(component.find("description/p").text.split())
        self.assertIn("five big buttons: Magnification, Color image, Rotate image by 180°, "
                      "Read aloud and Help.", description)
        self.assertTrue(component.findtext("screenshots/screenshot/image").startswith("https://"))
        # One version everywhere: the release the metainfo names is what --version says.
        release = component.find("releases/release").get("version")
        version = run([self.viewer, "--version"], env=console_env()).stdout.decode().strip()
        self.assertEqual(version, "tavelin " + release)

    @staticmethod
    def desktop_keys(path):
        keys = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, sep, value = line.rstrip("\n").partition("=")
                if sep and "[" not in key:
                    keys[key] = value
        return keys

    def test_the_installed_command_answers_without_a_display(self):
        cases = [
            # (arguments, exit status, what standard output holds, what standard error holds)
            (["--version"], 0, "tavelin 2.0.0\n", ""),
            (["--help"], 0, "--list-devices", ""),
            (["--list-devices", "--simulate"], 0, "magnifier:   yes", ""),
            (["--list-devices", "--simulate", "--sim-unplugged"], 0, "capture devices: 0\n", ""),
            (["--sim-control", os.path.join(self.root, "s")], 2, "",
             "tavelin: --sim-control needs --simulate."),
            (["--no-such-option"], 2, "", "no-such-option"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                result = run([self.viewer, *args], env=console_env())
                stdout, stderr = result.stdout.decode(), result.stderr.decode()
                self.assertEqual(result.returncode, status, stdout + stderr)
                self.assertIn(out, stdout)
                self.assertIn(err, stderr)
                if status == 0:
                    self.assertEqual(harness.sanitizer_reports(stderr), [])
        report = run([self.viewer, "--list-devices", "--simulate"], env=console_env()).stdout
        for line in ("zoom:", "brightness:", "backlight:", "gamma:", "hue:", "saturation:",
                     "format:      MJPG 1280x720, 60 fps"):
            self.assertIn(line, report.decode())

    def test_the_german_translation_is_found_beside_the_installed_viewer(self):
        result = run([self.viewer, "--help"], env=console_env(LANG="de_DE.UTF-8"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("Betrachter für die USB-Videolupe.", result.stdout.decode())

    def test_the_manual_page(self):
        with gzip.open(self.path("share/man/man1/tavelin.1.gz"), "rb") as f:
            source = f.read()
        result = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-ww"], input=source,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(), "")
        page = " ".join(result.stdout.decode().split())
        self.assertIn("tavelin - viewer for the hand-held USB video magnifier", page)
        self.assertIn("Tavelin 2.0.0", page)
        for option in ("--simulate", "--sim-unplugged", "--sim-control", "--sim-model",
                       "--list-devices", "--list-models", "--help", "--version"):
            self.assertIn(option, page)
        self.assertIn("video", page.split("DEVICE ACCESS")[1])


class InstalledManual(harness.SimulatedTestCase):
    """The menu entry's command line, from the installed files: Shift+F1 opens the installed
    PDF with the desktop's opener."""

    def test_the_menu_entrys_command_opens_the_installed_manual(self):
        Installed.setUpClass()
        self.addCleanup(Installed.tearDownClass)
        prefix = Installed.prefix
        self.session = harness.open_session(self, harness.SimulatedSession)
        opener = harness.DocumentOpener(self.session.root)
        entry = Installed.desktop_keys(
            os.path.join(prefix, "share/applications/%s.desktop" % APP_ID))
        command = shlex.split(entry["Exec"])
        folder, _, rest = opener.env["PATH"].partition(os.pathsep)
        env = {"PATH": os.pathsep.join([folder, os.path.join(prefix, "bin"), rest])}
        binary = shutil.which(command[0], path=env["PATH"])
        self.assertEqual(binary, os.path.join(prefix, "bin", "tavelin"))
        self.start_viewer_session(plugged=False, env=env, binary=binary)
        self.session.key(self.wid, "shift+F1")
        harness.wait_for(opener.called, 20.0, "the document opener to be called")
        manual = os.path.join(prefix, "lib/tavelin", MANUAL_NAME)
        self.assertEqual(opener.called(), [harness.file_url(manual, follow_link=False)])


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
