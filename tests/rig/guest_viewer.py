"""Inside the rig's machine: the viewer on the real uvcvideo path, checked on the screen.

Run as root by the rig (`uvc-rig run -- python3 guest_viewer.py`) with TAVELIN_BIN naming the
built viewer; it writes screenshots, the viewer's output and the device log to $RIG_SHARE.
Exit 0 when every check passed, 1 with a message otherwise, 77 when a tool is missing."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "whole"))
import harness  # noqa: E402  (found only once the path above is set)

# TCG is slow: the window, the first frame and a re-plug each take seconds here.
WINDOW_DEADLINE = 120.0
LIVE_DEADLINE = 120.0
LOST_DEADLINE = 60.0
EXIT_DEADLINE = 60.0
BARS_ROWS = (304, 719)  # picture rows of the rig's colour bars, the same in every frame
MAX_BARS_DIFFERENCE = 12.0  # mean per channel value; MJPEG is decoded, so not exact
FOLLOW_DEADLINE = 30.0  # a zoom change on the device to its picture on the button
FIELD_POINT = (50, 50)
BAR_RECT = (205, 230, 51, 191)  # left, top, width, height: inside the exclamation bar


class CheckFailed(Exception):
    pass


def log(text):
    print(text, flush=True)


def check(condition, message):
    if not condition:
        raise CheckFailed(message)
    log("ok: " + message)


class RealPathRun:
    """One viewer in one X session against the rig's camera, step by step."""

    def __init__(self, session, share):
        self.session = session
        self.share = share
        self.viewer = None
        self.wid = None
        self.live_at = None
        self.left = self.top = 0
        self.last_shot = None
        self.shots = 0

    # --- screen -------------------------------------------------------------------------

    def shot(self):
        self.last_shot = self.session.screenshot()
        return self.last_shot

    def save(self, name, shot=None):
        shot = shot or self.last_shot
        if shot is None:
            return
        self.shots += 1
        path = os.path.join(self.share, "%02d-%s.png" % (self.shots, name))
        subprocess.run(["/usr/bin/convert", "-size", "%dx%d" % (shot.width, shot.height),
                        "-depth", "8", "rgb:-", "png:" + path],
                       input=shot.data, check=False, timeout=60)

    def save_failure(self):
        try:
            self.save("failure", self.shot())
        except (harness.HarnessError, subprocess.SubprocessError, OSError):
            self.save("failure-last")  # the screen is gone; the last one seen is kept

    def stamp(self, shot=None):
        return harness.frame_stamp(shot or self.shot(), self.left, self.top)

    def wait_stamp(self, after=None, what="the live picture"):
        """(stamp, seconds waited) of the first screenshot with a frame number > after."""
        start = time.monotonic()

        def live():
            value = self.stamp()
            # Shifted by one so that frame number 0 still ends the wait.
            return value is not None and (after is None or value > after) and value + 1

        try:
            value = harness.wait_for(live, LIVE_DEADLINE, what, interval=0.2) - 1
        except harness.HarnessError as error:
            raise CheckFailed(str(error)) from None
        return value, time.monotonic() - start

    def lost_now(self):
        shot = self.shot()
        return harness.shows_lost_picture(shot, self.left, self.top)

    # --- steps --------------------------------------------------------------------------

    def start(self):
        started = time.monotonic()
        # The device's status protocol tells what it follows, for the checks below.
        self.viewer = self.session.start_viewer(
            env={"QT_LOGGING_RULES": "tavelin.device.debug=true"})
        try:
            wid = self.session.find_window(harness.MAIN_TITLE, WINDOW_DEADLINE)
        except harness.HarnessError as error:
            raise CheckFailed("no main window: %s (viewer %s)" % (
                error, "running" if self.viewer.running() else
                "ended with %s" % self.viewer.process.returncode)) from None
        self.wid = wid
        self.left, self.top, width, height = self.session.client_geometry(wid)
        log("window after %.1f s, client %dx%d at (%d, %d)" % (
            time.monotonic() - started, width, height, self.left, self.top))
        check(width >= harness.PICTURE_SIZE[0] and
              height >= harness.PICTURE_TOP + harness.PICTURE_SIZE[1],
              "the client area holds the strip and a 1280x720 picture (%dx%d)" % (width, height))
        return started

    def check_live(self, name, after=None):
        """Waits for a live frame number past `after`, checks the picture, then that the
        number advances; returns (first, second, seconds to the first)."""
        first, waited = self.wait_stamp(after, "the live picture (%s)" % name)
        self.live_at = time.monotonic()
        shot = self.last_shot
        self.save(name + "-live")
        log("%s: frame number %d after %.1f s" % (name, first, waited))
        self.check_bars(shot, name)
        check(not harness.shows_lost_picture(shot, self.left, self.top),
              "%s: the lost-connection picture is gone" % name)
        second, _ = self.wait_stamp(first, "the frame number to advance past %d" % first)
        self.save(name + "-advanced")
        check(second > first, "%s: the frame number advanced from %d to %d" % (
            name, first, second))
        return first, second, waited

    def check_bars(self, shot, name):
        rows = harness.picture_rows(shot, self.left, self.top, *BARS_ROWS)
        difference = harness.mean_abs_difference(rows, self.reference_bars())
        check(difference < MAX_BARS_DIFFERENCE,
              "%s: the colour bars match the camera's frame at 1280x720, unscaled "
              "(mean difference %.2f)" % (name, difference))

    def reference_bars(self):
        if not hasattr(self, "_bars"):
            self._bars = rig_reference_rows(*BARS_ROWS)
        return self._bars

    def unplug_and_check_lost(self):
        rig_helper("rig-unplug")
        answered = time.monotonic()
        try:
            harness.wait_for(self.lost_now, LOST_DEADLINE, "the lost-connection picture",
                             interval=0.2)
        except harness.HarnessError as error:
            raise CheckFailed(str(error)) from None
        waited = time.monotonic() - answered
        shot = self.last_shot
        self.save("unplugged-lost")
        log("lost-connection picture %.1f s after rig-unplug returned" % waited)
        field = shot.pixel(self.left + FIELD_POINT[0],
                           self.top + harness.PICTURE_TOP + FIELD_POINT[1])
        check(field == harness.LOST_FIELD, "unplugged: field pixel %s is %s" % (
            FIELD_POINT, field))
        left, top, width, height = BAR_RECT
        colours = shot.region_colours(self.left + left, self.top + harness.PICTURE_TOP + top,
                                      width, height)
        check(colours == {harness.LOST_MARK},
              "unplugged: the mark's bar x %d..%d, y %d..%d is all %s (seen %s)" % (
                  left, left + width - 1, top, top + height - 1, harness.LOST_MARK,
                  sorted(colours)[:4]))
        check(self.viewer.running(), "unplugged: the viewer is still running")
        return waited

    # --- the toolbar ----------------------------------------------------------------------

    def pictures(self):
        if not hasattr(self, "_pictures"):
            self._pictures_dir = tempfile.mkdtemp(prefix="rig-pictures-")
            self._pictures = harness.ButtonPictures(self._pictures_dir)
        return self._pictures

    def zoom_shown(self):
        return self.pictures().zoom_step(self.shot(), self.left, self.top)

    def wait_zoom_shown(self, step, disabled=False, what=None):
        """Seconds until the Magnification button shows the step."""
        started = time.monotonic()
        try:
            harness.wait_for(lambda: self.zoom_shown() == (step, disabled), FOLLOW_DEADLINE,
                             what or "the Magnification button to show step %d" % step,
                             interval=0.05)
        except harness.HarnessError as error:
            self.save("zoom-not-shown")
            raise CheckFailed("%s (it shows %s)" % (error, self.zoom_shown())) from None
        return time.monotonic() - started

    def hand_shown(self):
        return self.pictures().shown(self.shot(), self.left, self.top, harness.ROTATE_IMAGE,
                                     (harness.HAND_L, harness.HAND_R))

    def key(self, name):
        self.session.key(self.wid, name)

    def check_controls(self):
        """The keys write the UVC controls; a change on the device shows on the button."""
        start = int(rig_helper("rig-get", "zoom"))
        self.wait_zoom_shown(start & 0x0F)
        check(True, "the Magnification button shows the device's zoom %d" % start)
        self.key("m")
        expected = (start + 1) % 7
        wait_device("zoom", expected)
        check("SET_CUR zoom=%d" % expected in device_log(),
              "M wrote zoom %d to the device (device log)" % expected)
        self.wait_zoom_shown(expected)
        rig_helper("rig-set", "zoom", "2")
        waited = self.wait_zoom_shown(2)
        log("rig-set zoom 2 on the button after %.2f s (poll every 0.5 s, screenshots here "
            "are slow)" % waited)
        check(True, "a zoom change made on the device shows on the button")
        self.key("c")
        wait_device("brightness", 1)
        check(True, "C wrote brightness 1")
        streams = device_log().count("STREAMON")
        self.key("r")
        wait_device("backlight", 1)
        harness.wait_for(lambda: self.hand_shown() == (harness.HAND_R, False),
                         FOLLOW_DEADLINE, "the R picture")
        harness.wait_for(lambda: device_log().count("STREAMON") > streams, FOLLOW_DEADLINE,
                         "a new STREAMON after the rotation")
        check(True, "R wrote backlight 1 with a preview restart and shows the R picture")
        self.key("r")
        wait_device("backlight", 0)

    def check_locked(self):
        """After a replug with model marker 5 the three buttons are off for good, and the
        zoom picture still follows the device."""
        writes = device_log().count("SET_CUR")
        rig_helper("rig-set", "zoom", "3")
        self.wait_zoom_shown(3, disabled=True, what="the greyed 8x picture")
        for key in ("m", "c", "r"):
            self.key(key)
        time.sleep(2)
        check(device_log().count("SET_CUR") == writes,
              "locked: M, C and R wrote nothing to the device")

    def quit(self):
        self.session.close_window(self.wid)
        box = self.session.find_window(harness.EXIT_TITLE, WINDOW_DEADLINE)
        self.session.key(box, "Return")
        try:
            status = self.viewer.wait(EXIT_DEADLINE)
        except harness.HarnessError as error:
            raise CheckFailed(str(error)) from None
        check(status == 0, "the viewer ended with status 0 after the close question (%d%s)" % (
            status, "; " + " | ".join(harness.sanitizer_reports(self.viewer.stderr())[:3])
            if status else ""))

    def check_no_sanitizer_reports(self):
        reports = harness.sanitizer_reports(self.viewer.stderr())
        check(reports == [], "no sanitizer reports from the viewer %s" % reports[:3])

    def keep_output(self):
        if self.viewer is None:
            return
        for source, name in ((self.viewer.stdout_path, "viewer.out"),
                             (self.viewer.stderr_path, "viewer.err")):
            if os.path.exists(source):
                shutil.copyfile(source, os.path.join(self.share, name))


