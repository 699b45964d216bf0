"""Inside the rig's machine: the viewer on the real uvcvideo path, scenario by scenario,
checked on the screen and against the device's own state and log.

Run as root by the rig (`uvc-rig run -- python3 guest_viewer.py`) with TAVELIN_BIN naming the
built viewer, TAVELIN_PICTURES_TOOL the button pictures tool and TAVELIN_RIG_SCENARIO one of
  polling  a camera that must be polled (the rig's defaults): found through udev, live,
           the controls, the device's own zoom, the reading aids, unplug and replug (also in
           the middle of a rotation and of a preview start), a locked model;
  reports  a camera with status interrupts started with zoom 0x13, its node left in YUYV
           640x480 by another program: the stream the viewer asks for all the same, the start
           value, and the device's own zoom and reading-aid changes followed through V4L2
           control events;
  unplugs  unplug and replug again and again (TAVELIN_RIG_UNPLUGS times, 50 unless set),
           each one told as the removal alone, never as a picture that stopped.
It writes screenshots, the viewer's output, the device log and the time of every step to
$RIG_SHARE. Exit 0 when every check passed, 1 with a message otherwise, 77 when a tool is
missing."""

import glob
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
FOLLOW_DEADLINE = 30.0  # a change to its effect on the device or on the screen
QUIET_WAIT = 3.0  # how long "nothing more happens" is watched
BARS_ROWS = (304, 719)  # picture rows of the rig's colour bars, the same in every frame
MAX_BARS_DIFFERENCE = 12.0  # mean per channel value; MJPEG is decoded, so not exact
FIELD_POINT = (50, 50)
BAR_RECT = (205, 230, 51, 191)  # left, top, width, height: inside the exclamation bar
ERROR_BOX_TITLE = "tavelin"  # the engine's warning boxes have no caption of their own
BLACK = (0, 0, 0)
RED = (248, 0, 0)
ROW_COLUMNS = (0, 200, 640, 1100, 1279)


class CheckFailed(Exception):
    pass


def log(text):
    print(text, flush=True)


def check(condition, message):
    if not condition:
        raise CheckFailed(message)
    passed(message)


def passed(message):
    """Says what the waits before it (which raise when it does not hold) have shown."""
    log("ok: " + message)


def waited_for(condition, timeout, what, interval=0.2):
    """harness.wait_for, failing the check instead of raising the harness's error."""
    try:
        return harness.wait_for(condition, timeout, what, interval=interval)
    except harness.HarnessError as error:
        raise CheckFailed(str(error)) from None


# --- the rig ------------------------------------------------------------------------------

def rig_helper(*argv, quiet=False):
    result = subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=120)
    output = result.stdout.decode("utf-8", "replace").strip()
    if result.returncode != 0:
        raise CheckFailed("%s failed (%d): %s" % (" ".join(argv), result.returncode, output))
    if not quiet:
        log("%s: %s" % (" ".join(argv), output or "done"))
    return output


def device_value(name):
    return int(rig_helper("rig-get", name, quiet=True), 0)


def wait_device(name, value):
    waited_for(lambda: device_value(name) == value, FOLLOW_DEADLINE,
               "the device's %s to become %d" % (name, value))


def reads(name):
    """GET_CUR requests of one control so far (rig-status)."""
    status = rig_helper("rig-status", quiet=True)
    for field in status.split():
        if field.startswith("reads="):
            for entry in field[len("reads="):].split(","):
                control, _, count = entry.partition(":")
                if control == name:
                    return int(count)
    return 0


def frames_sent():
    for field in rig_helper("rig-status", quiet=True).split():
        if field.startswith("frames="):
            return int(field[len("frames="):])
    return 0


