"""Faults found by a hostile tester, each as the user met it: a profile that cannot be locked
or is locked by another writer, a full disk under the profile, a control client that
half-closes, a stream that stops or cannot start while the device stays, damaged frames from
a flaky cable, the session ending the viewer with a signal."""

import os
import signal
import socket
import subprocess
import time
import unittest

import harness

DEADLINE = 30.0
DAMAGE_EVERY = 300
DAMAGE_WINDOW = 20.0  # s: four damaged frames at 60 per second, one of most kinds
# Frames on screen per second while one in 300 is damaged: 59.8 at best. Seen here: 59 to 60
# on an idle machine, 57 with the sanitizers on two cores both kept busy by other work; a
# restart at every damaged frame left 38. The floor leaves room for a slower CI machine.
MIN_SHOWN_FPS = 45.0


class Faults(harness.SimulatedTestCase):
    def lost(self):
        return harness.shows_lost_picture(self.session.screenshot(), self.left, self.top)

    def live(self):
        return harness.frame_stamp(self.session.screenshot(), self.left, self.top)

    def answers_within(self, seconds):
        """The channel answers a request at once (its client gives up after `seconds`)."""
        client = harness.ControlClient(self.session.control_path(), timeout=seconds)
        try:
            return client.request("get zoom").startswith("ok")
        finally:
            client.close()

    def test_a_profile_that_cannot_be_locked_freezes_nothing_and_is_said_once(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        lock = self.session.profile_path() + ".lock"
        os.makedirs(lock)  # never takeable, as a stale lock in a read-only folder
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        for _ in range(3):
            self.control.ok("unplug")
            harness.wait_for(self.lost, DEADLINE, "the lost-connection picture")
            self.assertTrue(self.answers_within(5.0), "the channel stopped answering")
            self.control.ok("plug")
            harness.wait_for(self.live, DEADLINE, "the live picture again")
        self.assertIsNone(harness.read_profile(self.session.profile_path()))
        warnings = [line for line in self.viewer.stderr().splitlines() if "not saved" in line]
        self.assertEqual(len(warnings), 1, self.viewer.stderr())
        self.viewer.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.viewer.wait(DEADLINE), 0, "the exit hung or failed")

    def test_a_full_disk_leaves_the_profile_as_it_was_and_says_why_once(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        profile = self.session.profile_path()
        folder = os.path.dirname(profile)
        harness.small_disk(self, folder)
        before = ("[velka]\nAudioDevice2=\nCaptureAudio=0\nCaptureCC=1\nFrameRate=166666\n"
                  "UseFrameRate=1\nVideoDevice2=" + harness.MAGNIFIER_IDENTITY +
                  "\nWantPreview=1\n\n[viewer]\nFullScreen=0\n").encode()
        with open(profile, "wb") as f:
            f.write(before)
        fill = harness.fill_disk(folder, 4096)
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        for _ in range(2):  # the engine's save, twice
            self.control.ok("unplug")
            harness.wait_for(self.lost, DEADLINE, "the lost-connection picture")
            self.control.ok("plug")
            harness.wait_for(self.live, DEADLINE, "the live picture again")
        self.session.key(self.wid, "F11")  # the window's save
        harness.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.session.window_state(
            self.wid), DEADLINE, "full screen")
        time.sleep(1.5)  # a retry or two
        with open(profile, "rb") as f:
            self.assertEqual(f.read(), before, "the old profile stays exactly as it was")
        self.assertEqual(sorted(os.listdir(folder)), ["fill", "tavelin.ini"],
                         "no temporary file is left behind")
        warnings = [line for line in self.viewer.stderr().splitlines() if "not saved" in line]
        self.assertEqual(len(warnings), 2, self.viewer.stderr())  # the engine's, the window's
        for line in warnings:
            self.assertIn("No space left on device", line)
        os.remove(fill)
        self.control.ok("unplug")  # the next save writes it
        harness.wait_for(lambda: (harness.read_profile(profile) or {}).get("CaptureCC") == "0",
                         DEADLINE, "the engine's settings saved")
        harness.wait_for(lambda: (harness.read_profile(profile, "viewer") or {}).get(
            "FullScreen") == "1", 2 * DEADLINE, "full screen saved by a retry")
        self.assertEqual(harness.read_profile(profile)["VideoDevice2"],
                         harness.MAGNIFIER_IDENTITY)
        self.assertEqual(sorted(os.listdir(folder)), ["tavelin.ini"])
        self.viewer.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.viewer.wait(DEADLINE), 0, "the exit hung or failed")

    def hold_profile_lock(self):
        """The profile's lock as a live process holds it (this one), until the test ends."""
        lock = self.session.profile_path() + ".lock"
        os.makedirs(os.path.dirname(lock), exist_ok=True)
        with open(lock, "w") as f:  # what the toolkit's lock file says: pid, program, host
            f.write("%d\n%s\n%s\n" % (os.getpid(), os.path.basename(os.readlink(
                "/proc/self/exe")), socket.gethostname()))
        self.addCleanup(lambda: os.path.exists(lock) and os.remove(lock))
        return lock

    def test_full_screen_behind_another_writers_lock_is_saved_once_the_lock_goes(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        profile = self.session.profile_path()
        lock = self.hold_profile_lock()
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        for _ in range(20):
            self.session.key(self.wid, "F11")
        started = time.monotonic()
        self.assertTrue(self.answers_within(5.0), "the channel stopped answering")
        print("\nthe channel answered %.2f s after 20 presses of F11 behind a held lock" %
              (time.monotonic() - started))
        self.session.key(self.wid, "F11")  # an odd count: full screen
        harness.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in self.session.window_state(
            self.wid), DEADLINE, "full screen")
        self.assertIsNone(harness.read_profile(profile, "viewer"))
        warnings = [line for line in self.viewer.stderr().splitlines() if "not saved" in line]
        self.assertEqual(len(warnings), 1, self.viewer.stderr())
        self.assertIn("lock", warnings[0])
        os.remove(lock)
        harness.wait_for(lambda: (harness.read_profile(profile, "viewer") or {}).get(
            "FullScreen") == "1", 2 * DEADLINE, "full screen saved without another press")
        # The window's retry says so; under load its line was once not there yet when the
        # file already held the value.
        harness.wait_for(lambda: "saved again" in self.viewer.stderr(), 2 * DEADLINE,
                         "the retry's line")

    def test_a_half_closed_client_gets_every_answer(self):
        self.start_viewer_session(plugged=True)
        # What `printf 'set zoom 6\nget zoom\n' | socat - UNIX-CONNECT:...` does.
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.settimeout(DEADLINE)
        client.connect(self.session.control_path())
        client.sendall(b"set zoom 6\nget zoom\n")
        client.shutdown(socket.SHUT_WR)
        received = b""
        while True:
            chunk = client.recv(4096)
            if not chunk:
                break
            received += chunk
        client.close()
        self.assertEqual(received, b"ok\nok 6\n")

    def no_picture(self):
        """The notice that no picture comes covers the picture area: black, yellow text."""
        shot = self.session.screenshot()
        top = self.top + harness.PICTURE_TOP
        corners = {shot.pixel(self.left + x, top + y) for x, y in ((5, 5), (1274, 714))}
        text = shot.region_colours(self.left + 200, top + 250, 880, 220)
        return corners == {(0, 0, 0)} and (255, 255, 0) in text and not self.live()

    def wait_live_again(self, what):
        first = harness.wait_for(self.live, DEADLINE, what)
        harness.wait_for(lambda: (self.live() or 0) > first, DEADLINE, "the stamp to advance")

    def test_a_stream_that_dies_without_a_removal_says_so_and_comes_back_by_itself(self):
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        self.control.ok("fault vanish on")  # the stream dies; no removal comes
        died = time.monotonic()
        harness.wait_for(self.no_picture, DEADLINE, "the no-picture notice, not a frozen frame")
        print("\nthe no-picture notice %.1f s after the stream died" % (time.monotonic() - died))
        self.assertFalse(self.lost(), "the device is still attached: no lost connection")
        self.control.ok("fault vanish off")
        self.wait_live_again("the live picture again, without a replug")
        self.assertFalse(self.no_picture())

    def test_one_damaged_frame_in_300_costs_that_frame_and_nothing_more(self):
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        probe = harness.ScreenProbe.start(self.session)
        if probe:
            harness.wait_for(probe.frames, DEADLINE, "the probe to see frames")
        streams = self.control.ok("streams")
        self.control.ok("damage %d" % DAMAGE_EVERY)
        start = time.monotonic()
        notices = 0
        while time.monotonic() - start < DAMAGE_WINDOW:
            notices += self.no_picture()
            time.sleep(1.0)
        end = time.monotonic()
        damaged = int(self.control.ok("damaged"))
        self.control.ok("damage 0")
        self.assertEqual(self.control.ok("streams"), streams, "the stream was started again")
        self.assertEqual(notices, 0, "the no-picture notice showed")
        self.assertGreaterEqual(damaged, 3, "the fault damaged too few frames to tell")
        self.assertTrue(self.live(), "no live picture at the end")
        if not probe:
            print("\nno probe built: frames on screen not counted")
            return
        shown = [t for _, t in probe.frames() if start <= t <= end]
        self.assertGreater(len(shown), 1, "no frames on screen")
        fps = len(shown) / (end - start)
        gap = max(b - a for a, b in zip(shown, shown[1:]))
        print("\n%d damaged frames in %.1f s: %.1f frames per second on screen, longest gap "
              "%.0f ms" % (damaged, end - start, fps, gap * 1e3))
        self.assertGreaterEqual(fps, MIN_SHOWN_FPS)

    def test_frames_that_never_decode_end_the_stream_until_good_ones_come(self):
        self.start_viewer_session(plugged=True)
        harness.wait_for(self.live, DEADLINE, "the live picture")
        streams = int(self.control.ok("streams"))
        self.control.ok("damage 1")  # every frame
        harness.wait_for(self.no_picture, DEADLINE, "the no-picture notice")
        harness.wait_for(lambda: int(self.control.ok("streams")) > streams, DEADLINE,
                         "the stream to be started again")
        self.assertEqual(self.session.window_ids("tavelin"), [], "a restart showed a box")
        self.control.ok("damage 0")
        self.wait_live_again("the live picture once good frames come, without a replug")
        self.assertFalse(self.lost())

    def test_a_busy_device_says_so_once_then_shows_live_when_it_is_free(self):
        self.start_viewer_session(plugged=False)
        self.control.ok("fault busy on")
        self.control.ok("plug")
        box = self.session.find_window("tavelin", DEADLINE)  # the design's warning box
        harness.wait_for(self.no_picture, DEADLINE, "the no-picture notice beside the box")
        # The box has only the status; the log says why, in GStreamer's words.
        why = [line for line in self.viewer.stderr().splitlines()
               if line.startswith("tavelin.media: ") and "Device is busy." in line and
               "in use by another program" in line and "status 800700aa" in line]
        self.assertTrue(why, "no stream error with its debug text in the log:\n" +
                        self.viewer.stderr())
        # The box holds none of the viewer's keys: F11 goes full screen and back beside it.
        for state in (True, False):
            self.session.key(self.wid, "F11")
            harness.wait_for(lambda: ("_NET_WM_STATE_FULLSCREEN" in
                                      self.session.window_state(self.wid)) == state,
                             DEADLINE, "full screen %s beside the box" % ("on" if state else "off"))
        self.session.key(box, "Return")
        time.sleep(4.0)  # some restarts fail meanwhile: none of them shows a box
        self.assertEqual(self.session.window_ids("tavelin"), [])
        self.control.ok("fault busy off")
        self.wait_live_again("the live picture once the device is free, without a replug")
        self.assertEqual(self.session.window_ids("tavelin"), [])

    def test_starts_while_the_viewer_is_stopped_end_soon_and_say_so(self):
        self.start_viewer_session(plugged=False)
        self.viewer.process.send_signal(signal.SIGSTOP)
        try:
            started = time.monotonic()
            starts = [self.session.start_viewer("--simulate", "--sim-unplugged")
                      for _ in range(8)]
            for start in starts:
                self.assertEqual(start.wait(DEADLINE), 1)
                self.assertIn("did not answer", start.stderr())
            print("\n8 starts against a stopped viewer ended after %.1f s" %
                  (time.monotonic() - started))
        finally:
            self.viewer.process.send_signal(signal.SIGCONT)
        again = self.session.start_viewer("--simulate", "--sim-unplugged")
        self.assertEqual(again.wait(DEADLINE), 0, again.stderr())

    def live_and_unsaved(self, session):
        """(viewer, window id) of a viewer showing its live picture, its profile not yet
        written."""
        viewer, wid, control = session.start_simulated(plugged=True)
        left, top, _, _ = session.client_geometry(wid)
        harness.wait_for(lambda: harness.frame_stamp(session.screenshot(), left, top),
                         DEADLINE, "the live picture")
        control.close()
        self.assertIsNone(harness.read_profile(session.profile_path()))
        return viewer, wid

    def assert_saved(self, session, viewer):
        profile = harness.read_profile(session.profile_path())
        self.assertIsNotNone(profile, "the profile was not saved")
        self.assertEqual(profile["VideoDevice2"], harness.MAGNIFIER_IDENTITY)
        self.assertEqual(harness.sanitizer_reports(viewer.stderr()), [])

    def test_term_int_and_hup_end_the_viewer_as_a_confirmed_close(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name):
                session = harness.SimulatedSession()
                with session:
                    viewer, wid = self.live_and_unsaved(session)
                    if number == signal.SIGHUP:  # with the close question open, too
                        session.key(wid, "Escape")
                        session.find_window(harness.EXIT_TITLE)
                    viewer.process.send_signal(number)
                    self.assertEqual(viewer.wait(DEADLINE), 0, viewer.stderr())
                    self.assert_saved(session, viewer)

    def test_the_display_going_away_saves_the_profile(self):
        session = harness.SimulatedSession()
        with session:
            viewer, _ = self.live_and_unsaved(session)
            session.process("Xvfb").kill()
            viewer.wait(DEADLINE)  # the toolkit's own status: the display broke
            self.assert_saved(session, viewer)


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
