"""bench/run --short on the built viewer: it runs every subject and writes every figure."""

import json
import os
import subprocess
import sys
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "whole"))
import harness  # noqa: E402


def bench_module():
    """bench/run as a module, for its arithmetic."""
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("bench_run", os.path.join(TOP, "bench", "run"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("bench_run", loader))
    loader.exec_module(module)
    return module

KEYS = ("fps_shown", "frames_lost", "cpu_ms_per_frame", "latency_ms_p50", "latency_ms_p99",
        "start_ms_no_device", "start_ms_first_frame", "unplug_to_lost_ms", "replug_to_live_ms",
        "ui_block_ms_max", "ui_ping_ms_p99", "ui_ping_ms_max", "peers")
PEERS = ("ximagesink", "xvimagesink", "glimagesink", "mpv --vo=x11", "mpv --vo=gpu", "ffplay")


class Figures(unittest.TestCase):
    def test_a_stamp_seen_again_is_matched_with_its_latest_hand_over(self):
        bench = bench_module()
        # A ring of three stamps handed on every 10 ms, twice round.
        made = [(s, 0.010 * i, 4) for i, s in enumerate([0, 1, 2, 0, 1, 2])]
        seen = [(1, 0.001),   # before any hand-over of its stamp: the screen's old picture
                (0, 0.003), (2, 0.025),
                (0, 0.034),   # the second round's 0, not the first's
                (1, 0.047), (1, 0.048)]  # seen twice: the first sighting counts
        self.assertEqual(bench.match_frames(made, seen), {0: 0.003, 2: 0.025, 3: 0.034,
                                                          4: 0.047})

    def test_maxima_are_of_all_repetitions_and_medians_keep_their_range(self):
        bench = bench_module()
        out = bench.summarise([
            {"cpu_ms_per_frame": 1.0, "ui_ping_ms_max": 9.0, "frames_lost": 0},
            {"cpu_ms_per_frame": 1.4, "ui_ping_ms_max": 141.0, "frames_lost": 2},
            {"cpu_ms_per_frame": 1.1, "ui_ping_ms_max": 8.0, "frames_lost": 1},
            {"ran": False, "why": "a repetition that did not run counts for nothing"}])
        self.assertEqual(out["repetitions"], 3)
        self.assertEqual(out["ui_ping_ms_max"], 141.0)  # one stall in one repetition shows
        self.assertEqual(out["frames_lost"], 3)
        self.assertEqual((out["cpu_ms_per_frame"], out["cpu_ms_per_frame_min"],
                          out["cpu_ms_per_frame_max_of_reps"]), (1.1, 1.0, 1.4))
        self.assertAlmostEqual(bench.spread([1.0, 1.1, 1.2])["spread"], 0.2 / 1.1)


class ShortBench(unittest.TestCase):
    def test_short_run_writes_every_figure(self):
        out = os.environ["TAVELIN_BENCH_OUT"]
        if os.path.exists(out):
            os.unlink(out)
        result = subprocess.run(
            [os.path.join(TOP, "bench", "run"), "--short", "--viewer", os.environ["TAVELIN_BIN"],
             "--plugins", os.environ["TAVELIN_GST_PLUGINS"], "--probe",
             os.environ["TAVELIN_PROBE"], "--out", out],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=800)
        text = result.stdout.decode("utf-8", "replace")
        print(text)
        self.assertEqual(result.returncode, 0, text)
        with open(out) as f:
            figures = json.load(f)
        for key in KEYS:
            self.assertIn(key, figures)
        # The viewer's own figures are measured; what they are is the bench's to print.
        for key in KEYS[:-1]:
            self.assertIsNotNone(figures[key], key)
        self.assertEqual(sorted(figures["peers"]), sorted(PEERS))
        for name, peer in figures["peers"].items():
            self.assertIn("cpu_ms_per_frame", peer, name)
            self.assertIn("fps_shown", peer, name)
        # The players a desktop has run here too; only Xv has no port on a virtual screen.
        for name in ("ximagesink", "mpv --vo=x11", "ffplay"):
            self.assertTrue(figures["peers"][name]["ran"], figures["peers"][name].get("why"))
        self.assertIn("viewer / best peer", text)
        # Each viewer case beside its floor, and the bench's own spread printed.
        for name in ("viewer mjpeg", "viewer yuyv", "viewer mjpeg full screen",
                     "viewer mjpeg full screen 3840x2160"):
            self.assertIsNotNone(figures["floor_ratios"].get(name), name)
            floor = figures["subjects"]["floor" + name[len("viewer"):]]
            self.assertTrue(floor.get("ran"), floor.get("why"))
        self.assertIn("spread", text)
        # Fed the ring made beforehand: its source hands frames on for next to nothing.
        for fmt in ("mjpeg", "yuyv"):
            self.assertLess(figures["source_ms_per_frame"][fmt], 1.0, fmt)
        # The simulated source's renderer, measured apart.
        self.assertEqual(sorted(figures["sim_render_us_per_frame"]),
                         ["cached-us", "new-picture-us"])
        self.assertIn("simulated source's renderer", text)
        # The ratios against the peer that puts images as the viewer does, on both formats,
        # and what full screen costs against the window.
        for key in ("latency_ms_p99", "cpu_ms_per_frame_yuyv", "cpu_full_screen_vs_window"):
            self.assertIsNotNone(figures["ratios"].get(key), key)
        big = figures["subjects"]["viewer mjpeg full screen 3840x2160"]
        self.assertTrue(big.get("ran"), big.get("why"))
        for name, subject in figures["subjects"].items():
            if subject.get("ran"):
                self.assertIsNotNone(subject.get("made_vs_60fps"), name)


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
