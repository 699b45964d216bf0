"""For readers with low vision: freeze and snapshot from the keyboard, full screen. A snapshot
is saved whole or not at all, never through a link someone else planted, and only of a live
picture."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
DEADLINE = 30.0
YELLOW = (255, 255, 0)
PAGE_FIRST_ROW = 48  # frame rows of the magnified page, under the stamp and the counter
SAMPLE_STEP = 7
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def png_pixels(path, width, height):
    """The RGB bytes of a PNG file, read back with ImageMagick."""
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], check=True,
                          stdout=subprocess.PIPE, timeout=60).stdout
    if len(data) != width * height * 3:
        raise harness.HarnessError("%s has %d bytes, expected %d" % (path, len(data),
                                                                     width * height * 3))
    return data


def fit_frame(area):
    """(x, y, width, height) of a 1280x720 frame scaled into the area with its proportions
    kept, centred, as the viewer places it."""
    x, y, w, h = area
    fw, fh = harness.PICTURE_SIZE
    if w * fh <= h * fw:
        width, height = w, w * fh // fw
    else:
        width, height = h * fw // fh, h
    return x + (w - width) // 2, y + (h - height) // 2, width, height


def sampled_difference(shot, frame, place):
    """Mean absolute difference per channel between the frame's page and the screen, the
    frame taken as drawn into place (x, y, width, height), sampled on a grid."""
    x, y, w, h = place
    fw, fh = harness.PICTURE_SIZE
    total = count = 0
    for row in range(PAGE_FIRST_ROW, fh, SAMPLE_STEP):
        sy = y + int((row + 0.5) * h / fh)
        for column in range(0, fw, SAMPLE_STEP):
            offset = (row * fw + column) * 3
            got = shot.pixel(x + int((column + 0.5) * w / fw), sy)
            total += sum(abs(a - b) for a, b in zip(frame[offset:offset + 3], got))
            count += 3
    return total / count


def bars(area, fitted, margin=1):
    """(x, y, width, height) of the black bars around the fitted frame, less a margin."""
    (ax, ay, aw, ah), (fx, fy, fw, fh) = area, fitted
    found = []
    if fx - ax > margin:
        found += [(ax, ay, fx - ax - margin, ah),
                  (fx + fw + margin, ay, ax + aw - fx - fw - margin, ah)]
    if fy - ay > margin:
        found += [(ax, ay, aw, fy - ay - margin),
                  (ax, fy + fh + margin, aw, ay + ah - fy - fh - margin)]
    return found


def snapshot_name(when):
    return time.strftime("Tavelin %Y-%m-%d %H-%M-%S", time.localtime(when))


class LowVision(harness.SimulatedTestCase):
    def setUp(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        self.pictures = os.path.join(self.session.root, "My Pictures")
        with open(os.path.join(self.session.config_dir, "user-dirs.dirs"), "w") as f:
            f.write('XDG_PICTURES_DIR="%s"\n' % self.pictures)
        self.start_viewer_session(plugged=True)
        self.first = self.wait_stamp()

    def stamp(self):
        return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

    def wait_stamp(self, after=-1):
        return harness.wait_for(lambda: (lambda s: s if s is not None and s > after else None)(
            self.stamp()), LIVE_DEADLINE, "a frame number past %d" % after)

    def test_space_freezes_while_the_device_streams_and_resumes(self):
        self.session.key(self.wid, "space")
        mark = (self.left + 16, self.top + harness.PICTURE_TOP + 16, 150, 60)
        shot = harness.wait_for(lambda: (lambda s: s if YELLOW in s.region_colours(*mark)
                                         else None)(self.session.screenshot()),
                                DEADLINE, "the Frozen mark, yellow on black")
        held = harness.frame_stamp(shot, self.left, self.top)
        self.assertIsNotNone(held)
        frames = self.control.frames()
        harness.wait_for(lambda: self.control.frames() > frames + 60, LIVE_DEADLINE,
                         "the device to stream on")
        self.assertEqual(self.stamp(), held, "the frozen picture stays as it was")
        self.session.key(self.wid, "space")
        self.wait_stamp(after=held)

    def test_ctrl_s_saves_the_picture_on_the_screen(self):
        self.session.key(self.wid, "space")  # what is saved stays on the screen to compare
        time.sleep(0.5)
        shot = self.session.screenshot()
        self.session.key(self.wid, "ctrl+s")
        saved = harness.wait_for(lambda: os.path.isdir(self.pictures) and
                                 [n for n in os.listdir(self.pictures) if n.endswith(".png")],
                                 DEADLINE, "a PNG in the Pictures folder")
        self.assertEqual(len(saved), 1)
        self.assertTrue(saved[0].startswith("Tavelin "))
        width, height = harness.PICTURE_SIZE
        data = png_pixels(os.path.join(self.pictures, saved[0]), width, height)
        # Below the Frozen mark, row by row, the file is the screen.
        for rows in ((0, 7), (120, 719)):
            screen = harness.picture_rows(shot, self.left, self.top, *rows)
            self.assertEqual(data[rows[0] * width * 3:(rows[1] + 1) * width * 3], screen,
                             "picture rows %d..%d" % rows)

    def centre_notice_shown(self):
        """A notice in the middle of the picture area: yellow on black."""
        shot = self.session.screenshot()
        return (255, 255, 0) in shot.region_colours(self.left + 190, self.top +
                                                    harness.PICTURE_TOP + 300, 900, 120)

    def no_picture(self):
        """The notice that no picture comes covers the picture area: black, yellow text."""
        shot = self.session.screenshot()
        top = self.top + harness.PICTURE_TOP
        corners = {shot.pixel(self.left + x, top + y) for x, y in ((5, 5), (1274, 714))}
        text = shot.region_colours(self.left + 200, top + 250, 880, 220)
        return corners == {(0, 0, 0)} and (255, 255, 0) in text and not self.stamp()

    def test_ctrl_s_on_a_full_disk_leaves_nothing_and_says_why(self):
        harness.small_disk(self, self.pictures)
        harness.fill_disk(self.pictures, 8192, "filler")  # room for a cut PNG, not the whole
        self.session.key(self.wid, "ctrl+s")
        harness.wait_for(self.centre_notice_shown, DEADLINE, "the notice")
        self.assertEqual(sorted(os.listdir(self.pictures)), ["filler"], "a cut file is left")
        self.assertIn("The picture was not saved: the disk is full", self.viewer.stderr())

    def test_ctrl_s_without_a_live_picture_saves_nothing_and_draws_over_nothing(self):
        self.session.key(self.wid, "space")  # frozen: the stall comes under a held frame
        self.control.ok("fault vanish on")
        harness.wait_for(self.no_picture, LIVE_DEADLINE, "the no-picture notice")
        time.sleep(0.5)
        rows = lambda shot: harness.picture_rows(shot, self.left, self.top, 0, 719)
        before = rows(self.session.screenshot())
        self.session.key(self.wid, "ctrl+s")
        # The answer shows alone: the no-picture notice keeps the picture covered but holds
        # its words back, and gives them again when the answer goes. The answer is looked at
        # in the screenshot that showed it: it may be gone by the next on a loaded machine.
        answer = harness.wait_for(lambda: (lambda shot: shot if rows(shot) != before else None)(
            self.session.screenshot()), DEADLINE, "the answer to Ctrl+S")
        self.assertTrue(self.no_picture_text_held_back(answer),
                        "two notices drawn over each other")
        harness.wait_for(lambda: rows(self.session.screenshot()) == before, DEADLINE,
                         "the no-picture notice again")
        self.assertFalse(os.path.exists(self.pictures) and os.listdir(self.pictures),
                         "a picture was saved although none comes")

    def no_picture_text_held_back(self, shot):
        """Only the answer's box (in the middle, 900 wide) holds yellow; the rest is black."""
        top = self.top + harness.PICTURE_TOP
        colours = set()
        for band in ((0, 185), (1095, 1280)):
            colours |= shot.region_colours(self.left + band[0], top, band[1] - band[0], 720)
        return colours == {(0, 0, 0)}

    def test_a_link_planted_at_the_next_names_is_not_followed(self):
        # A shared Pictures folder that every user may write in; another user has put links
        # at the names of the coming seconds, to a place of their choosing.
        os.makedirs(self.pictures)
        os.chmod(self.pictures, 0o1777)
        chosen = os.path.join(self.session.root, "chosen")
        os.makedirs(chosen)
        now = time.time()
        planted = {}
        for second in range(-2, 40):
            name = snapshot_name(now + second) + ".png"
            target = os.path.join(chosen, name)
            os.symlink(target, os.path.join(self.pictures, name))
            planted[name] = target
        self.session.key(self.wid, "ctrl+s")
        saved = harness.wait_for(
            lambda: [n for n in os.listdir(self.pictures)  # not the viewer's hidden part file
                     if not n.startswith(".") and not os.path.islink(os.path.join(self.pictures, n))],
            DEADLINE, "a picture of its own in the folder")
        self.assertEqual(len(saved), 1, saved)
        self.assertTrue(saved[0].endswith(" (2).png"), saved[0])
        self.assertEqual(os.listdir(chosen), [], "written where the other user chose")
        for name, target in planted.items():
            self.assertEqual(os.readlink(os.path.join(self.pictures, name)), target)
        width, height = harness.PICTURE_SIZE
        png_pixels(os.path.join(self.pictures, saved[0]), width, height)  # a whole PNG

    def test_f11_goes_full_screen_with_the_strip_on_top_and_escape_comes_back(self):
        self.session.key(self.wid, "F11")
        harness.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.session.window_state(
            self.wid) and self.session.client_geometry(self.wid)[2:] == (1920, 1080),
            DEADLINE, "full screen")
        time.sleep(0.5)
        shot = self.session.screenshot()
        self.assertEqual(shot.region_colours(0, 0, 30, harness.PICTURE_TOP), {(255, 255, 255)})
        self.assertEqual(shot.region_colours(1000, 0, 920, harness.PICTURE_TOP),
                         {(255, 255, 255)})
        self.session.key(self.wid, "Escape")
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] == (1280, 790),
                         DEADLINE, "the window back at its size")
        self.assertEqual(self.session.window_ids(harness.EXIT_TITLE), [])

    def test_a_larger_area_keeps_the_pages_proportions_and_the_bars_are_black(self):
        with tempfile.TemporaryDirectory(prefix="tavelin-reference-") as directory:
            reference = harness.reference_frame(directory)
        cases = {
            "full screen": (lambda: self.session.key(self.wid, "F11"),
                            lambda: "_NET_WM_STATE_FULLSCREEN" in self.session.window_state(
                                self.wid),
                            lambda: self.session.key(self.wid, "Escape")),
            "maximised": (lambda: self.session.maximise(self.wid),
                          lambda: MAXIMISED <= self.session.window_state(self.wid),
                          lambda: self.session.unmaximise(self.wid)),
        }
        for name, (enter, entered, leave) in cases.items():
            with self.subTest(name):
                before = self.session.client_geometry(self.wid)
                enter()
                harness.wait_for(lambda: entered() and
                                 self.session.client_geometry(self.wid) != before, DEADLINE, name)
                time.sleep(1.0)  # the window manager's last resize is drawn
                x, y, w, h = self.session.client_geometry(self.wid)
                area = (x, y + harness.PICTURE_TOP, w, h - harness.PICTURE_TOP)
                fitted = fit_frame(area)
                shot = self.session.screenshot()
                kept = sampled_difference(shot, reference, fitted)
                stretched = sampled_difference(shot, reference, area)
                print("\n%s: area %dx%d, frame %dx%d at (%d, %d); difference from the page "
                      "scaled with its proportions %.1f, stretched over the area %.1f" %
                      ((name, area[2], area[3], fitted[2], fitted[3], fitted[0] - area[0],
                        fitted[1] - area[1], kept, stretched)))
                # Smooth scaling softens the letters' edges a little; a stretched page has
                # its letters where the kept one has paper.
                self.assertLess(kept, 10.0)
                self.assertGreater(stretched, 3 * kept)
                for bar in bars(area, fitted):
                    self.assertEqual(shot.region_colours(*bar), {(0, 0, 0)}, bar)
                leave()
                harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] ==
                                 (1280, 790), DEADLINE, "the window back at its size")

    def test_full_screen_is_remembered_for_the_next_start(self):
        def full_screen(wid):
            return ("_NET_WM_STATE_FULLSCREEN" in self.session.window_state(wid) and
                    self.session.client_geometry(wid)[2:] == (1920, 1080))

        def restart():
            self.viewer.process.send_signal(signal.SIGTERM)
            self.assertEqual(self.viewer.wait(DEADLINE), 0)
            self.control.close()
            self.start_viewer_session(plugged=True)

        self.session.key(self.wid, "F11")
        harness.wait_for(lambda: full_screen(self.wid), DEADLINE, "full screen")
        profile = self.session.profile_path()
        harness.wait_for(lambda: (harness.read_profile(profile, "viewer") or {}).get(
            "FullScreen") == "1", DEADLINE, "full screen in the profile")
        restart()
        harness.wait_for(lambda: full_screen(self.wid), DEADLINE, "full screen at the start")
        # Live in full screen from the start: the scaled picture below the strip moves.
        below = harness.PICTURE_TOP * 1920 * 3
        first = self.session.screenshot().data[below:]
        harness.wait_for(lambda: self.session.screenshot().data[below:] != first, LIVE_DEADLINE,
                         "the full-screen picture to move")
        # The way back is to the fitted window, though it was never shown at that size.
        self.session.key(self.wid, "Escape")
        harness.wait_for(lambda: self.session.client_geometry(self.wid)[2:] == (1280, 790),
                         DEADLINE, "the window at its fitted size")
        # Saved as the window leaves full screen, which a slow machine may show first.
        harness.wait_for(lambda: harness.read_profile(profile, "viewer").get("FullScreen") == "0",
                         DEADLINE, "full screen off in the profile")
        self.assertIn("VideoDevice2", harness.read_profile(profile))  # the rest is kept
        restart()
        time.sleep(1.0)
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.session.window_state(self.wid))
        self.assertEqual(self.session.client_geometry(self.wid)[2:], (1280, 790))


