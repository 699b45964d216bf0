"""bench/run --short on the built viewer: it runs every subject and writes every figure."""

import json
import os
import subprocess
import sys
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "whole"))
import harness  # noqa: E402

KEYS = ("fps_shown", "frames_lost", "cpu_ms_per_frame", "latency_ms_p50", "latency_ms_p99",
        "start_ms_no_device", "start_ms_first_frame", "unplug_to_lost_ms", "replug_to_live_ms",
        "ui_block_ms_max", "ui_ping_ms_p99", "ui_ping_ms_max", "peers")
PEERS = ("ximagesink", "xvimagesink", "glimagesink", "mpv --vo=x11", "mpv --vo=gpu", "ffplay")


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
