"""The layer check on small source trees: it must see what breaks the layers and nothing else."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402


def tree(files):
    """A source tree in a temporary folder: {path: text}."""
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)
    return root


class LayerCheck(unittest.TestCase):
    def problems(self, files):
        with tree(files) as root:
            return check_layers.problems(root)

    def test_clean_trees_pass(self):
        cases = {
            "downward includes": {
                "app/Main.cpp": '#include "device/Model.h"\n#include "platform/base/Handle.h"\n',
                "device/Model.h": '#include "res/Ids.h"\n',
                "res/Ids.h": "",
                "platform/base/Handle.h": "",
            },
            "own folder and the same group": {
                "platform/com/A.h": '#include "platform/com/B.h"\n#include "platform/base/C.h"\n',
                "platform/com/B.h": "",
                "platform/base/C.h": "",
            },
            "system and missing headers are not the product's": {
                "graph/G.cpp": "#include <gst/gst.h>\n#include \"gen/ui_main.h\"\n",
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                self.assertEqual(self.problems(files), [])

    def test_upward_include_is_named(self):
        found = self.problems({
            "platform/media/Pipe.h": '#include "platform/Platform.h"\n',
            "platform/Platform.h": "",
        })
        self.assertEqual(found, ["platform/media/Pipe.h includes platform/Platform.h: "
                                 "upward (platform is above platform/media)"])

    def test_includes_are_resolved_as_the_compiler_does(self):
        # Beside the including file first, then from the root: a relative path is the folder
        # it leads to, whatever it looks like.
        cases = [
            ("up and into another folder", {
                "device/Strip.h": '#include "../app/ClientLayout.h"\n',
                "app/ClientLayout.h": "",
            }, ["device/Strip.h includes app/ClientLayout.h: upward (app is above device)"]),
            ("up and down again", {
                "platform/media/Pipe.h": '#include "./../Platform.h"\n',
                "platform/Platform.h": "",
            }, ["platform/media/Pipe.h includes platform/Platform.h: "
                "upward (platform is above platform/media)"]),
            ("beside the file", {
                "device/Strip.h": '#include "Model.h"\n#include "../res/Ids.h"\n',
                "device/Model.h": "",
                "res/Ids.h": "",
            }, []),
            ("beside the file before the root", {
                "device/Strip.h": '#include "app/Local.h"\n',
                "device/app/Local.h": "",
                "app/Local.h": "",
            }, []),  # device/app/Local.h is the one found, in device's own folder
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.problems(files), expected)

    def test_the_simulator_is_reached_only_through_the_simulated_backends_and_devices(self):
        sim = {"platform/sim/SimState.h": "", "platform/sim/SimSource.cpp":
               '#include "platform/sim/SimState.h"\n'}
        allowed = ["platform/backends/SimCaptureBackend.cpp", "platform/devices/SimulatedBus.h"]
        refused = ["platform/backends/V4l2CaptureBackend.cpp", "platform/media/MediaClasses.cpp",
                   "app/Main.cpp"]
        for path in allowed + refused:
            with self.subTest(path):
                found = self.problems(dict(sim, **{path: '#include "platform/sim/SimState.h"\n'}))
                self.assertEqual(found, [] if path in allowed else [
                    "%s includes platform/sim/SimState.h: platform/sim is reached only from "
                    "platform/backends/Sim*, platform/devices/Sim*" % path])
        # Reached by a relative path, it is still the simulator.
        found = self.problems(dict(sim, **{"platform/media/Graph.cpp":
                                           '#include "../sim/SimState.h"\n'}))
        self.assertEqual(len(found), 1)
        self.assertIn("platform/sim is reached only from", found[0])

    def test_cycle_within_a_group_is_found(self):
        found = self.problems({
            "platform/com/A.h": '#include "platform/base/B.h"\n',
            "platform/base/B.h": '#include "platform/com/A.h"\n',
        })
        self.assertIn("folders in a cycle: platform/base -> platform/com", found)
        self.assertIn("headers in a cycle: platform/base/B.h -> platform/com/A.h", found)

    def test_folder_without_a_layer(self):
        found = self.problems({
            "app/Main.cpp": '#include "platform/extra/X.h"\n',
            "platform/extra/X.h": "",
        })
        self.assertEqual(len(found), 1)
        self.assertIn("a folder without a layer", found[0])

    def test_platform_code_sits_in_its_folders_namespace(self):
        cases = [
            ("own namespace", "platform/media/Pin.h",
             "namespace platform::media {\nclass Pin {};\n} // namespace platform::media\n", []),
            ("top platform folder", "platform/Platform.h",
             "namespace platform {\nint start();\n} // namespace platform\n", []),
            ("another folder's class declared ahead", "platform/devices/Bus.h",
             "namespace platform::backends {\nclass CaptureBackend;\n}\n\n"
             "namespace platform::devices {\nstruct Bus;\n} // namespace platform::devices\n", []),
            ("code in the parent's namespace", "platform/devices/Bus.h",
             "namespace platform {\nstruct Bus {};\n} // namespace platform\n",
             ["platform/devices/Bus.h: namespace platform in platform/devices, "
              "not platform::devices"]),
            ("code in a sibling's namespace", "platform/backends/Format.h",
             "namespace platform::media {\nstruct Format {};\n} // namespace platform::media\n",
             ["platform/backends/Format.h: namespace platform::media in platform/backends, "
              "not platform::backends"]),
            ("folders above the platform are left alone", "device/Model.h",
             "namespace model {\nint rows();\n} // namespace model\n", []),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.problems({path: text}), expected)

    def test_exit_status(self):
        for files, status in (({"app/A.cpp": '#include "device/D.h"\n', "device/D.h": ""}, 0),
                              ({"device/D.h": '#include "app/A.h"\n', "app/A.h": ""}, 1)):
            with self.subTest(status=status), tree(files) as root:
                run = subprocess.run([sys.executable, os.path.join(HERE, "check_layers.py"), root],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout)
                self.assertIn("%d layering problem(s)" % status, run.stdout)


if __name__ == "__main__":
    unittest.main()
