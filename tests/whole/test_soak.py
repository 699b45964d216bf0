"""Hot-plug soak: the viewer under Xvfb, driven through the control channel with replugs at
random intervals, storms, presses during replugs, other cameras and faults, until it must
still answer, show the right picture, and have kept its file descriptors, memory and
profile.

TAVELIN_SOAK_CYCLES sets the number of unplug/replug cycles (a short run by default: 150, or
50 in the sanitizer build),
TAVELIN_SOAK_SEED the random seed (printed, so that a failing run can be repeated)."""

import os
import random
import signal
import time
import unittest

import harness

DEADLINE = 30.0
SHORT_CYCLES = 150
SHORT_CYCLES_SANITIZED = 50
WARM_UP = 5  # cycles before the baseline of descriptors and memory is taken
FD_GROWTH_LIMIT = 8
RSS_GROWTH_LIMIT_KB = 32 * 1024
FAULTS = ("busy", "refuse-720p", "read-error", "vanish")
OTHERS = ("magnifier2", "webcam", "maker-other")


def proc_figures(pid):
    """(open file descriptors, resident memory in kB) of a process."""
    fds = len(os.listdir("/proc/%d/fd" % pid))
    with open("/proc/%d/status" % pid) as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    return fds, rss


class Soak(harness.SimulatedTestCase):
    def setUp(self):
        # Each stream's new threads get malloc arenas of their own, which grow the resident
        # memory for a few hundred cycles before it levels off; with two arenas what grows
        # is what is kept.
        env = {"MALLOC_ARENA_MAX": "2"}
        if os.environ.get("TAVELIN_GST_PRELOAD"):
            # The sanitizer keeps freed memory in quarantine; kept small, growth still shows.
            env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=16"
        self.start_viewer_session(plugged=True, env=env)
        self.session.key(self.wid, "Tab")  # the window has the keyboard from the start
        # The sanitized viewer is some five times slower; its short run is shorter.
        short = SHORT_CYCLES_SANITIZED if os.environ.get("TAVELIN_GST_PRELOAD") else SHORT_CYCLES
        self.cycles = int(os.environ.get("TAVELIN_SOAK_CYCLES", short))
        self.seed = int(os.environ.get("TAVELIN_SOAK_SEED", int(time.time())))
        self.random = random.Random(self.seed)
        self.events = 0
        self.presses = 0
        self.boxes = 0
        self.profile_checks = 0
        self.faults_on = set()
        self.plugged_others = set()

    # --- acting -------------------------------------------------------------------------

    def send(self, *lines):
        for answer in self.control.pipelined(list(lines)):
            self.assertTrue(answer.startswith("ok"), "%r answered %r" % (lines, answer))
        self.events += sum(1 for line in lines if line.split()[0] in ("plug", "unplug"))

    def pause(self, most=0.2):
        time.sleep(self.random.uniform(0, most))

    def dismiss_boxes(self):
        """Answers every box of the viewer with Return, as a user would."""
        for wid, title in self.session.windows().items():
            if wid != self.wid and title != harness.MAIN_TITLE:
                try:
                    self.session.key(wid, "Return")
                    self.boxes += 1
                except harness.HarnessError:
                    pass  # closed meanwhile (a removal closes the boxes about its graph)

    def press_during_replug(self):
        # To whatever has the keyboard, as a user presses on: the window, or a box over it.
        self.session.press(self.random.choice(("r", "m", "plus")))
        self.presses += 1

    def check_profile(self):
        profile = harness.read_profile(self.session.profile_path())
        if profile is None:
            return
        self.assertEqual(sorted(profile), sorted(harness.PROFILE_KEYS), profile)
        self.assertIn(profile["VideoDevice2"],
                      ("", harness.MAGNIFIER_IDENTITY,
                       harness.MAGNIFIER_IDENTITY.replace("SIM0001", "SIM0002")))
        self.assertEqual(profile["FrameRate"], "166666")
        self.profile_checks += 1

    def one_cycle(self):
        roll = self.random.random()
        if roll < 0.15:  # a storm: ten events within a few milliseconds
            self.send(*(["unplug", "plug"] * 5))
        elif roll < 0.3:  # a replug while the preview is still starting
            self.send("unplug", "plug", "unplug", "plug")
        else:
            self.send("unplug")
            self.check_profile()
            self.pause()
            if roll < 0.45:
                self.press_during_replug()
            self.send("plug")
        self.check_profile()
        if self.random.random() < 0.2:
            other = self.random.choice(OTHERS)
            on = other not in self.plugged_others
            self.send(("plug " if on else "unplug ") + other)
            (self.plugged_others.add if on else self.plugged_others.discard)(other)
        if self.random.random() < 0.25:
            fault = self.random.choice(FAULTS)
            on = fault not in self.faults_on
            self.send("fault %s %s" % (fault, "on" if on else "off"))
            (self.faults_on.add if on else self.faults_on.discard)(fault)
        if self.random.random() < 0.3:
            self.dismiss_boxes()
        if self.random.random() < 0.3:
            self.press_during_replug()
        self.pause()

    # --- the soak -----------------------------------------------------------------------

    def test_soak(self):
        pid = self.viewer.process.pid
        print("\nsoak: %d cycles, seed %d" % (self.cycles, self.seed))
        started = time.monotonic()
        baseline = None
        for cycle in range(self.cycles):
            if cycle == WARM_UP:
                baseline = self.quiet_figures(pid)
            elif cycle > WARM_UP and cycle % 100 == 0:
                print("soak: cycle %d: descriptors %d, resident memory %d kB" %
                      ((cycle,) + proc_figures(pid)))
            if cycle in (self.cycles // 3, 2 * self.cycles // 3):
                # A busy device for a stretch: error boxes come up during the storms.
                on = cycle == self.cycles // 3
                self.send("fault busy %s" % ("on" if on else "off"))
                (self.faults_on.add if on else self.faults_on.discard)("busy")
            self.one_cycle()
            self.assertTrue(self.viewer.running(), "the viewer ended in cycle %d" % cycle)
        end = self.quiet_figures(pid)
        self.send("plug")

        def live():
            self.dismiss_boxes()
            return harness.frame_stamp(self.session.screenshot(), self.left, self.top)
        first = harness.wait_for(live, DEADLINE, "the live picture at the end")
        harness.wait_for(lambda: (live() or 0) > first, DEADLINE, "the stamp to advance")
        self.assertNotEqual(self.control.ok("get zoom").strip(), "")
        seconds = time.monotonic() - started
        print("soak: %d cycles, %d plug events, %d presses, %d boxes dismissed, "
              "%d profile checks in %.0f s" %
              (self.cycles, self.events, self.presses, self.boxes, self.profile_checks,
               seconds))
        if baseline:
            print("soak: descriptors %d -> %d, resident memory %d -> %d kB" %
                  (baseline[0], end[0], baseline[1], end[1]))
            self.assertLessEqual(end[0] - baseline[0], FD_GROWTH_LIMIT)
            self.assertLessEqual(end[1] - baseline[1], RSS_GROWTH_LIMIT_KB)
        self.viewer.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.viewer.wait(DEADLINE), 0)

    def quiet_figures(self, pid):
        """Every fault off, every camera gone, every box answered, the lost-connection
        picture shown: then the descriptors and memory, comparable between two such times."""
        for fault in sorted(self.faults_on):
            self.send("fault %s off" % fault)
        self.faults_on.clear()
        for other in sorted(self.plugged_others):
            self.send("unplug " + other)
        self.plugged_others.clear()
        self.send("unplug")
        harness.wait_for(lambda: self.lost_after_boxes(), DEADLINE,
                         "the lost-connection picture with no magnifier")
        self.check_profile()
        time.sleep(0.5)  # the streaming threads of the last stream end
        return proc_figures(pid)

    def lost_after_boxes(self):
        self.dismiss_boxes()
        return harness.shows_lost_picture(self.session.screenshot(), self.left, self.top)


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
