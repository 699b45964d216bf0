"""The still picture magnified on a real screen: Ctrl+Plus doubles what the frozen picture
shows around the middle of the view, the arrows move over it, Ctrl+0 brings back exactly the
picture that was held; live, Ctrl+Plus steps the magnifier's own zoom instead."""

import unittest

import harness

DEADLINE = 20.0
WIDTH, HEIGHT = harness.PICTURE_SIZE
STEP = 9
# The middle half of the picture: far from the frozen mark in the corner and the frame counter.
MIDDLE = [(x, y) for y in range(HEIGHT // 4, 3 * HEIGHT // 4, STEP)
          for x in range(WIDTH // 4, 3 * WIDTH // 4, STEP)]


class StillZoom(harness.SimulatedTestCase):
    def setUp(self):
        self.start_with_device()

    def grey(self, shot, x, y):
        r, g, b = shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + y)
        return (r + g + b) / 3

    def middle(self, shot):
        return [self.grey(shot, x, y) for x, y in MIDDLE]

    def difference(self, shot, held, zoom, centre=(WIDTH / 2, HEIGHT / 2)):
        """Mean grey difference between the shot and the held picture magnified `zoom` times
        with `centre` of it at the middle of the view."""
        total = 0
        for x, y in MIDDLE:
            fx = centre[0] + (x + 0.5 - WIDTH / 2) / zoom
            fy = centre[1] + (y + 0.5 - HEIGHT / 2) / zoom
            total += abs(self.grey(shot, x, y) - self.grey(held, int(fx), int(fy)))
        return total / len(MIDDLE)

    def settled(self, what):
        """The screen once two shots in a row agree in the middle."""
        last = [None]

        def same():
            shot = self.session.screenshot()
            now = self.middle(shot)
            agreed = now == last[0]
            last[0] = now
            return shot if agreed else None
        return harness.wait_for(same, DEADLINE, what, interval=0.2)

    def test_ctrl_plus_magnifies_the_held_picture_around_its_middle(self):
        self.session.key(self.wid, "ctrl+plus")
        harness.wait_for(lambda: self.control.ok("get zoom") == "5", DEADLINE,
                         "live, the device's zoom one step up")
        self.assertTrue(frame_moves(self), "live, the picture goes on as before")
        self.session.key(self.wid, "space")
        held = self.settled("the frozen picture")
        self.session.key(self.wid, "ctrl+plus")
        self.session.key(self.wid, "ctrl+equal")  # 1.5x, then 2x
        zoomed = harness.wait_for(
            lambda: (lambda s: s if self.difference(s, held, 2.0) < 12 else None)(
                self.session.screenshot()), DEADLINE, "the picture at 2x")
        same_place = self.difference(zoomed, held, 1.0)
        print("at 2x: %.1f against the 2x mapping, %.1f against the same place" % (
            self.difference(zoomed, held, 2.0), same_place))
        self.assertGreater(same_place, 2 * self.difference(zoomed, held, 2.0),
                           "magnified, not the same picture")
        # A fifth of the view to the right: the middle now shows what lay 128 pixels right.
        self.session.key(self.wid, "Right")
        moved = harness.wait_for(
            lambda: (lambda s: s if self.difference(
                s, held, 2.0, (WIDTH / 2 + WIDTH / 10, HEIGHT / 2)) < 12 else None)(
                self.session.screenshot()), DEADLINE, "the picture moved right")
        self.assertIsNotNone(moved)
        self.session.key(self.wid, "ctrl+0")
        harness.wait_for(lambda: self.middle(self.session.screenshot()) == self.middle(held),
                         DEADLINE, "exactly the held picture again")


def frame_moves(test):
    """Whether the live picture's frame counter still advances."""
    first = harness.frame_stamp(test.session.screenshot(), test.left, test.top)
    return harness.wait_for(
        lambda: (harness.frame_stamp(test.session.screenshot(), test.left, test.top) or 0) >
        (first or 0), DEADLINE, "the next frame")


if __name__ == "__main__":
    harness.require_tools()
    unittest.main()