class PicturesFolder(harness.SimulatedTestCase):
    """A Pictures folder named in the XDG file by a path that is not absolute is none: the
    picture goes to ~/Pictures, not to a folder under wherever the viewer was started."""

    def test_a_pictures_dir_that_is_not_absolute_is_ignored(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        home = os.path.join(self.session.root, "home")
        started_in = os.path.join(self.session.root, "started-in")
        os.makedirs(home)
        os.makedirs(started_in)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(started_in)
        dirs = os.path.join(self.session.config_dir, "user-dirs.dirs")
        self.start_viewer_session(plugged=True, env={"HOME": home})
        harness.wait_for(lambda: harness.frame_stamp(self.session.screenshot(), self.left,
                                                     self.top), LIVE_DEADLINE, "a frame")
        pictures = os.path.join(home, "Pictures")
        for count, value in enumerate(("shots", ""), start=1):
            with self.subTest(value=value):
                with open(dirs, "w") as f:
                    f.write('XDG_PICTURES_DIR="%s"\n' % value)
                self.session.key(self.wid, "ctrl+s")
                harness.wait_for(lambda: os.path.isdir(pictures) and
                                 len(os.listdir(pictures)) == count,
                                 DEADLINE, "a picture in ~/Pictures")
                self.assertEqual(os.listdir(started_in), [])


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
