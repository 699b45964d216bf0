"""The viewer on a Wayland desktop (weston, headless, on Qt's Wayland plugin): the live picture,
the device unplugged and plugged in again, and a second start, with the GL video window and
the raster one. There is no X server here, so nothing runs through XWayland."""

import unittest

import harness

TOKEN = "tavelin-test-token-1"


class WaylandDesktop(unittest.TestCase):
    def stamp_at(self, place):
        return harness.frame_stamp(self.session.screenshot(), *place)

    def advancing(self, place, what):
        """Waits until the stamp at place has moved on twice: the picture is live."""
        first = harness.wait_for(lambda: self.stamp_at(place), 20, what)
        harness.wait_for(lambda: (self.stamp_at(place) or 0) > first, 20, what + " advancing")

    def check_desktop(self, video_window):
        self.session = harness.open_session(self, harness.WaylandSession)
        viewer, control = self.session.start_simulated(
            env={"TAVELIN_VIDEO_WINDOW": video_window})
        self.addCleanup(control.close)
        place = harness.wait_for(lambda: harness.find_live_picture(self.session.screenshot()),
                                 30, "the live picture on the Wayland screen")
        self.advancing(place, "the frame stamp")

        control.ok("unplug")
        harness.wait_for(
            lambda: harness.shows_lost_picture(self.session.screenshot(), *place), 20,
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


if __name__ == "__main__":
    harness.require_wayland_tools()
    unittest.main()
