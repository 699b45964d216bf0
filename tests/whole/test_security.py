"""Security checks on the whole program: the single-instance files only in a private folder
of the user's, a crafted saved device name opens nothing, and the manual in a folder with
spaces and shell characters is handed to the opener as one argument, never to a shell."""

import os
import shutil
import socket
import stat
import time
import unittest
import urllib.parse

import harness

DEADLINE = 30.0
MANUAL_NAME = harness.MANUAL_NAME


class Security(harness.SimulatedTestCase):
    def setUp(self):
        self.session = harness.open_session(self, harness.SimulatedSession)

    def live(self):
        return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

    def test_without_a_runtime_folder_the_instance_lives_in_a_private_one(self):
        temp = os.path.join(self.session.root, "tmp")
        os.mkdir(temp)
        own = os.path.join(temp, "tavelin-%d" % os.geteuid())
        env = {"XDG_RUNTIME_DIR": "", "TMPDIR": temp,
               "XDG_CACHE_HOME": os.path.join(self.session.root, "cache")}
        self.start_viewer_session(plugged=False, env=env)
        info = os.lstat(own)
        self.assertTrue(stat.S_ISDIR(info.st_mode))
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o700)
        self.assertTrue(stat.S_ISSOCK(os.lstat(os.path.join(own, "tavelin-instance")).st_mode))
        control = os.lstat(self.session.control_path())
        self.assertEqual(stat.S_IMODE(control.st_mode), 0o600)
        # A second start with the same environment is the same user's: it raises, ends with 0.
        second = self.session.start_viewer("--simulate", env=env)
        self.assertEqual(second.wait(DEADLINE), 0, second.stderr())

    def test_a_place_taken_in_the_temporary_folder_sends_the_instance_home(self):
        """Whatever another local user put at tavelin-<uid> first is left alone; the viewer
        starts all the same, from the user's own cache folder, and says so; a second start
        with the same environment finds it there."""
        nobody = 65534
        root = os.geteuid() == 0

        def open_folder(path):
            os.mkdir(path)
            os.chmod(path, 0o777)

        def foreign_folder(path):
            os.mkdir(path, 0o700)
            os.chown(path, nobody, nobody)

        def link(path):
            target = os.path.join(os.path.dirname(path), "target")
            os.mkdir(target, 0o700)
            os.symlink(target, path)

        def foreign_socket(path):
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.bind(path)
            os.lchown(path, nobody, nobody)

        cases = [("a folder anyone may write to", open_folder, False),
                 ("a folder of another user", foreign_folder, True),
                 ("a link", link, False),
                 ("a socket of another user", foreign_socket, True)]
        for number, (what, make, needs_root) in enumerate(cases):
            with self.subTest(what):
                if needs_root and not root:
                    self.skipTest("only root can make something of another user's")
                temp = os.path.join(self.session.root, "tmp%d" % number)
                cache = os.path.join(self.session.root, "cache%d" % number)
                os.mkdir(temp)
                taken = os.path.join(temp, "tavelin-%d" % os.geteuid())
                make(taken)
                before = os.lstat(taken)
                env = {"XDG_RUNTIME_DIR": "", "TMPDIR": temp, "XDG_CACHE_HOME": cache}
                self.start_viewer_session(plugged=False, env=env)
                home = os.path.join(cache, "tavelin-%d" % os.geteuid())
                info = os.lstat(home)
                self.assertTrue(stat.S_ISDIR(info.st_mode))
                self.assertEqual(stat.S_IMODE(info.st_mode), 0o700)
                self.assertTrue(stat.S_ISSOCK(
                    os.lstat(os.path.join(home, "tavelin-instance")).st_mode))
                after = os.lstat(taken)
                self.assertEqual((after.st_ino, after.st_mode, after.st_uid),
                                 (before.st_ino, before.st_mode, before.st_uid))
                said = self.viewer.stderr()
                self.assertIn("single-instance folder: %s, because %s is not a private folder"
                              % (home, taken), said)
                second = self.session.start_viewer("--simulate", env=env)
                self.assertEqual(second.wait(DEADLINE), 0, second.stderr())
                self.assertEqual(self.session.window_ids(harness.MAIN_TITLE), [self.wid])
                self.control.close()
                self.viewer.process.terminate()
                self.assertEqual(self.viewer.wait(DEADLINE), 0)
                harness.wait_for(lambda: self.session.window_ids(harness.MAIN_TITLE) == [],
                                 DEADLINE, "the window to go")

    def test_with_no_private_place_at_all_the_start_is_refused_with_a_clear_message(self):
        temp = os.path.join(self.session.root, "tmp")
        cache = os.path.join(self.session.root, "cache")
        for folder in (temp, cache):
            own = os.path.join(folder, "tavelin-%d" % os.geteuid())
            os.makedirs(own)
            os.chmod(own, 0o777)  # as another local user could have made it
        viewer = self.session.start_viewer("--simulate", env={
            "XDG_RUNTIME_DIR": "", "TMPDIR": temp, "XDG_CACHE_HOME": cache})
        self.assertEqual(viewer.wait(DEADLINE), 1)
        self.assertIn("not a private folder", viewer.stderr())
        self.assertEqual(self.session.window_ids(harness.MAIN_TITLE), [])

    def test_a_crafted_saved_device_name_opens_nothing(self):
        # A pipe: whoever opens it blocks until the test ends, so the viewer would hang.
        trap = os.path.join(self.session.root, "trap")
        os.mkfifo(trap)
        for name in (trap, "usb#vid_2a3b&pid_407f#..%2F..%2F" + trap + "#video-index0",
                     "file://" + trap, "%s%s%n%n" + trap):
            with self.subTest(name=name):
                profile = self.session.profile_path()
                os.makedirs(os.path.dirname(profile), exist_ok=True)
                with open(profile, "w") as f:
                    f.write("[velka]\nVideoDevice2=%s\nWantPreview=1\n" % name)
                self.start_viewer_session(plugged=True)
                # Not a device present now: the magnifier that is present is chosen instead.
                harness.wait_for(self.live, DEADLINE, "the live picture")
                self.assertEqual(self.control.ok("unplug"), "")
                harness.wait_for(lambda: harness.read_profile(profile).get("VideoDevice2") ==
                                 harness.MAGNIFIER_IDENTITY, DEADLINE, "the profile saved")
                self.control.close()
                self.viewer.process.terminate()
                self.assertEqual(self.viewer.wait(DEADLINE), 0)

    def test_the_manual_in_a_folder_with_shell_characters_is_one_argument(self):
        folder = os.path.join(self.session.root, "a b; $(touch pwned) `touch pwned2` & | *")
        os.mkdir(folder)
        built = os.path.dirname(harness.viewer_path())
        binary = os.path.join(folder, "tavelin")
        shutil.copy2(harness.viewer_path(), binary)
        shutil.copy2(os.path.join(built, MANUAL_NAME), os.path.join(folder, MANUAL_NAME))
        opener = harness.DocumentOpener(self.session.root)
        self.start_viewer_session(plugged=False, env=opener.env, binary=binary)
        self.session.key(self.wid, "shift+F1")
        arguments = harness.wait_for(opener.called, DEADLINE, "the document opener to be called")
        self.assertEqual(len(arguments), 1, arguments)
        url = urllib.parse.urlparse(arguments[0])
        self.assertEqual(url.scheme, "file")
        self.assertEqual(urllib.parse.unquote(url.path),
                         os.path.realpath(os.path.join(folder, MANUAL_NAME)))
        time.sleep(0.5)
        for left in ("pwned", "pwned2"):
            self.assertFalse(os.path.exists(os.path.join(self.session.root, left)))
            self.assertFalse(os.path.exists(os.path.join(folder, left)))


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
