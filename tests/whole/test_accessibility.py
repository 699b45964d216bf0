"""What a screen reader finds through AT-SPI: the window, the picture area and the buttons
with useful names, nothing hidden, and the zoom change announced."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

DEADLINE = 60.0  # the accessibility bus starts slowly on a loaded machine
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def require_atspi():
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        print("skipped: python3-pyatspi is not installed")
        raise SystemExit(77)
    if not os.access(BUS_LAUNCHER, os.X_OK) or not shutil.which("dbus-daemon"):
        print("skipped: at-spi2-core or dbus-daemon is missing")
        raise SystemExit(77)


class AccessibilityBus:
    """A D-Bus session bus with the accessibility bus behind it, as on a desktop with a
    screen reader. One for all tests: the AT-SPI client library of this process binds to the
    first bus it meets."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="tavelin-atspi-")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork",
                                        "--print-address=1"], stdout=subprocess.PIPE,
                                       stderr=open(os.path.join(self.root, "dbus.log"), "wb"))
        self.address = self.daemon.stdout.readline().decode().strip()
        if not self.address:
            self.close()
            raise harness.HarnessError("dbus-daemon gave no address")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address  # for pyatspi here
        # The accessibility bus's socket lies in the runtime folder (else in ~/.cache, one
        # name for every bus of the user): one of its own, so that another test's bus at the
        # same time neither finds nor removes it.
        self.launcher = subprocess.Popen(
            [BUS_LAUNCHER, "--launch-immediately"], env=dict(os.environ, XDG_RUNTIME_DIR=self.root),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.root, "atspi.log"), "wb"))

    def close(self):
        for process in (getattr(self, "launcher", None), self.daemon):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if not os.environ.get("TAVELIN_KEEP_TEMP"):
            shutil.rmtree(self.root, ignore_errors=True)


def tree(node, depth=0):
    """[(depth, role, name, description, states)] of node and everything below it."""
    import pyatspi
    states = {pyatspi.stateToString(s) for s in node.getState().getStates()}
    out = [(depth, node.getRoleName(), node.name, node.description, states)]
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            out += tree(child, depth + 1)
    return out


class ScreenReader(harness.SimulatedTestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = AccessibilityBus()

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()

    def setUp(self):
        self.start_viewer_session(plugged=False, env={
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "DBUS_SESSION_BUS_ADDRESS": self.bus.address})

    def application(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "tavelin":
                return app
        return None

    def viewer_tree(self):
        app = harness.wait_for(self.application, DEADLINE, "the viewer on the AT-SPI bus")
        return tree(app)

    def test_everything_shown_has_a_useful_name_and_nothing_hidden_is_exposed(self):
        nodes = harness.wait_for(lambda: (lambda t: t if len(t) >= 9 else None)(
            self.viewer_tree()), DEADLINE, "the whole window on the bus")
        summary = [(depth, role, name) for depth, role, name, _, _ in nodes]
        self.assertEqual(summary, [
            (0, "application", "tavelin"),
            (1, "dialog", "Tavelin Application"),
            (2, "image", "The device connection is lost"),
            (2, "tool bar", "Magnifier controls"),
            (3, "push button", "Magnification 4x"),
            (3, "push button", "Color image, natural colours"),
            (3, "push button", "Rotate image by 180\u00b0, left hand"),
            (3, "push button", "Help"),
            (3, "push button", "Read aloud"),
        ])
        by_name = {name: (description, states) for _, _, name, description, states in nodes}
        self.assertEqual(by_name["The device connection is lost"][0],
                         "The device connection is lost\nPlease check and connect\n"
                         "the device again")
        self.assertIn("Keys: M or +", by_name["Magnification 4x"][0])
        self.assertIn("Key: C", by_name["Color image, natural colours"][0])
        self.assertIn("Key: R", by_name["Rotate image by 180\u00b0, left hand"][0])
        self.assertIn("Key: F1", by_name["Help"][0])
        self.assertIn("Key: T", by_name["Read aloud"][0])
        for _, role, name, _, states in nodes:
            self.assertIn("showing", states, name)
            self.assertNotIn(role, ("combo box", "filler", "panel"), name)

    def test_a_zoom_change_on_the_device_is_announced(self):
        import pyatspi
        from gi.repository import GLib
        self.viewer_tree()
        self.control.ok("plug")
        harness.wait_for(lambda: any(name == "Live picture"
                                     for _, _, name, _, _ in self.viewer_tree()),
                         DEADLINE, "the live picture's name")
        heard = []

        def on_name(event):
            heard.append(event.source.name)
            if "Magnification 15x" in heard:
                pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
        GLib.timeout_add(500, lambda: self.control.ok("set zoom 6") and False)
        GLib.timeout_add(int(DEADLINE * 1000), lambda: pyatspi.Registry.stop() or False)
        pyatspi.Registry.start()
        pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
        self.assertIn("Magnification 15x", heard)


if __name__ == "__main__":
    harness.require_tools()
    require_atspi()
    unittest.main()