def device_log():
    try:
        with open(os.environ.get("RIG_DEVICE_LOG", ""), "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def log_lines(marker):
    return [line for line in device_log().splitlines() if marker in line]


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


# --- one viewer against the rig's camera --------------------------------------------------

class RealPathRun:
    def __init__(self, session, share):
        self.session = session
        self.share = share
        self.viewer = None
        self.wid = None
        self.left = self.top = 0
        self.last_shot = None
        self.shots = 0
        self.timings = []  # (step, seconds)
        self.last_stamp = None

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

        value = waited_for(live, LIVE_DEADLINE, what) - 1
        return value, time.monotonic() - start

    def lost_now(self):
        return harness.shows_lost_picture(self.shot(), self.left, self.top)

    def key(self, name):
        self.session.key(self.wid, name)

    def click(self, command):
        x, y = self.buttons.centre(command)
        self.session.click(self.left + x, self.top + y)

    def step(self, name, action):
        """Runs one step, recording how long it took."""
        log("--- " + name)
        started = time.monotonic()
        result = action()
        self.timings.append((name, time.monotonic() - started))
        return result

    # --- the toolbar --------------------------------------------------------------------

    def pictures(self):
        if not hasattr(self, "_pictures"):
            self._pictures = harness.ButtonPictures(tempfile.mkdtemp(prefix="rig-pictures-"))
        return self._pictures

    def zoom_shown(self):
        return self.pictures().zoom_step(self.shot(), self.buttons, self.left, self.top)

    def wait_zoom_shown(self, step, disabled=False):
        """Seconds until the Magnification button shows the step."""
        started = time.monotonic()
        try:
            harness.wait_for(lambda: self.zoom_shown() == (step, disabled), FOLLOW_DEADLINE,
                             "the Magnification button to show step %d%s" %
                             (step, " (disabled)" if disabled else ""), interval=0.05)
        except harness.HarnessError as error:
            self.save("zoom-not-shown")
            raise CheckFailed("%s (it shows %s)" % (error, self.zoom_shown())) from None
        return time.monotonic() - started

    def hand_shown(self):
        return self.pictures().shown(self.shot(), self.buttons, self.left, self.top,
                                     harness.ROTATE_IMAGE, (harness.HAND_L, harness.HAND_R))

    def wait_hand_shown(self, picture, disabled=False):
        waited_for(lambda: self.hand_shown() == (picture, disabled), FOLLOW_DEADLINE,
                   "the Rotate button to show picture %d" % picture, interval=0.05)

    # --- steps --------------------------------------------------------------------------

    def start(self):
        # The device's status protocol says what it follows, for the checks below.
        # Its lines carry the monotonic clock's time, the clock of time.monotonic() here.
        self.viewer = self.session.start_viewer(
            env={"QT_LOGGING_RULES": "tavelin.device.debug=true;tavelin.spoken.debug=true",
                 "QT_MESSAGE_PATTERN": "%{time boot} %{message}"})
        try:
            self.wid = self.session.find_window(harness.MAIN_TITLE, WINDOW_DEADLINE)
        except harness.HarnessError as error:
            raise CheckFailed("no main window: %s (viewer %s)" % (
                error, "running" if self.viewer.running() else
                "ended with %s" % self.viewer.process.returncode)) from None
        self.left, self.top, width, height = self.session.client_geometry(self.wid)
        self.buttons = harness.ButtonPlaces.of(self.viewer, WINDOW_DEADLINE)
        check(width >= harness.PICTURE_SIZE[0] and
              height >= harness.PICTURE_TOP + harness.PICTURE_SIZE[1],
              "the client area holds the strip and a 1280x720 picture (%dx%d)" % (width, height))

    def check_live(self, name):
        """Waits for a live frame number past the last one seen, checks the picture, then
        that the number advances."""
        first, waited = self.wait_stamp(self.last_stamp, "the live picture (%s)" % name)
        shot = self.last_shot
        self.save(name + "-live")
        log("%s: frame number %d after %.1f s" % (name, first, waited))
        self.check_bars(shot, name)
        check(not harness.shows_lost_picture(shot, self.left, self.top),
              "%s: the lost-connection picture is gone" % name)
        second, _ = self.wait_stamp(first, "the frame number to advance past %d" % first)
        check(second > first, "%s: the frame number advanced from %d to %d" % (
            name, first, second))
        self.last_stamp = second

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

    def check_found_through_udev(self):
        nodes = sorted(glob.glob("/dev/video*"))
        capture = os.environ.get("RIG_VIDEO", "")
        opened = set()
        for fd in glob.glob("/proc/%d/fd/*" % self.viewer.process.pid):
            try:
                target = os.readlink(fd)
            except OSError:
                continue
            if target.startswith("/dev/video"):
                opened.add(target)
        check(len(nodes) >= 2, "uvcvideo made a capture node and a metadata node: %s" % nodes)
        check(opened == {capture},
              "the viewer has only the capture node %s open, not the metadata node (%s)" % (
                  capture, sorted(opened)))
        self.check_streamed("")

    def check_streamed(self, name):
        streamon = log_lines("STREAMON")
        check(streamon and "STREAMON MJPEG 1280x720 interval 166667 (60.00 fps)" in streamon[-1],
              "%sthe device log shows the format and rate the viewer asked for: %s" %
              (name, streamon[-1] if streamon else "no STREAMON"))

    def check_magnification(self):
        start = device_value("zoom") & 0x0F
        self.wait_zoom_shown(start)
        writes = len(log_lines("SET_CUR zoom="))
        presses = [lambda: self.key("m"), lambda: self.click(harness.MAGNIFICATION),
                   lambda: self.key("plus"), lambda: self.key("KP_Add")]
        expected = []
        for press in range(7):
            step = (start + press + 1) % 7
            expected.append("SET_CUR zoom=%d" % step)
            presses[press % len(presses)]()
            wait_device("zoom", step)
        self.wait_zoom_shown(start)
        sent = [line.split("] ", 1)[-1] for line in log_lines("SET_CUR zoom=")[writes:]]
        check(sent == expected, "seven Magnification presses sent each step once, the start "
              "last: %s" % ", ".join(s.split("=")[1] for s in sent))

    def check_colour_and_rotation(self):
        self.key("c")
        wait_device("brightness", 1)
        self.click(harness.COLOR_IMAGE)
        wait_device("brightness", 2)
        for mode in (3, 4, 0):
            self.key("c")
            wait_device("brightness", mode)
        passed("Color image (key and click) cycled the device's brightness 1..4 and 0")
        for press, (value, picture) in enumerate(((1, harness.HAND_R), (0, harness.HAND_L))):
            streams = len(log_lines("STREAMON"))
            if press == 0:
                self.key("r")
            else:
                self.click(harness.ROTATE_IMAGE)
            wait_device("backlight", value)
            self.wait_hand_shown(picture)
            waited_for(lambda: len(log_lines("STREAMON")) > streams, FOLLOW_DEADLINE,
                       "a new STREAMON after the rotation")
            passed("Rotate (%s) wrote backlight %d with a preview restart" %
                   ("key" if press == 0 else "click", value))
        self.check_live("after the rotations")

    def check_device_zoom(self, step):
        """A change made on the device: how soon the viewer takes it (its own log's time)
        and how soon the button shows it; both in seconds after rig-set began."""
        began = time.monotonic()
        rig_helper("rig-set", "zoom", str(step))
        returned = time.monotonic()
        self.wait_zoom_shown(step)
        shown_after = time.monotonic() - returned
        taken = [t for t, text in self.viewer_log() if t >= began and
                 text == "the device's zoom is now step %d" % step]
        check(taken, "the viewer's log says when it took zoom step %d" % step)
        taken_after = taken[0] - returned
        log("zoom %d: rig-set took %.2f s; the viewer took the step %.2f s and the button "
            "showed it %.2f s after rig-set returned (screenshots are slow under emulation)" %
            (step, returned - began, taken_after, shown_after))
        return taken_after, shown_after

    def check_device_hand(self):
        """The hand changed on the device shows on the Rotate button, and nothing is
        written back."""
        writes = len(log_lines("SET_CUR backlight"))
        for value, picture in ((1, harness.HAND_R), (0, harness.HAND_L)):
            rig_helper("rig-set", "backlight", str(value))
            self.wait_hand_shown(picture)
        check(len(log_lines("SET_CUR backlight")) == writes,
              "following the hand wrote nothing to it")
        passed("the hand changed on the device shows on the Rotate button")

    def viewer_log(self):
        """(monotonic seconds, text) of the viewer's timed log lines."""
        lines = []
        for line in self.viewer.stderr().splitlines():
            parts = line.strip().split(None, 1)
            try:
                lines.append((float(parts[0]), parts[1]))
            except (ValueError, IndexError):
                continue
        return lines

    def said_since(self, began, part):
        """What the viewer told a screen reader since `began` that holds `part`."""
        return [text for t, text in self.viewer_log()
                if t >= began and text.startswith("said:") and part in text]

    def unplug_and_check_lost(self, name="unplugged", wait=True):
        profile = harness.file_identity(self.profile_path())
        values = harness.read_profile(self.profile_path())
        began = time.monotonic()
        rig_helper("rig-unplug", *([] if wait else ["--no-wait"]))
        answered = time.monotonic()
        waited_for(self.lost_now, LOST_DEADLINE, "the lost-connection picture (%s)" % name)
        shot = self.last_shot
        self.save(name + "-lost")
        log("%s: lost-connection picture %.1f s after rig-unplug returned" % (
            name, time.monotonic() - answered))
        field = shot.pixel(self.left + FIELD_POINT[0],
                           self.top + harness.PICTURE_TOP + FIELD_POINT[1])
        check(field == harness.LOST_FIELD, "%s: field pixel %s is %s" % (
            name, FIELD_POINT, field))
        left, top, width, height = BAR_RECT
        colours = shot.region_colours(self.left + left, self.top + harness.PICTURE_TOP + top,
                                      width, height)
        check(colours == {harness.LOST_MARK}, "%s: the mark's bar is all %s (seen %s)" % (
            name, harness.LOST_MARK, sorted(colours)[:4]))
        check(self.viewer.running(), "%s: the viewer is still running" % name)
        # The stream fails a moment before udev reports the removal: that is no stall.
        stall = self.said_since(began, "No picture from the magnifier")
        check(not stall, "%s: the unplug was told as a picture that stopped: %s" % (
            name, stall))
        saved = harness.read_profile(self.profile_path())
        # A save that would change nothing leaves the file as it is.
        check((harness.file_identity(self.profile_path()) != profile or saved == values) and
              saved and "vid_2a3b&pid_407f" in saved.get("VideoDevice2", ""),
              "%s: the profile was saved with the magnifier (%s)" % (
                  name, saved.get("VideoDevice2") if saved else "no profile"))

    def plug_and_check_live(self, name, masked=False):
        gamma_reads = reads("gamma")
        node = rig_helper("rig-plug")
        if masked:
            self.check_live_under_mask(name)
        else:
            self.check_live(name)
        check(reads("gamma") > gamma_reads, "%s: the status was read again on %s" % (name, node))

    def check_live_under_mask(self, name):
        """With a reading mask over the frame number: the bars between the masks show, and
        the device streams to the viewer."""
        waited_for(lambda: not self.lost_now() and harness.mean_abs_difference(
            harness.picture_rows(self.last_shot, self.left, self.top, 348, 586),
            self.reference_bars()[(348 - BARS_ROWS[0]) * 1280 * 3:
                                  (587 - BARS_ROWS[0]) * 1280 * 3]) < MAX_BARS_DIFFERENCE,
            LIVE_DEADLINE, "the camera's bars between the masks (%s)" % name)
        frames = frames_sent()
        waited_for(lambda: frames_sent() > frames + 30, LIVE_DEADLINE,
                   "the device to stream (%s)" % name)
        passed("%s: the live picture shows between the masks" % name)

    def check_reading_aids(self):
        """Saturation 10 and hue 30 at the arrival: black mask rows and red line rows."""
        shot = self.shot()
        self.save("reading-aids", shot)

        def kind(row):
            colours = {shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + row)
                       for x in ROW_COLUMNS}
            return "mask" if colours == {BLACK} else "line" if colours == {RED} else "picture"

        expected = {}
        for row in list(range(0, 132)) + list(range(587, 720)):
            expected[row] = "mask"
        for row in range(322, 348):
            expected[row] = "line"
        for row in (321, 348, 586):  # at the edges, in the bars: the picture itself
            expected[row] = "picture"
        wrong = [(row, kind(row), want) for row, want in sorted(expected.items())
                 if kind(row) != want]
        check(wrong == [], "the mask covers rows 0-132 and 587-720, the red line rows 322-348 "
              "over the live picture (wrong: %s)" % wrong[:5])
        rows = harness.picture_rows(shot, self.left, self.top, 348, 586)
        reference = self.reference_bars()[(348 - BARS_ROWS[0]) * 1280 * 3:
                                          (587 - BARS_ROWS[0]) * 1280 * 3]
        check(harness.mean_abs_difference(rows, reference) < MAX_BARS_DIFFERENCE,
              "between the line and the lower mask the live picture shows unchanged")

    def dismiss_error_boxes(self, name):
        """At most one warning box for the failure, answered as a user would; no new one
        comes after it."""
        boxes = self.session.window_ids(ERROR_BOX_TITLE)
        check(len(boxes) <= 1, "%s: at most one warning box (%d)" % (name, len(boxes)))
        answered = 0
        deadline = time.monotonic() + QUIET_WAIT
        while time.monotonic() < deadline:
            boxes = self.session.window_ids(ERROR_BOX_TITLE)
            if boxes:
                answered += 1
                check(answered <= 2, "%s: no loop of warning boxes" % name)
                self.session.key(boxes[0], "Return")
                deadline = time.monotonic() + QUIET_WAIT
            time.sleep(0.2)
        log("%s: %d warning box(es) answered" % (name, answered))

    def check_unplug_during_rotation(self):
        self.key("r")
        time.sleep(0.1)  # the restart is under way
        self.unplug_and_check_lost("unplugged during a rotation", wait=False)
        self.dismiss_error_boxes("unplugged during a rotation")
        self.plug_and_check_live("replugged after the rotation")

    def check_unplug_while_starting(self):
        self.unplug_and_check_lost("unplugged before a quick replug")
        commits = len(log_lines("COMMIT"))
        rig_helper("rig-plug", "--no-wait")
        # As soon as the viewer negotiates its stream, the device goes away.
        waited_for(lambda: len(log_lines("COMMIT")) > commits, LIVE_DEADLINE,
                   "the preview to start", interval=0.05)
        self.unplug_and_check_lost("unplugged while the preview starts", wait=False)
        self.dismiss_error_boxes("unplugged while the preview starts")
        self.plug_and_check_live("replugged after the interrupted start")

    def check_locked(self):
        """After an arrival with model marker 5 the three buttons are off for good, and the
        zoom picture still follows the device."""
        zoom = device_value("zoom") & 0x0F
        self.wait_zoom_shown(zoom, disabled=True)
        shot = self.shot()
        check(self.pictures().shown(shot, self.buttons, self.left, self.top,
                                    harness.ROTATE_IMAGE, (harness.HAND_L, harness.HAND_R))[1],
              "locked: the Rotate button is disabled")
        writes = len(log_lines("SET_CUR"))
        for key in ("m", "c", "r"):
            self.key(key)
        self.click(harness.MAGNIFICATION)
        time.sleep(QUIET_WAIT)
        check(len(log_lines("SET_CUR")) == writes, "locked: M, C, R and a click wrote nothing")
        rig_helper("rig-set", "zoom", str((zoom + 2) % 7))
        self.wait_zoom_shown((zoom + 2) % 7, disabled=True)
        passed("locked: the zoom picture still follows the device")

    def check_list_devices(self):
        """What `--list-devices` tells support about the real camera, while the viewer
        streams from it."""
        result = subprocess.run([harness.viewer_path(), "--list-devices"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        report = result.stdout.decode("utf-8", "replace")
        log("--list-devices:\n" + report)
        check(result.returncode == 0, "--list-devices ended with %d" % result.returncode)
        lines = [line.strip() for line in report.splitlines()]
        capture = os.environ.get("RIG_VIDEO", "")
        expected = [
            "capture devices: 1",  # the metadata node is no capture device
            "node:        " + capture,
            "magnifier:   yes",
            "access:      read and write",
            "zoom:        %d" % device_value("zoom"),
            "saturation:  %d" % device_value("saturation"),
        ] + ["format:      %s 1280x720, %d fps" % (kind, rate)
             for kind in ("MJPG", "YUYV") for rate in (30, 60, 15)]
        for line in expected:
            check(line in lines, "--list-devices says %r" % line)
        check(any(line.startswith("identity:") and "vid_2a3b&pid_407f" in line
                  for line in lines), "--list-devices gives the magnifier's identity")

    def profile_path(self):
        return os.path.join(self.session.config_dir, "tavelin", "tavelin.ini")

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
        reports = harness.sanitizer_reports(self.viewer.stderr())
        check(reports == [], "no sanitizer reports from the viewer %s" % reports[:3])

    def keep_output(self):
        if self.viewer is not None:
            for source, name in ((self.viewer.stdout_path, "viewer.out"),
                                 (self.viewer.stderr_path, "viewer.err")):
                if os.path.exists(source):
                    shutil.copyfile(source, os.path.join(self.share, name))
        with open(os.path.join(self.share, "device.log"), "w") as f:
            f.write(device_log())
        with open(os.path.join(self.share, "timings.txt"), "w") as f:
            for name, seconds in self.timings:
                f.write("%6.1f s  %s\n" % (seconds, name))


# --- the scenarios ------------------------------------------------------------------------

def run_polling(steps):
    steps.step("found through udev, live at 1280x720", lambda: (
        steps.check_live("plugged"), steps.check_found_through_udev()))
    steps.step("seven Magnification presses", steps.check_magnification)
    steps.step("Color image and Rotate", steps.check_colour_and_rotation)
    def polled():
        timings = [steps.check_device_zoom(step) for step in (2, 5, 1)]
        log("zoom changes on the device, taken by the poll %s s after rig-set returned" %
            ", ".join("%.2f" % t[0] for t in timings))
    steps.step("zoom changes on the device, by the poll", polled)

    def aids():
        rig_helper("rig-set", "hue", "30", "saturation", "10")  # read at the next arrival
        steps.unplug_and_check_lost()
        steps.plug_and_check_live("replugged with the reading aids", masked=True)
        steps.check_reading_aids()
        # None from the next arrival on: the removal hides the overlay and it stays hidden,
        # so the frame number shows again.
        rig_helper("rig-set", "hue", "255", "saturation", "255")
    steps.step("unplug, replug, the reading mask and line", aids)
    steps.step("unplug during a rotation", steps.check_unplug_during_rotation)
    steps.step("unplug while the preview starts", steps.check_unplug_while_starting)

    def locked():
        rig_helper("rig-set", "gamma", "5")
        steps.unplug_and_check_lost()
        steps.plug_and_check_live("replugged as a locked model")
        steps.check_locked()
    steps.step("a locked model", locked)

    def normal_after_locked():
        rig_helper("rig-set", "gamma", "0")
        steps.unplug_and_check_lost()
        steps.plug_and_check_live("replugged as a normal model after a locked one")
        start = device_value("zoom") & 0x0F
        steps.wait_zoom_shown(start)
        steps.key("m")
        wait_device("zoom", (start + 1) % 7)
        passed("the locked model's mark went with it: M writes to the next device")
    steps.step("a normal model after a locked one", normal_after_locked)

    steps.step("the hand changed on the device, by the poll", steps.check_device_hand)


def leave_yuyv_on_node():
    """What another camera program leaves behind: the node set to YUYV 640x480, a format the
    driver keeps for the next program that opens it."""
    video = os.environ.get("RIG_VIDEO", "")
    rig_helper("v4l2-ctl", "-d", video, "--set-fmt-video=width=640,height=480,pixelformat=YUYV")
    now = rig_helper("v4l2-ctl", "-d", video, "--get-fmt-video", quiet=True)
    check("'YUYV'" in now and "640/480" in now, "the node was left in YUYV 640x480")


def run_reports(steps):
    def start_value():
        waited_for(lambda: log_lines("STREAMON"), LIVE_DEADLINE, "the viewer's stream to start")
        steps.check_streamed("left in YUYV 640x480: ")
        steps.check_live("plugged")
        steps.wait_zoom_shown(3)
        check(device_value("zoom") == 0x13, "uvcvideo reads the start value 0x13 back as 19")
        passed("the start zoom 0x13 shows as step 3 (8x)")
    steps.step("a start zoom of 0x13, on a node left in YUYV", start_value)
    steps.step("--list-devices on the real node", steps.check_list_devices)

    def reported():
        timings = [steps.check_device_zoom(step) for step in (2, 5, 1)]
        reported = steps.viewer.stderr().count("the device reported a zoom change")
        check(reported >= 3, "the viewer took %d zoom reports from the driver's control "
              "events" % reported)
        check(not log_lines("SET_CUR zoom"), "following the device wrote no zoom to it")
        status = rig_helper("rig-status")
        check("status_sent=0 " not in status + " " and "status_sent=" in status,
              "the device sent status interrupts")
        log("zoom changes reported by the device, taken by the viewer %s s after rig-set "
            "returned" %
            ", ".join("%.2f" % t[0] for t in timings))
    steps.step("zoom changes reported by the device", reported)

    def row_colours(row):
        shot = steps.shot()
        return {shot.pixel(steps.left + x, steps.top + harness.PICTURE_TOP + row)
                for x in ROW_COLUMNS}

    def reported_aids():
        before = steps.viewer.stderr().count("the device reported a reading-aid change")
        began = time.monotonic()
        rig_helper("rig-set", "hue", "30", "saturation", "10")
        waited_for(lambda: row_colours(335) == {RED} and row_colours(50) == {BLACK},
                   FOLLOW_DEADLINE, "the reading line and mask the device reported")
        shown = time.monotonic() - began
        steps.check_reading_aids()
        reported = steps.viewer.stderr().count("the device reported a reading-aid change")
        check(reported - before >= 2, "the viewer took %d reading-aid reports from the "
              "driver's control events" % (reported - before))
        check(not log_lines("SET_CUR hue") and not log_lines("SET_CUR saturation"),
              "following the device wrote no hue or saturation to it")
        rig_helper("rig-set", "hue", "255", "saturation", "255")
        waited_for(lambda: row_colours(335) != {RED} and row_colours(50) != {BLACK},
                   FOLLOW_DEADLINE, "the reading aids gone as the device reported")
        log("reading aids reported by the device shown %.2f s after rig-set began" % shown)
    steps.step("reading-aid changes reported by the device", reported_aids)

    def zoom_range():
        # Started with the zoom's range 0..3: M goes round those steps only, and the 12x the
        # device was set to (outside its range) went to the first step.
        writes = len(log_lines("SET_CUR zoom="))
        shown = device_value("zoom") & 0x0F
        for _ in range(5):
            steps.key("m")
            following = 0 if shown >= 3 else shown + 1
            wait_device("zoom", following)
            steps.wait_zoom_shown(following)
            shown = following
        sent = [int(line.split("=")[-1]) for line in log_lines("SET_CUR zoom=")[writes:]]
        check(all(0 <= step <= 3 for step in sent) and len(sent) == 5,
              "M sent only the steps of the device's range 0..3: %s" % sent)
        passed("M went round the steps 0..3 that the device's range allows")
    steps.step("the zoom's range from the device", zoom_range)

    steps.step("the hand changed on the device, reported", steps.check_device_hand)


def run_unplugs(steps):
    count = int(os.environ.get("TAVELIN_RIG_UNPLUGS", "50"))
    for n in range(1, count + 1):
        steps.unplug_and_check_lost("unplug %d of %d" % (n, count))
        steps.plug_and_check_live("replug %d of %d" % (n, count))
    stalls = steps.said_since(0.0, "No picture from the magnifier")
    check(not stalls, "a stall was told during the unplugs: %s" % stalls)
    passed("%d unplugs, each told as the removal alone" % count)


SCENARIOS = {"polling": run_polling, "reports": run_reports, "unplugs": run_unplugs}
BEFORE_START = {"reports": leave_yuyv_on_node}


def run(share):
    video = os.environ.get("RIG_VIDEO", "")
    check(bool(video) and os.path.exists(video), "the camera's capture node %r exists" % video)
    scenario = os.environ.get("TAVELIN_RIG_SCENARIO", "polling")
    if scenario not in SCENARIOS:
        raise CheckFailed("unknown scenario %r" % scenario)
    with harness.Session() as session:
        steps = RealPathRun(session, share)
        try:
            if scenario in BEFORE_START:
                steps.step("before the viewer", BEFORE_START[scenario])
            steps.step("start to the window", steps.start)
            SCENARIOS[scenario](steps)
            steps.step("quit", steps.quit)
        except BaseException:
            steps.save_failure()
            raise
        finally:
            steps.keep_output()
            log("time of each step:\n" + "\n".join("%6.1f s  %s" % (seconds, name)
                                                   for name, seconds in steps.timings))


def main():
    harness.require_tools()
    share = os.environ.get("RIG_SHARE") or "."
    try:
        run(share)
    except (CheckFailed, harness.HarnessError) as error:
        log("FAIL: %s" % error)
        log("device log tail:\n" + "\n".join(device_log().splitlines()[-15:]))
        return 1
    log("PASS: the viewer on the real uvcvideo path")
    return 0


if __name__ == "__main__":
    sys.exit(main())
