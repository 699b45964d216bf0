"""Runs the built viewer in its own X server with a window manager, as a user would see it.

Each Session owns an Xvfb display, an openbox and temporary XDG_RUNTIME_DIR and
XDG_CONFIG_HOME folders, so that tests cannot see each other's viewer or settings. Every
process it starts is ended when the session ends, also when a test fails.

    with harness.Session() as session:
        viewer = session.start_viewer()
        wid = session.find_window(harness.MAIN_TITLE)
        x, y, w, h = session.client_geometry(wid)
        shot = session.screenshot()
        assert shot.pixel(x, y + 70) == (220, 220, 220)
        session.close_window(wid)            # the title bar's close button
        box = session.find_window("Exit")
        session.key(box, "Return")
        assert viewer.wait(10) == 0
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

MAIN_TITLE = "Tavelin Application"
EXIT_TITLE = "Exit"
DEFAULT_TIMEOUT = 20.0


class HarnessError(Exception):
    pass


def wait_for(condition, timeout=DEFAULT_TIMEOUT, what="condition", interval=0.05):
    """Polls condition() until it returns a true value, which is returned; raises on timeout."""
    start = time.monotonic()
    deadline = start + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def viewer_path():
    path = os.environ.get("TAVELIN_BIN")
    if not path or not os.access(path, os.X_OK):
        raise HarnessError("TAVELIN_BIN does not name the built viewer: %r" % path)
    return path


class Screenshot:
    """The whole screen as RGB bytes, from ImageMagick's import."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise HarnessError("pixel (%d, %d) is off the %dx%d screen" %
                               (x, y, self.width, self.height))
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def region_colours(self, left, top, width, height):
        """The set of colours in a rectangle of the screen."""
        return {self.pixel(x, y) for y in range(top, top + height)
                for x in range(left, left + width)}


class Viewer:
    """One started viewer process; its standard output and error go to files."""

    def __init__(self, process, stdout_path, stderr_path):
        self.process = process
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The exit status; raises if the viewer is still running after timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("viewer still running after %.1f s" % timeout) from None

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")


def require_tools():
    """Exits with ctest's skip status 77 when a tool the harness needs is missing."""
    missing = [tool for tool in ("Xvfb", "openbox", "wmctrl", "xdotool", "xwininfo", "xprop")
               if shutil.which(tool) is None]
    if not os.access("/usr/bin/import", os.X_OK):
        missing.append("/usr/bin/import")
    if missing:
        print("skipped: missing " + ", ".join(missing))
        raise SystemExit(77)