def rig_helper(*argv):
    result = subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=120)
    output = result.stdout.decode("utf-8", "replace").strip()
    if result.returncode != 0:
        raise CheckFailed("%s failed (%d): %s" % (" ".join(argv), result.returncode, output))
    log("%s: %s" % (" ".join(argv), output or "done"))
    return output


def rig_reference_rows(first, last):
    """Picture rows first..last of a frame the rig's camera makes, decoded as the viewer's
    MJPEG path does, as RGB bytes."""
    daemon = os.environ.get("RIG_DEV_BIN", "")
    folder = os.environ.get("TMPDIR", "/tmp")
    jpeg, raw = os.path.join(folder, "rig-frame.jpg"), os.path.join(folder, "rig-frame.rgb")
    width, height = harness.PICTURE_SIZE
    subprocess.run([daemon, "frame", "mjpeg", str(width), str(height), "0", jpeg],
                   check=True, stdout=subprocess.DEVNULL, timeout=60)
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + jpeg, "!", "jpegdec", "!",
                    "videoconvert", "!", "video/x-raw,format=RGB", "!", "filesink",
                    "location=" + raw], check=True, stdout=subprocess.DEVNULL, timeout=60)
    with open(raw, "rb") as f:
        data = f.read()
    if len(data) != width * height * 3:
        raise CheckFailed("reference frame has %d bytes" % len(data))
    return data[first * width * 3:(last + 1) * width * 3]


