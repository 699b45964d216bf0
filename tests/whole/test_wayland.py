"""The viewer on a Wayland desktop (weston, headless, on Qt's Wayland plugin): the live picture,
the device unplugged and plugged in again, and a second start, with the GL video window and
the raster one; and what a screen reader finds and presses there. There is no X server here,
so nothing runs through XWayland. weston's headless backend has no seat, so the keys are
pressed on a weston with its X11 backend (inside an Xvfb that only weston sees). weston has no
XDG activation: the raise of a second start is shown on a headless sway."""

import os
import unittest

import harness
import test_accessibility
import wayland_token

TOKEN = "tavelin-test-token-1"
STRIP_WHITE = (255, 255, 255)
# Waits poll: generous, for a loaded machine where the compositor answers late.
DEADLINE = 60.0


def design_sized(shot, place):
    """Whether the picture at place fills the design's 1280 x 720 pixels, one to one: the
    stamp's row runs dark up to the right edge, and the window's border (the colour left of
    the picture) starts right after it and right under the picture."""
    left, top = place
    width, height = harness.PICTURE_SIZE
    row = top + harness.PICTURE_TOP + 2
    bottom = top + harness.PICTURE_TOP + height
    if left < 1 or left + width >= shot.width or bottom >= shot.height:
        return False
    border = shot.pixel(left - 1, row)
    return (all(c < 70 for c in shot.pixel(left + width - 1, row)) and
            shot.pixel(left + width, row) == border and
            shot.pixel(left + width // 2, bottom - 1) != border and
            shot.pixel(left + width // 2, bottom) == border)


class WaylandDesktop(unittest.TestCase):
    def stamp_at(self, place):
        return harness.frame_stamp(self.session.screenshot(), *place)

    def advancing(self, place, what):
        """Waits until the stamp at place has moved on twice: the picture is live."""
        first = harness.wait_for(lambda: self.stamp_at(place), DEADLINE, what)
        harness.wait_for(lambda: (self.stamp_at(place) or 0) > first, DEADLINE, what + " advancing")

    def assert_design_size(self, place):
        self.assertTrue(design_sized(self.session.screenshot(), place), place)

    def check_desktop(self, video_window):
        self.session = harness.open_session(self, harness.WaylandSession)
        viewer, control = self.session.start_simulated(
            env={"TAVELIN_VIDEO_WINDOW": video_window})
        self.addCleanup(control.close)
        place = harness.wait_for(lambda: harness.find_live_picture(self.session.screenshot()),
                                 30, "the live picture on the Wayland screen")
        self.advancing(place, "the frame stamp")
        self.assert_design_size(place)

        control.ok("unplug")
        harness.wait_for(
            lambda: harness.shows_lost_picture(self.session.screenshot(), *place), DEADLINE,
            "the lost-connection picture")
        control.ok("plug")
        self.advancing(place, "the frame stamp after the magnifier came back")

        # weston has no XDG activation: the running viewer says so and stays as it is.
        second = self.session.start_viewer("--simulate", env={"XDG_ACTIVATION_TOKEN": TOKEN})
        self.assertEqual(second.wait(10), 0, second.stderr())
        harness.wait_for(lambda: "no XDG activation (xdg_activation_v1)" in viewer.stderr(),
                         10, "the first viewer's log line on the activation")
        self.assertTrue(viewer.running(), viewer.stderr())
        self.advancing(place, "the frame stamp after the second start")
        self.assertEqual(harness.sanitizer_reports(viewer.stderr()), [])

    def test_the_raster_video_window(self):
        self.check_desktop("raster")

    def test_the_gl_video_window(self):
        self.check_desktop("gl")


def strip_painted(shot, left, top):
    """Whether the strip of the window whose picture is at (left, top) is painted: white right
    of its buttons (the Color button as wide as its names need), over its whole height."""
    # weston may place the window with its right part off the screen.
    width = min(660, shot.width - (left + 600))
    return shot.region_colours(left + 600, top + 4, width, harness.PICTURE_TOP - 8, step=8) == {
        STRIP_WHITE}


def covers_the_screen(shot):
    """Whether the strip's white lies on the screen's top row, right of the buttons, up to the
    screen's edge: the window is full screen."""
    return {shot.pixel(x, 1) for x in range(600, shot.width, 40)} == {STRIP_WHITE}


class KeysOnWayland(unittest.TestCase):
    """M, F11 and Escape on a Wayland desktop with a keyboard, and the window as it was after
    full screen."""

    def check_keys(self, video_window):
        session = harness.open_session(self, harness.WaylandKeyboardSession)
        viewer, control = session.start_simulated(env={"TAVELIN_VIDEO_WINDOW": video_window})
        self.addCleanup(control.close)
        place = harness.wait_for(lambda: harness.find_live_picture(session.screenshot()),
                                 30, "the live picture on the Wayland screen")
        left, top = place

        # weston hands its keyboard focus to the clicked window in its own time, later on a
        # loaded machine, and a click that comes before the pointer's arrival is lost: click
        # and press M until the magnifier takes its next zoom (a key before the focus goes
        # nowhere).
        zoom = int(control.ok("get zoom"))

        def zoomed():
            return int(control.ok("get zoom")) != zoom
        for _ in range(8):
            session.click(left + 640, top + harness.PICTURE_TOP + 360)
            session.press("m")
            try:
                harness.wait_for(zoomed, 10, "the magnifier's next zoom")
                break
            except harness.HarnessError:
                continue
        self.assertTrue(zoomed(), "M never reached the window: no keyboard focus from weston")

        self.assertFalse(covers_the_screen(session.screenshot()))
        for leave in ("F11", "Escape"):
            session.press("F11")
            harness.wait_for(lambda: covers_the_screen(session.screenshot()), DEADLINE,
                             "the full-screen window")
            session.press(leave)
            # weston puts the window back where it was, at its size; strip and picture are
            # painted there at once, not after the next change of the strip.
            harness.wait_for(lambda: not covers_the_screen(session.screenshot()), DEADLINE,
                             "the window out of full screen after " + leave)
            harness.wait_for(lambda: strip_painted(session.screenshot(), left, top), DEADLINE,
                             "the strip painted after " + leave)
            harness.wait_for(lambda: harness.find_live_picture(session.screenshot()) == place,
                             10, "the picture back at its place after " + leave)
            self.assertTrue(design_sized(session.screenshot(), place), leave)
        self.assertTrue(viewer.running(), viewer.stderr())
        self.assertEqual(harness.sanitizer_reports(viewer.stderr()), [])

    def test_with_the_raster_video_window(self):
        self.check_keys("raster")

    def test_with_the_gl_video_window(self):
        self.check_keys("gl")

    @unittest.skipIf(harness.missing_sway_tools(),
                     "missing " + ", ".join(harness.missing_sway_tools()))
    def test_through_a_virtual_keyboard_on_sway(self):
        session = harness.open_session(self, harness.SwaySession)
        viewer, control = session.start_simulated()
        self.addCleanup(control.close)
        place = harness.wait_for(lambda: harness.find_live_picture(session.screenshot()),
                                 30, "the live picture on sway's screen")
        zoom = int(control.ok("get zoom"))
        session.press("m")
        harness.wait_for(lambda: int(control.ok("get zoom")) != zoom, DEADLINE,
                         "the magnifier's next zoom")
        for leave in ("F11", "Escape"):
            session.press("F11")
            harness.wait_for(lambda: covers_the_screen(session.screenshot()), DEADLINE,
                             "the full-screen window")
            self.assertEqual(session.viewer_node()["fullscreen_mode"], 1)
            session.press(leave)
            harness.wait_for(lambda: strip_painted(session.screenshot(), *place), DEADLINE,
                             "the strip painted after " + leave)
            harness.wait_for(lambda: harness.find_live_picture(session.screenshot()) == place,
                             10, "the picture back at its place after " + leave)
            self.assertTrue(design_sized(session.screenshot(), place), leave)
        self.assertTrue(viewer.running(), viewer.stderr())
        self.assertEqual(harness.sanitizer_reports(viewer.stderr()), [])


@unittest.skipIf(harness.missing_sway_tools(),
                 "missing " + ", ".join(harness.missing_sway_tools()))
class RaiseOnWayland(unittest.TestCase):
    """On a compositor with XDG activation (sway), a second start with its launcher's token
    raises the first viewer; one without a token cannot, and the first viewer says so."""

    def test_a_second_start_raises_the_first_with_its_token(self):
        session = harness.open_session(self, harness.SwaySession)
        viewer, control = session.start_simulated()
        self.addCleanup(control.close)
        harness.wait_for(lambda: harness.find_live_picture(session.screenshot()), DEADLINE,
                         "the live picture on sway's screen")
        home = session.focused_workspace()
        self.assertTrue(harness.wait_for(session.viewer_node, DEADLINE, "sway's node of the viewer")
                        ["focused"])
        # The viewer out of sight: the user has gone to another workspace.
        session.swaymsg("workspace", "elsewhere")
        harness.wait_for(lambda: session.focused_workspace() == "elsewhere", DEADLINE,
                         "the other workspace")

        second = session.start_viewer("--simulate", env={"XDG_ACTIVATION_TOKEN": ""})
        self.assertEqual(second.wait(10), 0, second.stderr())
        harness.wait_for(lambda: "came without an activation token" in viewer.stderr(), DEADLINE,
                         "the first viewer's log line on the missing token")
        self.assertEqual(session.focused_workspace(), "elsewhere")

        token = wayland_token.activation_token(session.socket_path)
        second = session.start_viewer("--simulate", env={"XDG_ACTIVATION_TOKEN": token})
        self.assertEqual(second.wait(10), 0, second.stderr())
        harness.wait_for(lambda: session.focused_workspace() == home and
                         session.viewer_node()["focused"], DEADLINE,
                         "the first viewer raised on its workspace")
        self.assertNotIn("no XDG activation", viewer.stderr())
        # The app id is the desktop file's, by which the desktop knows the window.
        self.assertEqual(session.viewer_node()["app_id"], "com.example.wendhaven_optik.tavelin")

        # A launcher of GLib before 2.76 (Debian 12's) names its token DESKTOP_STARTUP_ID only.
        session.swaymsg("workspace", "elsewhere")
        harness.wait_for(lambda: session.focused_workspace() == "elsewhere", 10,
                         "the other workspace again")
        token = wayland_token.activation_token(session.socket_path)
        second = session.start_viewer("--simulate", env={"XDG_ACTIVATION_TOKEN": "",
                                                         "DESKTOP_STARTUP_ID": token})
        self.assertEqual(second.wait(10), 0, second.stderr())
        harness.wait_for(lambda: session.focused_workspace() == home and
                         session.viewer_node()["focused"], 10,
                         "the first viewer raised by DESKTOP_STARTUP_ID")
        self.assertTrue(viewer.running(), viewer.stderr())
        self.assertEqual(harness.sanitizer_reports(viewer.stderr()), [])


class ScreenReaderOnWayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = test_accessibility.AccessibilityBus()

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()

    def button(self, prefix):
        """The push button whose name starts with prefix, once the viewer is on the bus."""
        import pyatspi

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
            for app in apps:
                if app is None or app.name != "tavelin":
                    continue
                found = pyatspi.findDescendant(
                    app, lambda n: n.getRoleName() == "push button" and
                    (n.name or "").startswith(prefix))
                if found is not None:
                    return found
            return None
        return harness.wait_for(find, test_accessibility.DEADLINE, "a button named %r" % prefix)

    def test_the_buttons_are_named_and_pressed_through_the_screen_reader(self):
        session = harness.open_session(self, harness.WaylandSession)
        viewer, control = session.start_simulated(env={
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address})
        self.addCleanup(control.close)
        harness.wait_for(lambda: harness.find_live_picture(session.screenshot()), DEADLINE,
                         "the live picture on the Wayland screen")
        magnification = self.button("Magnification ")
        self.assertIn("Keys: M or +", magnification.description)
        # The device's steps, each press one up (the simulated magnifier starts at 10x).
        steps = harness.ZOOM_TEXTS
        now = magnification.name[len("Magnification "):]
        self.assertIn(now, steps[:-1])
        action = magnification.queryAction()
        self.assertGreater(action.nActions, 0)
        action.doAction(0)
        following = "Magnification " + steps[steps.index(now) + 1]
        harness.wait_for(lambda: self.button("Magnification ").name == following,
                         test_accessibility.DEADLINE, "the name " + following)
        self.assertTrue(viewer.running(), viewer.stderr())


if __name__ == "__main__":
    harness.require_wayland_tools()
    test_accessibility.require_atspi()
    unittest.main()