class Session:
    def __init__(self, screen="1920x1080x24"):
        self.screen = screen
        self.root = None
        self.display = None
        self._processes = []  # (name, Popen), ended in reverse order
        self._viewers = 0

    # --- life cycle -------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start(self):
        self.root = tempfile.mkdtemp(prefix="tavelin-whole-")
        self.runtime_dir = os.path.join(self.root, "run")
        self.config_dir = os.path.join(self.root, "config")
        os.mkdir(self.runtime_dir, 0o700)
        os.mkdir(self.config_dir, 0o700)
        self._start_xvfb()
        self._start_window_manager()

    def _start_xvfb(self):
        # -displayfd lets the server pick a free display and tell us which one.
        read_end, write_end = os.pipe()
        try:
            process = self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen",
                                           "0", self.screen, "-nolisten", "tcp"],
                                  stderr_name="xvfb.log", env=os.environ,
                                  pass_fds=(write_end,))
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or process.poll() is not None:
                    raise HarnessError("Xvfb did not start: see %s/xvfb.log" % self.root)
                ready, _, _ = select.select([read_end], [], [], 0.1)
                if not ready:
                    continue
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise HarnessError("Xvfb ended before naming its display")
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"], stderr_name="openbox.log")
        # A window mapped before the window manager is ready may never be managed.
        wait_for(lambda: self._run_ok(["wmctrl", "-m"]), what="openbox to manage the screen")

    def _stop(self):
        for name, process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._processes = []
        if self.root and not os.environ.get("TAVELIN_KEEP_TEMP"):
            shutil.rmtree(self.root, ignore_errors=True)

    def env(self, extra=None):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display or "",
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": self.config_dir,
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("WAYLAND_DISPLAY", None)
        if extra:
            env.update(extra)
        return env

    # --- the viewer -------------------------------------------------------------------

    def start_viewer(self, *args):
        """Starts the built viewer with these arguments; it is ended with the session."""
        self._viewers += 1
        stdout_path = os.path.join(self.root, "viewer%d.out" % self._viewers)
        stderr_path = os.path.join(self.root, "viewer%d.err" % self._viewers)
        process = self._spawn("viewer", [viewer_path(), *args],
                              stdout_name=os.path.basename(stdout_path),
                              stderr_name=os.path.basename(stderr_path))
        return Viewer(process, stdout_path, stderr_path)

    def start_program(self, name, argv):
        """Starts another X client (e.g. xmessage); it is ended with the session."""
        return self._spawn(name, argv)

    # --- windows ------------------------------------------------------------------------

    def windows(self):
        """{window id: title} of the managed top-level windows."""
        result = {}
        out = self._run(["wmctrl", "-l"], check=False)
        for line in out.splitlines():
            parts = line.split(None, 3)
            if len(parts) >= 3:
                result[int(parts[0], 16)] = parts[3] if len(parts) == 4 else ""
        return result

    def window_ids(self, title):
        return [wid for wid, name in self.windows().items() if name == title]

    def find_window(self, title, timeout=DEFAULT_TIMEOUT, settle=0.5, exclude=()):
        """The id of the one window with this title (ids in exclude not counted), once it
        has stayed for `settle` s.

        Qt may map a window, destroy it and map another within a moment, so a fresh id is
        trusted only after it has been there for a while."""
        seen = {}

        def stable():
            ids = [wid for wid in self.window_ids(title) if wid not in exclude]
            now = time.monotonic()
            for wid in list(seen):
                if wid not in ids:
                    del seen[wid]
            for wid in ids:
                seen.setdefault(wid, now)
            if len(ids) == 1 and now - seen[ids[0]] >= settle:
                return ids[0]
            return None

        return wait_for(stable, timeout, "one window titled %r" % title)

    def client_geometry(self, wid):
        """(x, y, width, height) of the window's client area on the screen."""
        out = self._run(["xwininfo", "-id", str(wid)])
        fields = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        try:
            return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                    int(fields["Width"]), int(fields["Height"]))
        except (KeyError, ValueError):
            raise HarnessError("unexpected xwininfo output:\n" + out) from None

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the window manager's frame around the window."""
        out = self._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
        _, _, values = out.partition("=")
        numbers = [int(v) for v in values.replace(",", " ").split()]
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def window_state(self, wid):
        """The set of _NET_WM_STATE atoms, e.g. {'_NET_WM_STATE_MAXIMIZED_VERT'}."""
        out = self._run(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False)
        _, _, values = out.partition("=")
        return {v.strip() for v in values.split(",") if v.strip()}

    def active_window(self):
        """The window manager's active window (_NET_ACTIVE_WINDOW), or None."""
        out = self._run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        _, _, value = out.partition("#")
        try:
            wid = int(value.strip().split(",")[0], 16)
        except ValueError:
            return None
        return wid or None

    def input_focus(self):
        """The top-level window that holds the keyboard focus, or None."""
        out = self._run(["xdotool", "getwindowfocus", "-f"], check=False).strip()
        return int(out) if out.isdigit() else None

    def maximise(self, wid):
        self._run(["wmctrl", "-i", "-r", str(wid), "-b", "add,maximized_vert,maximized_horz"])

    def minimise(self, wid):
        self._run(["xdotool", "windowminimize", str(wid)])

    def close_window(self, wid):
        """The window manager's close request, as from the title bar's close button."""
        self._run(["wmctrl", "-i", "-c", str(wid)])

    # --- input and pixels ---------------------------------------------------------------

    def key(self, wid, key):
        """Presses a key as a keyboard would: activate the window, then XTEST events."""
        self._run(["xdotool", "windowactivate", "--sync", str(wid)])
        time.sleep(0.2)
        self._run(["xdotool", "key", key])

    def click(self, x, y):
        self._run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def screenshot(self):
        width, height = (int(v) for v in self.screen.split("x")[:2])
        data = subprocess.run(
            ["/usr/bin/import", "-window", "root", "-depth", "8", "rgb:-"],
            env=self.env(), check=True, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT).stdout
        if len(data) != width * height * 3:
            raise HarnessError("screenshot has %d bytes, expected %d" %
                               (len(data), width * height * 3))
        return Screenshot(width, height, data)

    # --- helpers ------------------------------------------------------------------------

    def _spawn(self, name, argv, stdout_name=None, stderr_name=None, env=None, pass_fds=()):
        """Starts a process that the session ends; its output goes to files in the root."""
        def sink(file_name):
            if file_name is None:
                return subprocess.DEVNULL
            return open(os.path.join(self.root, file_name), "wb")

        out, err = sink(stdout_name), sink(stderr_name)
        try:
            process = subprocess.Popen(argv, env=env if env is not None else self.env(),
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       pass_fds=pass_fds)
        finally:
            for f in (out, err):
                if f is not subprocess.DEVNULL:
                    f.close()  # the child holds its own copy
        self._processes.append((name, process))
        return process

    def _run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT)
        if check and result.returncode != 0:
            raise HarnessError("%s failed (%d): %s" %
                               (" ".join(argv), result.returncode,
                                result.stderr.decode("utf-8", "replace")))
        return result.stdout.decode("utf-8", "replace")

    def _run_ok(self, argv):
        return subprocess.run(argv, env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT).returncode == 0