def wait_device(name, value):
    try:
        harness.wait_for(lambda: rig_helper_quiet("rig-get", name) == str(value),
                         FOLLOW_DEADLINE, "the device's %s to become %d" % (name, value),
                         interval=0.2)
    except harness.HarnessError as error:
        raise CheckFailed(str(error)) from None


def rig_helper_quiet(*argv):
    result = subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            timeout=120)
    return result.stdout.decode("utf-8", "replace").strip()


def device_log():
    try:
        with open(os.environ.get("RIG_DEVICE_LOG", ""), "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def check_device_log(share):
    text = device_log()
    with open(os.path.join(share, "device.log"), "w") as f:
        f.write(text)
    starts = [line for line in text.splitlines() if "STREAMON" in line]
    log("device log STREAMON lines: %s" % starts)
    check(len([s for s in starts if "STREAMON MJPEG 1280x720" in s]) >= 2,
          "the device log shows the viewer's STREAMON with MJPEG 1280x720 before and after "
          "the re-plug")


def run(share):
    video = os.environ.get("RIG_VIDEO", "")
    check(bool(video) and os.path.exists(video), "the camera's capture node %r exists" % video)
    scenario = os.environ.get("TAVELIN_RIG_SCENARIO", "controls")
    with harness.Session() as session:
        steps = RealPathRun(session, share)
        try:
            started = steps.start()
            first, second, _ = steps.check_live("plugged")
            log("time from the viewer's start to the first live picture: %.1f s" %
                (steps.live_at - started))
            if scenario == "reports":
                run_reports(steps)
            else:
                steps.check_controls()
                rig_helper("rig-set", "gamma", "5")  # read at the next arrival
                second = steps.stamp() or second
                steps.unplug_and_check_lost()
                rig_helper("rig-plug")
                replugged, _, waited = steps.check_live("replugged", after=second)
                log("time from rig-plug's return to live video: %.1f s" % waited)
                steps.check_locked()
                check_device_log(share)
            steps.quit()
            rig_helper("rig-status")
            steps.check_no_sanitizer_reports()
        except BaseException:
            steps.save_failure()
            raise
        finally:
            steps.keep_output()


def run_reports(steps):
    """The rig runs with --status-interrupts and a start zoom of 0x13: the start value shows
    as step 3, and the device's own changes reach the button through control events."""
    steps.wait_zoom_shown(3)
    check(True, "the start zoom 0x13 shows as step 3 (8x)")
    waits = []
    for step in (2, 5, 1):
        rig_helper("rig-set", "zoom", str(step))
        waits.append(steps.wait_zoom_shown(step))
    log("zoom changes reported by the device on the button after %s s" %
        ", ".join("%.2f" % w for w in waits))
    reported = steps.viewer.stderr().count("the device reported a zoom change")
    check(reported >= 3, "the viewer took %d zoom reports from the driver's control events"
          % reported)
    check("SET_CUR zoom" not in device_log(), "following the device wrote no zoom to it")
    status = rig_helper("rig-status")
    check("status_sent=" in status and "status_sent=0 " not in status + " ",
          "the device sent status interrupts (%s)" % status.split("status_")[-1])


def main():
    harness.require_tools()
    share = os.environ.get("RIG_SHARE") or "."
    try:
        run(share)
    except (CheckFailed, harness.HarnessError) as error:
        log("FAIL: %s" % error)
        log("device log tail:\n" + "\n".join(device_log().splitlines()[-15:]))
        return 1
    log("PASS: the viewer on the real path: live, controls, lost picture, live again")
    return 0


if __name__ == "__main__":
    sys.exit(main())
