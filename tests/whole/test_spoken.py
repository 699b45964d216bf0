"""What a screen reader user hears: the real Orca, with speech on, says every change of the
viewer's state once, read back from what Orca logs as spoken."""

import os
import re
import shutil
import time
import unittest

import harness
from test_accessibility import AccessibilityBus

DEADLINE = 60.0  # Orca and the accessibility bus start slowly on a loaded machine
SETTLE = 1.5  # how long a repeated sentence would take to follow the first
SPOKEN = "SPEECH OUTPUT: '"
ORCA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "orca_flushed_log.py")

SPEECHD_CONF = """AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""


def require_orca():
    for tool in ("orca", "speech-dispatcher", "dbus-daemon"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            raise SystemExit(77)
    if not os.access("/usr/lib/speech-dispatcher-modules/sd_espeak-ng", os.X_OK):
        print("skipped: speech-dispatcher's espeak-ng module is not installed")
        raise SystemExit(77)


class OrcaLog:
    """The sentences Orca says, in order, from its debug log."""

    def __init__(self, path):
        self.path = path

    def sentences(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            return []
        # SPEECH OUTPUT: 'TEXT'{VOICE}, the text itself perhaps with quotes in it
        out = []
        for line in lines:
            if SPOKEN in line:
                text = line.split(SPOKEN, 1)[1]
                quoted = re.match(r"(.*)'\s*(\{.*\})?$", text)
                out.append(quoted.group(1) if quoted else text)
        return out


class SpokenState(harness.SimulatedTestCase):
    def start_orca(self):
        """Orca on the session's screen and bus, its speech going to the null audio driver."""
        home = os.path.join(self.session.root, "home")
        os.makedirs(os.path.join(home, "Pictures"))
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        speechd = os.path.join(self.session.config_dir, "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF)
        prefs = os.path.join(self.session.root, "orca")
        os.makedirs(prefs)
        self.log = OrcaLog(os.path.join(self.session.root, "orca.log"))
        env = self.session.env({"HOME": home, "DBUS_SESSION_BUS_ADDRESS": self.bus.address})
        with open(shutil.which("orca")) as script:  # the Python that Orca's modules are for
            python = script.readline()[2:].split()[0]
        orca = self.session.start_program("orca", [python, ORCA, "-u", prefs, "--debug-file",
                                                   self.log.path],
                                          env=env, stdout_name="orca.out", stderr_name="orca.err",
                                          new_session=True)
        harness.wait_for(lambda: self.log.sentences() or orca.poll() is not None, DEADLINE,
                         "Orca's first sentence")
        if orca.poll() is not None:
            with open(os.path.join(self.session.root, "orca.out"), errors="replace") as out:
                self.fail("Orca ended at once (%d): %s" % (orca.returncode, out.read()))
        return home

    def said_after(self, action, sentence, what):
        """Does the action and waits until Orca says a sentence holding `sentence`; then
        checks that it is said once, and returns all that was said meanwhile."""
        before = len(self.log.sentences())
        action()
        started = time.monotonic()
        harness.wait_for(lambda: any(sentence in s for s in self.log.sentences()[before:]),
                         DEADLINE, "Orca to say %r (%s)" % (sentence, what))
        heard = time.monotonic() - started
        time.sleep(SETTLE)
        said = self.log.sentences()[before:]
        print("%-45s %.2f s: %s" % (what, heard, said))
        self.assertEqual(sum(sentence in s for s in said), 1, "%s: %s" % (what, said))
        return said

    def key(self, key):
        def press():
            self.session.activate(self.wid)
            time.sleep(0.2)
            self.session.send_key(key)
        return press

    def test_every_change_of_state_is_spoken_once(self):
        self.session = harness.open_session(self, harness.SimulatedSession)
        # The registry behind the accessibility bus reads the keyboard of this screen.
        os.environ["DISPLAY"] = self.session.display
        self.bus = AccessibilityBus()
        self.addCleanup(self.bus.close)
        home = self.start_orca()
        self.start_viewer_session(plugged=False, env={
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            "HOME": home})
        # The focus is on the strip: Orca says the button it is on, the only one that works
        # without a device.
        harness.wait_for(lambda: any("Help" in s for s in self.log.sentences()),
                         DEADLINE, "Orca to say the focused button")
        self.said_after(self.key("m"), "No magnifier is connected.", "M without a device")
        self.said_after(self.key("space"), "There is no live picture to freeze.",
                        "freeze without a device")
        self.said_after(self.key("ctrl+s"), "There is no live picture to save.",
                        "snapshot without a device")
        self.said_after(lambda: self.control.ok("plug"), "The magnifier is connected.",
                        "the magnifier plugged in")
        harness.wait_for(lambda: harness.frame_stamp(self.session.screenshot(), self.left,
                                                     self.top), DEADLINE, "the live picture")
        self.said_after(self.key("m"), "Magnification 12x", "M")
        self.said_after(lambda: self.control.ok("set zoom 6"), "Magnification 15x",
                        "the zoom changed on the device")
        self.said_after(self.key("c"), "Black on white", "C")
        self.said_after(self.key("r"), "Right hand", "R")
        self.said_after(self.key("space"), "Frozen", "Space")
        self.said_after(self.key("space"), "Live picture", "Space again")
        self.said_after(self.key("ctrl+s"), "Picture saved in Pictures", "Ctrl+S")
        self.said_after(self.key("F11"), "Full screen", "F11")
        self.said_after(self.key("F11"), "Full screen off", "F11 again")
        self.said_after(lambda: self.control.ok("fault vanish on"),
                        "No picture from the magnifier", "the stream died")
        self.said_after(lambda: self.control.ok("fault vanish off"),
                        "The picture from the magnifier is back.", "the stream came back")
        # Unplugged while no picture comes: the loss is said, and not that the picture is back.
        self.said_after(lambda: self.control.ok("fault vanish on"),
                        "No picture from the magnifier", "the stream died again")
        said = self.said_after(lambda: self.control.ok("unplug"),
                               "The device connection is lost.", "the magnifier unplugged")
        self.assertFalse([s for s in said if "is back" in s], said)
        self.control.ok("fault vanish off")
        # A model that locks its settings: its keys say why they do nothing.
        self.control.ok("set gamma 5")
        self.said_after(lambda: self.control.ok("plug"), "The magnifier is connected.",
                        "a locked model plugged in")
        for key in ("m", "c", "r"):
            self.said_after(self.key(key),
                            "This magnifier model does not allow this setting.",
                            "%s on a locked model" % key.upper())
        # About: every line, the web address and the version too.
        said = self.said_after(self.key("F1"), "Software Version: v", "About")
        self.assertTrue([s for s in said if "Internet:" in s and "Licence:" in s], said)
        self.session.send_key("Return")
        # The desktop's quit key asks the close question; Escape keeps the viewer.
        self.said_after(self.key("ctrl+q"), "Are you sure you want to exit system?", "Ctrl+Q")
        self.session.send_key("Escape")
        time.sleep(SETTLE)
        self.assertTrue(self.viewer.running())
        # The Help menu opens on its first item, which is said.
        self.said_after(self.key("F4"), "About Tavelin\tF1", "the Help menu")
        self.session.send_key("Escape")


if __name__ == "__main__":
    harness.require_tools()
    require_orca()
    unittest.main()
