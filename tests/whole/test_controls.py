"""The magnifier under the user's hands: the toolbar's buttons and keys drive the simulated
device, its pictures show the device's state, Help opens its menu."""

import tempfile
import time
import unittest

import harness

LIVE_DEADLINE = 30.0
FOLLOW_DEADLINE = 5.0  # the poll runs every 500 ms; screenshots and a loaded machine add more
# Mean per channel over a picture's opaque pixels: the screen shows it unscaled, so the right
# picture matches exactly; the zoom pictures differ from each other by only a few.
MAX_PICTURE_DIFFERENCE = 1.0
HANDS = (harness.HAND_L, harness.HAND_R)


class Controls(harness.SimulatedTestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures_dir = tempfile.TemporaryDirectory(prefix="tavelin-pictures-")
        cls.pictures = harness.ButtonPictures(cls.pictures_dir.name)

    @classmethod
    def tearDownClass(cls):
        cls.pictures_dir.cleanup()

    def start(self, plugged=True, before_plug=()):
        self.start_with_device(plugged, before_plug, LIVE_DEADLINE)

    # --- helpers ------------------------------------------------------------------------

    def wait_live(self):
        return harness.wait_for(
            lambda: harness.frame_stamp(self.session.screenshot(), self.left, self.top),
            LIVE_DEADLINE, "the live picture")

    def value(self, name):
        return int(self.control.ok("get " + name))

    def writes(self, name):
        return int(self.control.ok("writes " + name))

    def zoom_shown(self):
        return self.pictures.zoom_step(self.session.screenshot(), self.buttons, self.left,
                                       self.top)

    def wait_zoom_shown(self, step, disabled=False, deadline=FOLLOW_DEADLINE):
        started = time.monotonic()
        harness.wait_for(lambda: self.zoom_shown() == (step, disabled), deadline,
                         "the Magnification button to show step %d%s" %
                         (step, " disabled" if disabled else ""), interval=0.02)
        return time.monotonic() - started

    def picture_difference(self, command, picture, disabled=False, shot=None):
        # The colour mode's name covers the foot of the Color button's picture.
        rows = harness.COLOR_PICTURE_ROWS if command == harness.COLOR_IMAGE else None
        return self.pictures.difference(shot or self.session.screenshot(), self.buttons,
                                        self.left, self.top, command, picture, disabled, rows)

    def assert_shows(self, command, picture, disabled=False):
        harness.wait_for(lambda: self.picture_difference(command, picture, disabled) <
                         MAX_PICTURE_DIFFERENCE, FOLLOW_DEADLINE,
                         "button %d to show picture %d" % (command, picture))

    def assert_hand_shown(self, picture, disabled=False):
        """The Rotate button's picture, told apart from the other hand's."""
        harness.wait_for(lambda: self.pictures.shown(self.session.screenshot(), self.buttons,
                                                     self.left, self.top, harness.ROTATE_IMAGE,
                                                     HANDS) == (picture, disabled),
                         FOLLOW_DEADLINE, "the hand %d" % picture)
        self.assert_shows(harness.ROTATE_IMAGE, picture, disabled)

    def notice_pixels(self):
        """The pixels of the notices' yellow in the middle of the picture area."""
        shot = self.session.screenshot()
        width, height = harness.PICTURE_SIZE
        top = self.top + harness.PICTURE_TOP
        return sum(1 for y in range(top + height // 3, top + 2 * height // 3, 2)
                   for x in range(self.left + width // 4, self.left + 3 * width // 4, 2)
                   if shot.pixel(x, y) == (255, 255, 0))

    def wait_notice(self):
        """A notice in large print shows over the middle of the picture."""
        harness.wait_for(lambda: self.notice_pixels() > 50, FOLLOW_DEADLINE,
                         "a notice over the picture", interval=0.05)

    def click(self, command):
        x, y = self.buttons.centre(command)
        self.session.click(self.left + x, self.top + y)

    def key(self, name):
        self.session.key(self.wid, name)

    def wait_value(self, name, expected):
        harness.wait_for(lambda: self.value(name) == expected, FOLLOW_DEADLINE,
                         "%s to become %d" % (name, expected))

    # --- the tests ----------------------------------------------------------------------

    def test_seven_magnification_presses_walk_every_step_and_back(self):
        self.start()
        self.wait_zoom_shown(4)
        presses = [lambda: self.click(harness.MAGNIFICATION), lambda: self.key("m"),
                   lambda: self.key("plus"), lambda: self.key("KP_Add")]
        for press, step in enumerate([5, 6, 0, 1, 2, 3, 4]):
            presses[press % len(presses)]()
            self.wait_value("zoom", step)
            self.wait_zoom_shown(step)
        self.assertEqual(self.writes("zoom"), 7)  # each step once, the start last

    def test_color_image_cycles_the_mode_and_keeps_its_picture(self):
        self.start()
        self.assert_shows(harness.COLOR_IMAGE, harness.COLOR_PICTURE)
        for mode in [1, 2, 3, 4, 0]:
            self.key("c")
            self.wait_value("brightness", mode)
            self.assertLess(self.picture_difference(harness.COLOR_IMAGE, harness.COLOR_PICTURE),
                            MAX_PICTURE_DIFFERENCE)
        self.assertEqual(self.writes("brightness"), 5)

    def test_rotate_turns_the_hand_with_a_new_stream(self):
        self.start()
        self.assert_hand_shown(harness.HAND_L)
        streams = int(self.control.ok("streams"))
        self.key("r")
        self.wait_value("backlight", 1)
        self.assert_hand_shown(harness.HAND_R)
        harness.wait_for(lambda: int(self.control.ok("streams")) == streams + 1,
                         FOLLOW_DEADLINE, "a new stream")
        first = self.wait_live()
        harness.wait_for(lambda: (harness.frame_stamp(self.session.screenshot(), self.left,
                                                      self.top) or 0) > first,
                         LIVE_DEADLINE, "live video after the rotation")
        self.click(harness.ROTATE_IMAGE)
        self.wait_value("backlight", 0)
        self.assert_hand_shown(harness.HAND_L)

    def test_zoom_changed_on_the_device_shows_by_the_poll_and_at_once_by_reports(self):
        self.start()
        self.wait_zoom_shown(4)
        self.control.ok("set zoom 6")
        polled = self.wait_zoom_shown(6)
        self.control.ok("events on")
        reported = []
        for step in (1, 2, 3):
            self.control.ok("set zoom %d" % step)
            reported.append(self.wait_zoom_shown(step))
        print("\nzoom on the button after a change on the device: by the poll %.0f ms; "
              "reported by the device %s ms (screenshots included)" %
              (polled * 1000, ", ".join("%.0f" % (r * 1000) for r in reported)))
        self.assertEqual(self.writes("zoom"), 0)
        # The hand changed on the device, reported or polled: the button follows, and the
        # change shows in large print.
        for events, hand in (("on", 1), ("off", 0)):
            self.control.ok("events " + events)
            self.control.ok("set backlight %d" % hand)
            self.assert_hand_shown(HANDS[hand])
            self.wait_notice()
        self.assertEqual(self.writes("backlight"), 0)

    def test_zoom_values_at_connection_are_masked_and_never_written(self):
        self.start(before_plug=["set zoom 0x13"])
        self.wait_zoom_shown(3)  # the low four bits: step 3, 8x
        self.control.ok("unplug")
        self.control.ok("set zoom 9")  # no step: shown as 4x
        self.control.ok("plug")
        self.wait_live()
        self.wait_zoom_shown(0)
        self.assertEqual(self.writes("zoom"), 0)
        self.assertEqual(self.value("zoom"), 9)

    def test_a_locked_model_disables_three_buttons_while_the_zoom_follows(self):
        self.start(before_plug=["set gamma 5", "set saturation 10"])
        self.wait_zoom_shown(0, disabled=True)  # the initial 4x picture, greyed
        shot = self.session.screenshot()
        self.assertLess(self.picture_difference(harness.COLOR_IMAGE, harness.COLOR_PICTURE,
                                                True, shot), MAX_PICTURE_DIFFERENCE)
        self.assertEqual(self.pictures.shown(shot, self.buttons, self.left, self.top,
                                             harness.ROTATE_IMAGE, HANDS),
                         (harness.HAND_L, True))
        self.assertLess(self.picture_difference(harness.HELP, harness.HELP_PICTURE, False,
                                                shot), MAX_PICTURE_DIFFERENCE)
        self.assertEqual(self.notice_pixels(), 0)
        for key in ("m", "c", "r"):
            self.key(key)
        self.wait_notice()  # why the keys do nothing, in large print as well
        self.click(harness.MAGNIFICATION)
        self.control.ok("set zoom 2")
        self.wait_zoom_shown(2, disabled=True)
        for name in ("zoom", "brightness", "backlight"):
            self.assertEqual(self.writes(name), 0, name)
        self.assertEqual(int(self.control.ok("reads gamma")), 1)
        self.assertEqual(int(self.control.ok("reads saturation")), 0)  # nothing after the marker
        # A normal model plugged in next is controlled, on the steps its range allows.
        self.control.ok("unplug")
        self.control.ok("set gamma 0")
        self.control.ok("set saturation 255")  # no mask over the frame counter
        self.control.ok("range zoom 0 3")
        self.control.ok("plug")
        self.wait_live()
        self.wait_zoom_shown(2)
        for step in (3, 0, 1):
            self.key("m")
            self.wait_value("zoom", step)
            self.wait_zoom_shown(step)

    def test_without_a_device_the_device_buttons_are_disabled_and_their_keys_do_nothing(self):
        self.start(plugged=False)
        self.wait_zoom_shown(0, disabled=True)  # the initial picture, greyed
        for key in ("m", "r", "c"):
            self.key(key)
        self.click(harness.MAGNIFICATION)
        time.sleep(1.0)
        self.assertEqual(self.zoom_shown(), (0, True))
        self.assert_hand_shown(harness.HAND_L, disabled=True)
        self.control.ok("plug")
        self.wait_live()
        self.wait_zoom_shown(4)  # what the device says, and enabled
        for name in ("zoom", "brightness", "backlight"):
            self.assertEqual(self.writes(name), 0, name)

    def test_the_help_arrow_opens_the_menu_under_the_help_button(self):
        self.start(plugged=False)
        harness.open_help_menu(self.session, self.buttons, self.left, self.top)
        self.assertEqual(self.session.window_ids("About"), [])  # the arrow is not the body
        # The menu has the keyboard and opens on "&About Tavelin": Return chooses it, and the
        # same About message comes as from the button's body and F1.
        self.session.press("Return")
        for ask in (lambda: None, lambda: self.key("F1"),
                    lambda: self.click(harness.HELP)):
            ask()
            about = self.session.find_window("About")
            self.session.key(about, "Return")
            harness.wait_for(lambda: not self.session.window_ids("About"), FOLLOW_DEADLINE,
                             "the About message to close")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
