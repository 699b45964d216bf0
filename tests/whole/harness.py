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

With the simulated devices and their control channel:

    with harness.SimulatedSession() as session:
        viewer, wid, control = session.start_simulated(plugged=False)
        control.ok("plug")
        x, y, _, _ = session.client_geometry(wid)
        harness.wait_for(lambda: harness.frame_stamp(session.screenshot(), x, y))
"""

import hashlib
import json
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

MAIN_TITLE = "Tavelin Application"
EXIT_TITLE = "Exit"
# A wait polls, so a generous deadline costs nothing until something is wrong: a loaded
# two-core machine takes many times as long as an idle one for what is awaited here.
DEFAULT_TIMEOUT = 60.0
# One call of a tool (xdotool, wmctrl, import): on a loaded two-core machine, with the rig's
# emulated machine beside it, one was seen to take over 20 s; one that hangs still fails.
COMMAND_TIMEOUT = 60.0
# The window manager's first answer, likewise slow there.
WINDOW_MANAGER_TIMEOUT = 60.0


class HarnessError(Exception):
    pass


def _product_facts():
    """What the built viewer says of itself (`--simulate --list-models`): its models, the
    simulated magnifier's identity, the strip's height and its pictures. Empty without a
    built viewer (TAVELIN_BIN), where nothing needs them."""
    path = os.environ.get("TAVELIN_BIN")
    if not path or not os.access(path, os.X_OK):
        return {}
    # Only a query of facts: a leak report from a library at its exit (seen in glib under
    # the sanitizers) must not stop every test module at import.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    result = subprocess.run([path, "--simulate", "--list-models"], capture_output=True,
                            text=True, timeout=COMMAND_TIMEOUT,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS=asan))
    if result.returncode != 0:
        raise HarnessError("the viewer lists no models: %s" % result.stderr.strip())
    return json.loads(result.stdout.splitlines()[-1])


_FACTS = _product_facts()
_MODEL = _FACTS["models"][0] if _FACTS else {}
_PICTURES = _FACTS.get("pictures", {})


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


def small_disk(test, folder):
    """A 64 KiB tmpfs at folder, unmounted when the test ends; the test is skipped without
    root. Fill it with fill_disk."""
    if os.geteuid() != 0:
        test.skipTest("mounting a small disk needs root")
    os.makedirs(folder, exist_ok=True)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder],
                             capture_output=True, text=True, timeout=60)
    if mounted.returncode != 0:
        test.skipTest("no tmpfs could be mounted: " + mounted.stderr.strip())
    test.addCleanup(subprocess.run, ["umount", "-l", folder], check=False, timeout=60)


def fill_disk(folder, free, name="fill"):
    """A file in folder that leaves only `free` bytes of its file system; its path."""
    path = os.path.join(folder, name)
    st = os.statvfs(folder)
    with open(path, "wb") as f:
        f.write(b"x" * (st.f_bavail * st.f_frsize - free))
    return path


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

    def region_colours(self, left, top, width, height, step=1):
        """The set of colours in a rectangle of the screen (every step-th pixel)."""
        return {self.pixel(x, y) for y in range(top, top + height, step)
                for x in range(left, left + width, step)}

    def region(self, left, top, width, height):
        """The RGB bytes of a rectangle of the screen, row by row."""
        if not (0 <= left and 0 <= top and left + width <= self.width and
                top + height <= self.height):
            raise HarnessError("region %dx%d+%d+%d is off the %dx%d screen" %
                               (width, height, left, top, self.width, self.height))
        stride = self.width * 3
        return b"".join(self.data[y * stride + left * 3:y * stride + (left + width) * 3]
                        for y in range(top, top + height))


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


def display_range(environ=None):
    """The X display numbers this run may take: range(TAVELIN_DISPLAY_FIRST,
    TAVELIN_DISPLAY_FIRST + TAVELIN_DISPLAY_COUNT), the count 100 unless set; None where
    TAVELIN_DISPLAY_FIRST is not set, when any free display will do."""
    environ = os.environ if environ is None else environ
    first = environ.get("TAVELIN_DISPLAY_FIRST", "").strip()
    count = environ.get("TAVELIN_DISPLAY_COUNT", "").strip()
    if not first:
        if count:
            raise HarnessError("TAVELIN_DISPLAY_COUNT=%s needs TAVELIN_DISPLAY_FIRST" % count)
        return None
    try:
        first_number, count_number = int(first), int(count or "100")
    except ValueError:
        raise HarnessError("TAVELIN_DISPLAY_FIRST=%r and TAVELIN_DISPLAY_COUNT=%r must be "
                           "whole numbers" % (first, count)) from None
    # X displays are TCP ports 6000 + N, so N stays below 59536.
    if first_number < 0 or count_number < 1 or first_number + count_number > 59536:
        raise HarnessError("no displays in TAVELIN_DISPLAY_FIRST=%s TAVELIN_DISPLAY_COUNT=%s" %
                           (first, count or "100"))
    return range(first_number, first_number + count_number)


def _display_taken(number):
    return (os.path.exists("/tmp/.X%d-lock" % number) or
            os.path.exists("/tmp/.X11-unix/X%d" % number))


def start_x_server(screen, log_path, extra_args=()):
    """(Popen, ":N") of an Xvfb on a free display of display_range(), or any free one where no
    range is set. Another run may take a number between the look and the server's start: the
    server then ends at once, and the next number is tried."""
    numbers = display_range()
    candidates = [None] if numbers is None else [n for n in numbers if not _display_taken(n)]
    for number in candidates:
        # -displayfd: the server names its display once it accepts connections.
        read_end, write_end = os.pipe()
        argv = ["Xvfb"] + ([] if number is None else [":%d" % number])
        argv += ["-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
                 *extra_args]
        try:
            with open(log_path, "ab") as log:
                process = subprocess.Popen(argv, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=log,
                                           pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            name = _read_display_number(process, read_end)
        finally:
            os.close(read_end)
        if name is not None:
            return process, ":" + name
        process.wait()
        if number is None:
            break
    if numbers is None:
        raise HarnessError("Xvfb did not start: see %s" % log_path)
    raise HarnessError("no free X display in :%d..:%d (TAVELIN_DISPLAY_FIRST, "
                       "TAVELIN_DISPLAY_COUNT): see %s" %
                       (numbers[0], numbers[-1], log_path))


def _read_display_number(process, read_end):
    """The display number the server writes, or None when it ends first (its display was
    taken); an Xvfb that neither answers nor ends is an error."""
    number = b""
    deadline = time.monotonic() + COMMAND_TIMEOUT
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise HarnessError("Xvfb named no display within %.0f s" % COMMAND_TIMEOUT)
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if not ready:
            if process.poll() is not None:
                return None
            continue
        chunk = os.read(read_end, 16)
        if not chunk:
            return None
        number += chunk
    return number.decode().strip()


def _process_state(process):
    """How a process is: its exit status, or its state and where the kernel holds it."""
    if process is None:
        return "not started"
    if process.poll() is not None:
        return "ended with status %s" % process.returncode
    facts = []
    for name in ("stat", "wchan", "syscall"):
        try:
            with open("/proc/%d/%s" % (process.pid, name)) as f:
                text = f.read().strip()
        except OSError:
            continue
        if name == "stat":
            text = text.rsplit(")", 1)[-1].split()[0]  # R running, S sleeping, D, T, Z
        facts.append("%s %s" % (name, text))
    return "running, " + ", ".join(facts)


def _cpu_ticks(process):
    """User and system time a live process has used so far, in clock ticks; None if gone."""
    try:
        with open("/proc/%d/stat" % process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return None


def _end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def open_session(test, kind=None, **options):
    """A started session for a unittest case, ended by the case's cleanup even on failure."""
    session = (kind or Session)(**options)
    session.__enter__()
    test.addCleanup(session.__exit__, None, None, None)
    return session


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
        except HarnessError as error:
            # The servers' logs tell why a session did not come up: they stay.
            self._stop(keep=True)
            raise HarnessError("%s (logs in %s)" % (error, self.root)) from None
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start(self):
        self._make_folders("tavelin-whole-")
        self._start_xvfb()
        self._start_window_manager()

    def _make_folders(self, prefix):
        """The session's own root with private XDG_RUNTIME_DIR and XDG_CONFIG_HOME folders."""
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.runtime_dir = os.path.join(self.root, "run")
        self.config_dir = os.path.join(self.root, "config")
        os.mkdir(self.runtime_dir, 0o700)
        os.mkdir(self.config_dir, 0o700)

    def _start_xvfb(self):
        process, self.display = start_x_server(self.screen, os.path.join(self.root, "xvfb.log"))
        self._processes.append(("Xvfb", process))

    def _start_window_manager(self):
        """openbox, once it manages the screen. One that ends, or that stops working (no CPU
        time for a sixth of the deadline) before it answers, is asked to go and a new one is
        started, up to three; one that works slowly has the whole deadline. What each one
        was doing goes into openbox.log."""
        # A window mapped before the window manager is ready may never be managed.
        deadline = time.monotonic() + WINDOW_MANAGER_TIMEOUT
        log = os.path.join(self.root, "openbox.log")
        failures = []
        while True:
            attempt = len(failures) + 1
            with open(log, "ab") as f:
                f.write(b"--- openbox, start %d\n" % attempt)
            openbox = self._spawn("openbox", ["openbox", "--sm-disable"], stderr_name=None,
                                  stderr=log)
            answer = {}
            progress = {"cpu": None, "at": time.monotonic()}

            def managing():
                if openbox.poll() is not None:
                    raise HarnessError("ended with status %s" % openbox.returncode)
                cpu, now = _cpu_ticks(openbox), time.monotonic()
                if cpu != progress["cpu"]:
                    progress.update(cpu=cpu, at=now)
                elif now - progress["at"] >= WINDOW_MANAGER_TIMEOUT / 6:
                    raise HarnessError("no answer and no work for %.1f s" %
                                       (now - progress["at"]))
                result = subprocess.run(["wmctrl", "-m"], env=self.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        timeout=COMMAND_TIMEOUT)
                answer["wmctrl"] = result.stderr.decode("utf-8", "replace").strip()
                return result.returncode == 0

            try:
                wait_for(managing, deadline - time.monotonic(), "openbox to manage the screen")
                if failures:
                    with open(log, "ab") as f:
                        f.write(("--- managing after: %s\n" % "; ".join(failures)).encode())
                    # The session's folder goes with it: the test's output keeps the reason.
                    print("harness: openbox on %s replaced: %s" % (self.display,
                                                                   "; ".join(failures)),
                          file=sys.stderr, flush=True)
                return
            except HarnessError as error:
                failure = "openbox %d: %s" % (attempt, error)
                if openbox.poll() is None:
                    failure += " (%s; wmctrl -m said %r)" % (_process_state(openbox),
                                                             answer.get("wmctrl"))
                failures.append(failure)
                with open(log, "ab") as f:
                    f.write(("--- %s; Xvfb: %s\n" % (
                        failure, _process_state(self.process("Xvfb")))).encode())
                _end(openbox)
            if (len(failures) == 3 or time.monotonic() >= deadline or
                    self.process("Xvfb").poll() is not None):
                raise HarnessError("no window manager on %s: %s" %
                                   (self.display, "; ".join(failures)))

    def _stop(self, keep=False):
        for name, process in reversed(self._processes):
            _end(process)
        self._processes = []
        if self.root and not keep and not os.environ.get("TAVELIN_KEEP_TEMP"):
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
        # The session's speech service is the one at its own runtime folder, if any.
        env.pop("SPEECHD_ADDRESS", None)
        # The texts the tests compare are the English ones, whatever the developer's locale.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        env["LANG"] = "C.UTF-8"
        if os.environ.get("TAVELIN_GST_PRELOAD"):  # a sanitized build
            # llvmpipe registers the unwind tables of the shaders it compiles with libgcc,
            # which allocates under its lock when it first searches them; the sanitizer's
            # full unwind of that allocation (fast_unwind_on_malloc=0) then waits for the
            # same lock, and a GL window's GUI thread stops before its first paint, all
            # black. softpipe compiles nothing.
            env.setdefault("GALLIUM_DRIVER", "softpipe")
        # The strip's line with its buttons' places, which ButtonPlaces reads; a caller's own
        # rules come after it and so win.
        rules = [env.get("QT_LOGGING_RULES"), TOOLBAR_LOG_RULE]
        if extra:
            rules.append(extra.get("QT_LOGGING_RULES"))
            env.update(extra)
        env["QT_LOGGING_RULES"] = ";".join(rule for rule in rules if rule)
        return env

    # --- the viewer -------------------------------------------------------------------

    def start_viewer(self, *args, env=None, binary=None):
        """Starts the built viewer (or `binary`) with these arguments and extra environment;
        it is ended with the session."""
        self._viewers += 1
        stdout_path = os.path.join(self.root, "viewer%d.out" % self._viewers)
        stderr_path = os.path.join(self.root, "viewer%d.err" % self._viewers)
        process = self._spawn("viewer", [binary or viewer_path(), *args],
                              stdout_name=os.path.basename(stdout_path),
                              stderr_name=os.path.basename(stderr_path),
                              env=self.env(env) if env else None)
        return Viewer(process, stdout_path, stderr_path)

    def start_speech_service(self):
        """A private speech-dispatcher at the session's default speech socket, where a viewer
        (or Orca) started afterwards in this session finds it; its sound goes to libao's null
        driver. Returns a SpeechService whose texts() are what reached it."""
        service = SpeechService(self)
        home = os.path.join(self.root, "speech-home")
        config = os.path.join(self.config_dir, "speech-dispatcher")
        for folder in (home, config, service.log_dir, os.path.dirname(service.socket)):
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF % service.log_dir)
        env = self.env({"HOME": home})
        self._spawn("speech-dispatcher",
                    ["speech-dispatcher", "--run-single", "--timeout", "0",
                     "--communication-method", "unix_socket", "--socket-path", service.socket],
                    stdout_name="speechd.out", stderr_name="speechd.err", env=env)
        wait_for(service.answers, DEFAULT_TIMEOUT, "the speech service to answer")
        return service

    def start_program(self, name, argv, **streams):
        """Starts another X client (e.g. xmessage); it is ended with the session. streams:
        stdout_name / stderr_name (files in the session's folder), env, stdin, stdout, and
        new_session (a session of its own)."""
        return self._spawn(name, argv, **streams)

    def process(self, name):
        """The first process of the session started under this name (e.g. "Xvfb"), or None."""
        return next((p for n, p in self._processes if n == name), None)

    # --- windows ------------------------------------------------------------------------

    def windows(self):
        """{window id: title} of the managed top-level windows."""
        result = {}
        # wmctrl fails outright when a window of the list vanishes while it reads the list
        # (a message box closing): that is no empty screen, ask again.
        for _ in range(20):
            listing = subprocess.run(["wmctrl", "-l"], env=self.env(), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=COMMAND_TIMEOUT)
            if listing.returncode == 0:
                break
            time.sleep(0.05)
        out = listing.stdout.decode("utf-8", "replace")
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

    def unmaximise(self, wid):
        self._run(["wmctrl", "-i", "-r", str(wid), "-b", "remove,maximized_vert,maximized_horz"])

    def minimise(self, wid):
        self._run(["xdotool", "windowminimize", str(wid)])

    def close_window(self, wid):
        """The window manager's close request, as from the title bar's close button."""
        self._run(["wmctrl", "-i", "-c", str(wid)])

    # --- input and pixels ---------------------------------------------------------------

    def key(self, wid, key):
        """Presses a key as a keyboard would: activate the window, then XTEST events."""
        self.activate(wid)
        self.send_key(key)

    def activate(self, wid):
        self._run(["xdotool", "windowactivate", "--sync", str(wid)])
        time.sleep(0.2)

    def send_key(self, key):
        """XTEST events of one key to whatever window has the focus."""
        self._run(["xdotool", "key", key])

    def press(self, key):
        """A key press to whatever has the keyboard now (an open menu, say)."""
        self._run(["xdotool", "key", key])

    def click(self, x, y):
        self._run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def screenshot(self):
        width, height = (int(v) for v in self.screen.split("x")[:2])
        data = subprocess.run(
            ["/usr/bin/import", "-window", "root", "-depth", "8", "rgb:-"],
            env=self.env(), check=True, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=COMMAND_TIMEOUT).stdout
        if len(data) != width * height * 3:
            raise HarnessError("screenshot has %d bytes, expected %d" %
                               (len(data), width * height * 3))
        return Screenshot(width, height, data)

    # --- helpers ------------------------------------------------------------------------

    def _spawn(self, name, argv, stdout_name=None, stderr_name=None, env=None, pass_fds=(),
               stdin=subprocess.DEVNULL, stdout=None, stderr=None, new_session=False):
        """Starts a process that the session ends; its output goes to files in the root, or
        standard output to `stdout` (e.g. subprocess.PIPE) when given; `stderr` names a file
        that its errors are added to."""
        def sink(file_name):
            if file_name is None:
                return subprocess.DEVNULL
            return open(os.path.join(self.root, file_name), "wb")

        out = stdout if stdout is not None else sink(stdout_name)
        err = open(stderr, "ab") if stderr is not None else sink(stderr_name)
        try:
            process = subprocess.Popen(argv, env=env if env is not None else self.env(),
                                       stdin=stdin, stdout=out, stderr=err,
                                       pass_fds=pass_fds, start_new_session=new_session)
        finally:
            for f in (out, err):
                if hasattr(f, "close"):
                    f.close()  # the child holds its own copy
        self._processes.append((name, process))
        return process

    def _run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=COMMAND_TIMEOUT)
        if check and result.returncode != 0:
            raise HarnessError("%s failed (%d): %s" %
                               (" ".join(argv), result.returncode,
                                result.stderr.decode("utf-8", "replace")))
        return result.stdout.decode("utf-8", "replace")

    def _run_ok(self, argv):
        return subprocess.run(argv, env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT).returncode == 0


# --- a speech service of the session's own ----------------------------------------------

SPEECHD_CONF = """LogLevel 5
LogDir "%s"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
"""
# How the service logs each line a client sends: "<fd>:DATA:|<line>".
_SPEECH_LINE = re.compile(r"\s(\d+):DATA:\|(.*)$", re.MULTILINE)


def require_speech_service():
    """Exits with ctest's skip status 77 when speech-dispatcher or its espeak-ng is missing."""
    if not shutil.which("speech-dispatcher") or not os.access(
            "/usr/lib/speech-dispatcher-modules/sd_espeak-ng", os.X_OK):
        print("skipped: speech-dispatcher with espeak-ng is not installed")
        raise SystemExit(77)


class SpeechService:
    """The session's speech-dispatcher (Session.start_speech_service), read back from its log."""

    def __init__(self, session):
        self.log_dir = os.path.join(session.root, "speech-log")
        self.socket = os.path.join(session.runtime_dir, "speech-dispatcher", "speechd.sock")
        # For a program that is to be pointed at it explicitly.
        self.env = {"SPEECHD_ADDRESS": "unix_socket:" + self.socket}

    def answers(self):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(self.socket)
            return True
        except OSError:
            return False
        finally:
            probe.close()

    def _log(self):
        try:
            with open(os.path.join(self.log_dir, "speech-dispatcher.log"), encoding="utf-8",
                      errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def received(self):
        """[(text, language)] of every text a client sent, in order; the language is the
        client's when it sent the text."""
        language = {}
        block = {}  # client -> lines of the text being received
        out = []
        for match in _SPEECH_LINE.finditer(self._log()):
            client, data = match.group(1), match.group(2).rstrip("\r")
            if client in block:
                if data == ".":
                    out.append(("\n".join(block.pop(client)), language.get(client)))
                else:
                    # A text line starting with a dot comes with one more in front.
                    block[client].append(data[1:] if data.startswith("..") else data)
            elif data.lower() == "speak":
                block[client] = []
            elif data.upper().startswith("SET SELF LANGUAGE "):
                language[client] = data[len("SET SELF LANGUAGE "):].strip()
        return out

    def texts(self):
        """The texts the service received, in order."""
        return [text for text, _ in self.received()]

    def spoken_count(self):
        """How many messages the service handed to its synthesiser (cancelled ones are not)."""
        return self._log().count("Command sent to output module: |SPEAK\n")


# --- the simulated magnifier: control channel, picture and profile ----------------------

PICTURE_TOP = _FACTS.get("strip_height")  # client row where the picture area starts
PICTURE_SIZE = (1280, 720)
LOST_FIELD = (220, 220, 220)
LOST_MARK = (48, 48, 48)
MAGNIFIER_IDENTITY = _FACTS.get("simulated")
PROFILE_KEYS = ("VideoDevice2", "AudioDevice2", "CaptureAudio", "CaptureCC", "WantPreview",
                "UseFrameRate", "FrameRate")


class ControlClient:
    """The simulator's control channel: one request line, one answer line."""

    def __init__(self, path, timeout=DEFAULT_TIMEOUT):
        import socket

        # The file is there from the server's bind, before it listens, and a viewer that
        # ended before may have left its own: connecting, not the file, says it answers.
        def connected():
            attempt = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            attempt.settimeout(timeout)
            try:
                attempt.connect(path)
            except (FileNotFoundError, ConnectionRefusedError):
                attempt.close()
                return None
            return attempt

        self._socket = wait_for(connected, timeout, "the control socket %s" % path)
        self._buffer = b""

    def close(self):
        self._socket.close()

    def request(self, line):
        """The answer line to one request, without its newline."""
        self._socket.sendall(line.encode() + b"\n")
        while b"\n" not in self._buffer:
            chunk = self._socket.recv(4096)
            if not chunk:
                raise HarnessError("control channel closed while waiting for %r" % line)
            self._buffer += chunk
        answer, _, self._buffer = self._buffer.partition(b"\n")
        return answer.decode("utf-8", "replace")

    def pipelined(self, lines):
        """The answers to several requests sent in one write, so they arrive together."""
        self._socket.sendall(b"".join(line.encode() + b"\n" for line in lines))
        answers = []
        while len(answers) < len(lines):
            while b"\n" not in self._buffer:
                chunk = self._socket.recv(4096)
                if not chunk:
                    raise HarnessError("control channel closed during %r" % (lines,))
                self._buffer += chunk
            answer, _, self._buffer = self._buffer.partition(b"\n")
            answers.append(answer.decode("utf-8", "replace"))
        return answers

    def ok(self, line):
        """The VALUE of an `ok [VALUE]` answer (may be ''); raises on any other answer."""
        answer = self.request(line)
        if answer != "ok" and not answer.startswith("ok "):
            raise HarnessError("%r answered %r" % (line, answer))
        return answer[3:]

    def frames(self, device="magnifier"):
        return int(self.ok("frames " + device))


class ScreenProbe:
    """The bench's probe (TAVELIN_PROBE) following the main window with the X DAMAGE
    extension: each frame number the first time it is on screen, with its CLOCK_MONOTONIC
    time (the clock of time.monotonic()). None from start() where the probe is not built."""

    def __init__(self, session, path):
        self.path = path
        self.process = session.start_program(
            "probe", [os.environ["TAVELIN_PROBE"], MAIN_TITLE, str(PICTURE_TOP), "3600"],
            stdout_name=os.path.basename(path), stderr_name="probe.err")

    @classmethod
    def start(cls, session):
        tool = os.environ.get("TAVELIN_PROBE")
        if not tool or not os.access(tool, os.X_OK):
            return None
        return cls(session, os.path.join(session.root, "probe.out"))

    def frames(self):
        """[(frame number, seconds)] in the order they were first seen."""
        seen = []
        try:
            with open(self.path) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3 and parts[0] == "frame":
                        seen.append((int(parts[1]), int(parts[2]) / 1e9))
        except FileNotFoundError:
            pass
        return seen


def frame_stamp(shot, left, top):
    """The frame number in the picture's rows 0..7 at client (left, top), or None where a bit
    is neither clearly dark nor clearly bright (no live picture there).

    The top eight bits must be 0 (no test runs for 2**24 frames): a uniform light picture
    such as the lost-connection field would otherwise read as all ones."""
    value = 0
    for bit in range(32):
        pixel = shot.pixel(left + 16 * bit + 8, top + PICTURE_TOP + 4)
        if all(c < 70 for c in pixel):
            value = value << 1
        elif all(c > 185 for c in pixel):
            value = (value << 1) | 1
        else:
            return None
    return value if value < (1 << 24) else None


# Points of the lost-connection picture (picture coordinates): the field around the mark,
# inside the bar and the dot of the exclamation mark.
_LOST_FIELD_POINTS = ((0, 0), (1279, 0), (0, 719), (1279, 719), (640, 600), (199, 325),
                      (261, 325), (230, 445), (230, 515), (900, 100), (1000, 600))
_LOST_MARK_POINTS = ((210, 235), (250, 415), (230, 325), (230, 480), (215, 480), (245, 480))


def shows_lost_picture(shot, left, top):
    """Whether the picture area at client (left, top) is exactly the lost-connection picture
    at the sampled points."""
    def at(px, py):
        return shot.pixel(left + px, top + PICTURE_TOP + py)
    return (all(at(*p) == LOST_FIELD for p in _LOST_FIELD_POINTS) and
            all(at(*p) == LOST_MARK for p in _LOST_MARK_POINTS))


def picture_rows(shot, left, top, first, last):
    """RGB bytes of picture rows first..last (inclusive), 1280 pixels each."""
    width = PICTURE_SIZE[0]
    rows = []
    for row in range(first, last + 1):
        offset = ((top + PICTURE_TOP + row) * shot.width + left) * 3
        rows.append(shot.data[offset:offset + width * 3])
    return b"".join(rows)


def reference_frame(directory, zoom=4, colour_mode=0, yuyv=False):
    """One frame of the simulated source outside the viewer, through JPEG as the viewer's
    MJPEG path (or in YUYV, as the raw path), as 1280x720 RGB bytes. Needs
    TAVELIN_GST_PLUGINS (the built plugin folder), and TAVELIN_GST_PRELOAD (the sanitizer
    runtime) when the plugin is sanitized."""
    plugins = os.environ.get("TAVELIN_GST_PLUGINS")
    if not plugins or not os.path.isdir(plugins):
        raise HarnessError("TAVELIN_GST_PLUGINS does not name the plugin folder: %r" % plugins)
    path = os.path.join(directory, "reference-z%d-c%d%s.rgb" % (zoom, colour_mode,
                                                                 "-yuyv" if yuyv else ""))
    coded = (["video/x-raw,format=YUY2,width=1280,height=720"] if yuyv else
             ["video/x-raw,width=1280,height=720", "!", "jpegenc", "!", "jpegdec"])
    env = dict(os.environ, GST_PLUGIN_PATH=plugins,
               GST_REGISTRY=os.path.join(directory, "registry.bin"))
    preload = os.environ.get("TAVELIN_GST_PRELOAD")
    if preload:  # a sanitized plugin in the uninstrumented tool: its runtime must come first
        env.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0")
    subprocess.run(["gst-launch-1.0", "-q", "tavelinsimsrc", "num-buffers=1",
                    "zoom=%d" % zoom, "color-mode=%d" % colour_mode, "hand=0", "!", *coded,
                    "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "filesink",
                    "location=" + path],
                   env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                   timeout=60)
    with open(path, "rb") as f:
        data = f.read()
    width, height = PICTURE_SIZE
    if len(data) != width * height * 3:
        raise HarnessError("reference frame has %d bytes, expected %d" %
                           (len(data), width * height * 3))
    return data


NEGATED = bytes(255 - v for v in range(256))


def dark_rows_negated(width, height, grey, reach=15):
    """Grey pixels with every band of rows on a dark background turned light: the viewer's
    notices are light text on a dark band, which tesseract reads as nothing, beside dark text
    on a light page. A row's background is its most common value; a row goes with most of the
    rows within `reach` of it, so that the strokes of a line of letters never count as a
    background of their own."""
    rows = [grey[y * width:(y + 1) * width] for y in range(height)]
    dark = [bool(row) and max(set(row), key=row.count) < 128 for row in rows]
    negated = []
    for y, row in enumerate(rows):
        near = dark[max(0, y - reach):y + reach + 1]
        negated.append(row.translate(NEGATED) if 2 * sum(near) > len(near) else row)
    return b"".join(negated)


def read_pgm(data):
    """(width, height, pixels) of a binary 8-bit PGM."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise HarnessError("not an 8-bit binary PGM: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:at + 1 + width * height]
    if len(pixels) != width * height:
        raise HarnessError("PGM of %dx%d has %d pixels" % (width, height, len(pixels)))
    return width, height, pixels


def region_text(shot, left, top, width, height, language="eng", scale=100, keep=None):
    """The words tesseract reads in a region of a screenshot, grey and enlarged (in per cent)
    as small fonts need, light text on dark turned dark on light; `keep` names a file the
    region is kept in."""
    with tempfile.TemporaryDirectory() as folder:
        colour = os.path.join(folder, "region.ppm")
        with open(colour, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height) +
                    shot.region(left, top, width, height))
        region = subprocess.run(
            ["convert", colour, "-resize", "%d%%" % scale, "-colorspace", "Gray", "-depth", "8",
             "pgm:-"], stdout=subprocess.PIPE, check=True, timeout=60).stdout
        w, h, grey = read_pgm(region)
        grey_path = os.path.join(folder, "region.pgm")
        with open(grey_path, "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (w, h) + dark_rows_negated(w, h, grey))
        if keep:
            subprocess.run(["convert", grey_path, keep], check=True, timeout=60)
        # One thread: tesseract's OpenMP threads wait for each other spinning, and on a machine
        # whose cores are all busy one reading then took half a minute instead of a second.
        text = subprocess.run(["tesseract", grey_path, "-", "-l", language, "--psm", "6"],
                              env=dict(os.environ, OMP_THREAD_LIMIT="1"),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True,
                              timeout=120).stdout.decode("utf-8", "replace")
    return " ".join(text.split())


def screen_text(session, left, top, width, height, language="eng", scale=100, keep=None):
    """The words tesseract reads in a region of the screen now (see region_text)."""
    return region_text(session.screenshot(), left, top, width, height, language, scale, keep)


def wait_for_text(session, left, top, width, height, wanted, timeout, what, language="eng"):
    """Waits until `wanted` is read in a region of the screen. Each screenshot is read after
    it was taken, however long that takes on a loaded machine, and the next one is taken at
    once: a notice shown for a few seconds is read although one reading takes seconds. A
    region as it was read before is not read again."""
    seen = set()
    read = []

    def found():
        shot = session.screenshot()
        pixels = hashlib.sha1(shot.region(left, top, width, height)).digest()
        if pixels in seen:
            return None
        seen.add(pixels)
        # Kept with the session's files when they are (TAVELIN_KEEP_TEMP), to see what was read.
        keep = os.path.join(session.root, "read-%d.png" % len(seen)) if os.environ.get(
            "TAVELIN_KEEP_TEMP") else None
        text = region_text(shot, left, top, width, height, language, keep=keep)
        read.append(text)
        return text if wanted in text else None

    try:
        return wait_for(found, timeout, what, interval=0.05)
    except HarnessError as error:
        raise HarnessError("%s; read: %r" % (error, read[-5:])) from None


def mean_abs_difference(a, b):
    """The mean absolute difference per channel value of two equally long byte strings."""
    if len(a) != len(b) or not a:
        raise HarnessError("cannot compare %d with %d bytes" % (len(a), len(b)))
    # The histogram of differences keeps this fast enough in pure Python.
    table = [bytes(abs(x - y) for y in range(256)) for x in range(256)]
    total = 0
    step = 3 * PICTURE_SIZE[0]
    for start in range(0, len(a), step):
        row_a, row_b = a[start:start + step], b[start:start + step]
        total += sum(table[x][y] for x, y in zip(row_a, row_b))
    return total / len(a)


def read_profile(path, section="velka"):
    """{key: value} of one section of an INI file (the capture settings' by default),
    QSettings quoting undone; None when the file does not exist."""
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return None
    values, current = {}, None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1].strip()
            continue
        key, sep, value = line.partition("=")
        if sep and current == section:
            values[key.strip()] = _ini_unquote(value.strip())
    return values


def _ini_unquote(value):
    if len(value) >= 2 and value[0] == value[-1] == '"':
        value = value[1:-1]
    out, chars = [], iter(value)
    for c in chars:
        if c == "\\":
            c = next(chars, "")
        out.append(c)
    return "".join(out)


def file_identity(path):
    """(inode, mtime_ns) of a file, or None when it does not exist: a rewrite changes it."""
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return None
    return (st.st_ino, st.st_mtime_ns)


def sanitizer_reports(text):
    """The lines of a sanitized program's output that report an error."""
    return [line for line in text.splitlines()
            if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line or
            "runtime error:" in line]


class SimulatedSession(Session):
    """A session whose viewer runs the simulated devices with a control channel."""

    def control_path(self):
        return os.path.join(self.runtime_dir, "tavelin-sim.sock")

    def profile_path(self):
        return os.path.join(self.config_dir, "tavelin", "tavelin.ini")

    def start_simulated(self, plugged=True, env=None, binary=None):
        """(viewer, window id, ControlClient) of a viewer with the simulated devices."""
        args = ["--simulate"] + ([] if plugged else ["--sim-unplugged"])
        viewer = self.start_viewer(*args, "--sim-control", self.control_path(), env=env,
                                   binary=binary)
        wid = self.find_window(MAIN_TITLE)
        control = ControlClient(self.control_path())
        return viewer, wid, control


class SimulatedTestCase(unittest.TestCase):
    """A test with a session of its own and a viewer on the simulated devices, reached
    through its control channel; the viewer's sanitizer reports fail the test."""

    def start_viewer_session(self, plugged=True, env=None, binary=None):
        """Opens the session unless the test already did (to prepare files in it)."""
        if getattr(self, "session", None) is None:
            self.session = open_session(self, SimulatedSession)
        self.viewer, self.wid, self.control = self.session.start_simulated(
            plugged=plugged, env=env, binary=binary)
        self.addCleanup(self.control.close)
        # Cleanups run last first: this one while the viewer's output is still there.
        self.addCleanup(lambda: self.assertEqual(sanitizer_reports(self.viewer.stderr()), []))
        self.left, self.top, _, _ = self.session.client_geometry(self.wid)
        self.buttons = ButtonPlaces.of(self.viewer)

    def start_with_device(self, plugged=True, before_plug=(), live_timeout=30.0):
        """The viewer unplugged; `before_plug` requests go to the device while it is still
        unplugged, then it is plugged in and its live picture awaited."""
        self.start_viewer_session(plugged=False)
        for request in before_plug:
            self.control.ok(request)
        if plugged:
            self.control.ok("plug")
            wait_for(lambda: frame_stamp(self.session.screenshot(), self.left, self.top),
                     live_timeout, "the live picture")


# --- a Wayland desktop: weston headless -------------------------------------------------

QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"


def require_wayland_tools():
    """Exits with ctest's skip status 77 when weston or Qt's Wayland plugin is missing."""
    missing = [tool for tool in ("weston", "weston-screenshooter", "convert", "Xvfb", "xdotool",
                                 "xwininfo")
               if shutil.which(tool) is None]
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        missing.append("qt6-wayland")
    if missing:
        print("skipped: missing " + ", ".join(missing))
        raise SystemExit(77)


class WaylandSession(SimulatedSession):
    """A headless weston (pixman renderer, so its screenshots work) instead of Xvfb; the
    viewer runs on Qt's Wayland plugin with the simulated devices. Wayland gives a client
    no window list and no placement: the window is found in the screenshots.

    weston's headless backend has no seat, so no keys reach a window here."""

    SOCKET = "tavelin-wayland-0"

    def _start(self):
        self._make_folders("tavelin-wayland-")
        width, height = self.screen.split("x")[:2]
        self._spawn("weston", ["weston", "--backend=headless-backend.so", "--use-pixman",
                               "--socket=" + self.SOCKET, "--width=" + width,
                               "--height=" + height, "--debug", "--idle-time=0"],
                    stderr_name="weston.log", stdout_name="weston.out")
        socket_path = os.path.join(self.runtime_dir, self.SOCKET)
        wait_for(lambda: os.path.exists(socket_path), what="weston's socket")

    def env(self, extra=None):
        env = Session.env(self, extra)
        env.pop("DISPLAY", None)
        if not (extra and "QT_QPA_PLATFORM" in extra):
            env.pop("QT_QPA_PLATFORM", None)  # Qt's own choice, as on a desktop
        env["WAYLAND_DISPLAY"] = self.SOCKET
        return env

    def screenshot(self):
        """The whole output, through weston's screenshot protocol."""
        folder = tempfile.mkdtemp(dir=self.root, prefix="shot-")
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=COMMAND_TIMEOUT)
        names = [n for n in os.listdir(folder) if n.endswith(".png")]
        if len(names) != 1:
            raise HarnessError("weston-screenshooter wrote %r" % names)
        png = os.path.join(folder, names[0])
        data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                              stdout=subprocess.PIPE, timeout=COMMAND_TIMEOUT).stdout
        shutil.rmtree(folder, ignore_errors=True)
        width, height = (int(v) for v in self.screen.split("x")[:2])
        if len(data) != width * height * 3:
            raise HarnessError("screenshot has %d bytes, expected %d" %
                               (len(data), width * height * 3))
        return Screenshot(width, height, data)

    def start_simulated(self, plugged=True, env=None, binary=None):
        """(viewer, ControlClient) of a viewer with the simulated devices."""
        args = ["--simulate"] + ([] if plugged else ["--sim-unplugged"])
        viewer = self.start_viewer(*args, "--sim-control", self.control_path(),
                                   env=env or {}, binary=binary)
        return viewer, ControlClient(self.control_path())


class WaylandKeyboardSession(WaylandSession):
    """weston with its X11 backend inside an Xvfb of the session's own: a Wayland desktop
    with a seat. Keys go as XTEST events into weston's window, and weston gives them to the
    Wayland window that has its focus (a click gives it). The viewer itself sees no X
    server."""

    # No panel: a click that weston sees before the pointer's move lands at the corner, where
    # the panel's launcher would start a terminal over the viewer.
    CONFIG = "[shell]\npanel-position=none\n"

    def _start(self):
        self._make_folders("tavelin-wayland-")
        self._start_xvfb()
        width, height = self.screen.split("x")[:2]
        x_env = self.x_env()
        config = os.path.join(self.root, "weston.ini")
        with open(config, "w") as f:
            f.write(self.CONFIG)
        self._spawn("weston", ["weston", "--backend=x11-backend.so", "--use-pixman",
                               "--config=" + config, "--socket=" + self.SOCKET,
                               "--width=" + width, "--height=" + height, "--debug",
                               "--idle-time=0"],
                    stderr_name="weston.log", stdout_name="weston.out", env=x_env)
        socket_path = os.path.join(self.runtime_dir, self.SOCKET)
        wait_for(lambda: os.path.exists(socket_path), what="weston's socket")
        # weston's seat has the keyboard while its X window has the X server's focus; without
        # a window manager that focus follows the pointer unless it is set.
        window = wait_for(self._weston_window_or_none, what="weston's X window")
        self._xdotool("windowfocus", "--sync", str(window))

    def x_env(self):
        env = self.env()
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        return env

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.x_env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=COMMAND_TIMEOUT)

    def click(self, x, y):
        """A click at (x, y) of weston's output: the window there gets weston's focus."""
        self._xdotool("mousemove", "--window", str(self.weston_window()), str(x), str(y))
        time.sleep(0.2)  # weston gives the pointer to the window under it first
        self._xdotool("click", "1")
        time.sleep(0.3)

    def press(self, key):
        """A key to whatever Wayland window has weston's focus: a keyboard's (XTEST) key to
        weston's X window, which has the X focus."""
        self._xdotool("key", key)

    def weston_window(self):
        window = self._weston_window_or_none()
        if window is None:
            raise HarnessError("not one weston window in the X server")
        return window

    def _weston_window_or_none(self):
        # The root's children: xdotool's search does not find a window without a window
        # manager's properties.
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.x_env(),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=COMMAND_TIMEOUT).stdout.decode("utf-8", "replace")
        found = re.findall(r"^\s*(0x[0-9a-f]+) \"Weston Compositor", tree, re.M)
        return int(found[0], 16) if len(found) == 1 else None


SWAY_CONFIG = """\
output HEADLESS-1 resolution {width}x{height} position 0 0
# A light desktop: the picture's dark stamp is found by the light around it.
output HEADLESS-1 bg #a8a8a8 solid_color
# Windows float at their own size, as on a desktop; the raise asked for is done.
for_window [app_id=".*"] floating enable
focus_on_window_activation focus
"""


def missing_sway_tools():
    """What a SwaySession needs and does not find."""
    return [tool for tool in ("sway", "swaymsg", "grim", "wtype", "setpriv")
            if shutil.which(tool) is None]


class SwaySession(WaylandSession):
    """A headless sway (pixman renderer): a Wayland desktop with a seat, a virtual keyboard
    (keys through wtype, to the window that has the focus: a new window gets it), screenshots
    through its screen copy protocol (grim) and the XDG activation protocol. Its windows
    float, centred.

    sway refuses to run as root: then it runs as nobody, with a runtime folder of its own
    that the viewer (root) reaches by the socket's full path."""

    USER = "nobody"

    def _start(self):
        self._make_folders("tavelin-sway-")
        self.compositor_dir = os.path.join(self.root, "compositor")
        os.mkdir(self.compositor_dir, 0o700)
        width, height = self.screen.split("x")[:2]
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(width=width, height=height))
        argv = ["sway", "--config", config]
        if os.geteuid() == 0:
            import pwd
            user = pwd.getpwnam(self.USER)
            os.chown(self.compositor_dir, user.pw_uid, user.pw_gid)
            os.chmod(self.root, 0o755)
            os.chmod(config, 0o644)
            argv = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
                    "--clear-groups", *argv]
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
               "XDG_RUNTIME_DIR": self.compositor_dir, "WLR_BACKENDS": "headless",
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        self._spawn("sway", argv, stderr_name="sway.log", stdout_name="sway.out", env=env)

        def sockets():
            names = os.listdir(self.compositor_dir)
            wayland = [n for n in names if n.startswith("wayland-") and "." not in n]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (wayland[0], ipc[0]) if wayland and ipc else None
        wayland, ipc = wait_for(sockets, WINDOW_MANAGER_TIMEOUT, "sway's sockets")
        self.socket_path = os.path.join(self.compositor_dir, wayland)
        self.ipc_path = os.path.join(self.compositor_dir, ipc)
        wait_for(lambda: self._run_ok(["swaymsg", "-t", "get_version"]),
                 WINDOW_MANAGER_TIMEOUT, "sway to answer")

    def env(self, extra=None):
        env = WaylandSession.env(self, extra)
        env["WAYLAND_DISPLAY"] = self.socket_path
        env["SWAYSOCK"] = self.ipc_path
        return env

    def screenshot(self):
        data = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=COMMAND_TIMEOUT).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        width, height = (int(v) for v in self.screen.split("x")[:2])
        if not match or (int(match.group(1)), int(match.group(2))) != (width, height):
            raise HarnessError("grim gave no %dx%d picture" % (width, height))
        pixels = data[match.end():]
        if len(pixels) != width * height * 3:
            raise HarnessError("screenshot has %d bytes, expected %d" %
                               (len(pixels), width * height * 3))
        return Screenshot(width, height, pixels)

    def press(self, key):
        """A key of a virtual keyboard (wtype) to the window with the focus. Each wtype is a
        new keyboard on the seat: the pause lets the window take it and its key map first."""
        self._run(["wtype", "-s", "400", "-k", key])

    def swaymsg(self, *args):
        """sway's answer (parsed JSON) to a command or query."""
        import json
        return json.loads(self._run(["swaymsg", "--raw", *args]))

    def viewer_node(self, title=MAIN_TITLE):
        """sway's node of the window with this title, or None."""
        def nodes(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from nodes(child)
        return next((n for n in nodes(self.swaymsg("-t", "get_tree"))
                     if n.get("name") == title and n.get("pid")), None)

    def focused_workspace(self):
        return next(w["name"] for w in self.swaymsg("-t", "get_workspaces") if w["focused"])


def find_live_picture(shot):
    """The client (left, top) of the window whose live picture is on the screen: the frame
    stamp's eight leading dark bits (128 pixels) on the picture's rows 0..7, under the strip;
    None when no stamp is found."""
    def dark(x, y):
        return all(c < 70 for c in shot.pixel(x, y))

    for y in range(PICTURE_TOP, shot.height - 8):
        for x in range(8, shot.width - 512, 8):
            # Cheap first: a dark run that long starts within the last eight pixels.
            if not (dark(x, y) and dark(x + 120, y)) or dark(x - 8, y):
                continue
            left = x
            while dark(left - 1, y):
                left -= 1
            if dark(left, y - 1) or not all(dark(left + i, y + r) for i in range(0, 128, 4)
                                            for r in range(8)):
                continue
            if frame_stamp(shot, left, y - PICTURE_TOP) is not None:
                return left, y - PICTURE_TOP
    return None


# --- the manual: its file, and a stand-in for the desktop's document opener --------------

MANUAL_NAME = "bal_tavelin_Release V2.0.0_online.pdf"


class DocumentOpener:
    """An `xdg-open` in a folder of its own that writes each argument it gets on a line;
    `env` puts it first on the PATH. A shell would have split a name with spaces."""

    SCRIPT = """#!/bin/sh
for argument in "$@"; do printf '%s\\n' "$argument"; done > "$0.called"
"""

    def __init__(self, root):
        tools = os.path.join(root, "tools")
        os.makedirs(tools, exist_ok=True)
        self.path = os.path.join(tools, "xdg-open")
        with open(self.path, "w") as f:
            f.write(self.SCRIPT)
        os.chmod(self.path, 0o700)
        self.env = {"PATH": tools + os.pathsep + os.environ.get("PATH", "")}

    def called(self):
        """The arguments of the last call, or None when it was not called."""
        try:
            with open(self.path + ".called") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return None

    def forget(self):
        os.remove(self.path + ".called")


# --- the toolbar: where its buttons are and which picture each shows -------------------

MAGNIFICATION, COLOR_IMAGE, ROTATE_IMAGE, HELP, READ_ALOUD = 502, 504, 506, 508, 510
TOOLBAR_LOG_RULE = "tavelin.toolbar.debug=true"


class ButtonPlaces:
    """Where the viewer's strip put its buttons, in client coordinates, as the viewer logs it
    each time it lays the strip out (the last such line counts):

        strip buttons: 502 at 30,0 70x70; ...; 508 at 330,0 94x70 arrow 70,0 24x70"""

    LINE = re.compile(r"strip buttons: (.*)$")
    RECT = r"(-?\d+),(-?\d+) (\d+)x(\d+)"
    PLACE = re.compile(r"(\d+) at " + RECT + r"(?: arrow " + RECT + r")?$")

    def __init__(self, line):
        self.rects, self.arrows = {}, {}
        for place in line.split("; "):
            match = self.PLACE.match(place.strip())
            if not match:
                raise HarnessError("unexpected button place %r in %r" % (place, line))
            numbers = [int(v) if v is not None else None for v in match.groups()]
            self.rects[numbers[0]] = tuple(numbers[1:5])
            if numbers[5] is not None:
                self.arrows[numbers[0]] = tuple(numbers[5:9])

    @classmethod
    def parse(cls, text):
        """The places of the last line in a viewer's log, or None before there is one."""
        lines = [m.group(1) for m in map(cls.LINE.search, text.splitlines()) if m]
        return cls(lines[-1]) if lines else None

    @classmethod
    def of(cls, viewer, timeout=DEFAULT_TIMEOUT):
        return wait_for(lambda: cls.parse(viewer.stderr()), timeout,
                        "the viewer to log where its buttons are")

    def rect(self, command):
        """(x, y, width, height) of the whole button, its arrow included."""
        try:
            return self.rects[command]
        except KeyError:
            raise HarnessError("no button %d on the strip: %r" % (command, self.rects)) from None

    def body(self, command):
        """(x, y, width, height) of the button without its drop-down arrow."""
        x, y, w, h = self.rect(command)
        if command in self.arrows:
            w = self.arrows[command][0] - x
        return x, y, w, h

    def centre(self, command):
        x, y, w, h = self.body(command)
        return x + w // 2, y + h // 2

    def arrow_centre(self, command):
        if command not in self.arrows:
            raise HarnessError("button %d has no arrow" % command)
        x, y, w, h = self.arrows[command]
        return x + w // 2, y + h // 2

    def picture_origin(self, command, side):
        """Client position of the button's side x side picture, centred in its body."""
        x, y, w, h = self.body(command)
        return x + (w - side) // 2, y + (h - side) // 2

    def bottom(self):
        return max(y + h for _, y, _, h in self.rects.values())


# The magnifier's steps: the Magnification button's text and picture of each.
ZOOM_TEXTS = [step["text"] for step in _MODEL.get("zoom", [])]
ZOOM_PICTURES = {s: step["picture"] for s, step in enumerate(_MODEL.get("zoom", []))}
COLOR_PICTURE, HAND_L, HAND_R, HELP_PICTURE = (
    _PICTURES.get(name) for name in ("colour", "hand_left", "hand_right", "help"))
# The Color button's picture rows above the name of the colour mode written across its foot.
COLOR_PICTURE_ROWS = (0, 12)


class ButtonPictures:
    """The button pictures as the viewer paints them (normal and disabled), made by the
    tool that TAVELIN_PICTURES_TOOL names, compared with what a screenshot shows."""

    SIDE = 60

    def __init__(self, directory):
        tool = os.environ.get("TAVELIN_PICTURES_TOOL")
        if not tool or not os.access(tool, os.X_OK):
            raise HarnessError("TAVELIN_PICTURES_TOOL does not name the pictures tool: %r" % tool)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        # A tool, not the viewer: a sanitized build's leak report of the font libraries is
        # no finding here.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        subprocess.run([tool, directory], env=env, check=True, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
        self._pictures = {}
        self._telling = {}
        for name in os.listdir(directory):
            if name.endswith(".rgba"):
                stem = name[:-5]
                disabled = stem.endswith("-disabled")
                picture = int(stem.split("-")[0])
                with open(os.path.join(directory, name), "rb") as f:
                    self._pictures[(picture, disabled)] = f.read()

    def difference(self, shot, places, left, top, command, picture, disabled=False, rows=None):
        """The mean difference per channel between the button's picture on the screen and the
        reference, over the reference's opaque pixels (the button's own background may show
        through the rest when the pointer is over it), in the picture rows range(*rows) (all
        by default). places: ButtonPlaces of the viewer whose client area starts at left, top."""
        reference = self._pictures[(picture, disabled)]
        x0, y0 = self._origin(places, left, top, command)
        total = count = 0
        for y in range(*(rows or (self.SIDE,))):
            row = ((y0 + y) * shot.width + x0) * 3
            for x in range(self.SIDE):
                r, g, b, a = reference[(y * self.SIDE + x) * 4:(y * self.SIDE + x) * 4 + 4]
                if a != 255:
                    continue
                sr, sg, sb = shot.data[row + 3 * x:row + 3 * x + 3]
                total += abs(sr - r) + abs(sg - g) + abs(sb - b)
                count += 3
        return total / count if count else float("inf")

    def shown(self, shot, places, left, top, command, candidates):
        """(picture, disabled) of the closest reference among candidates, both states. Only
        the pixels where the candidates differ are compared, so this stays quick in the
        emulated machine too."""
        keys = [(p, d) for p in candidates for d in (False, True)]
        pixels = self._telling_pixels(tuple(keys))
        x0, y0 = self._origin(places, left, top, command)
        seen = [shot.data[((y0 + y) * shot.width + x0 + x) * 3:
                          ((y0 + y) * shot.width + x0 + x) * 3 + 3] for x, y in pixels]
        best = None
        for key in keys:
            reference = self._pictures[key]
            total = 0
            for (x, y), screen in zip(pixels, seen):
                at = (y * self.SIDE + x) * 4
                total += (abs(screen[0] - reference[at]) + abs(screen[1] - reference[at + 1]) +
                          abs(screen[2] - reference[at + 2]))
            if best is None or total < best[0]:
                best = (total, key)
        return best[1]

    def _origin(self, places, left, top, command):
        x, y = places.picture_origin(command, self.SIDE)
        return left + x, top + y

    def _telling_pixels(self, keys):
        """The (x, y) where every reference of keys is opaque and not all of them agree."""
        if keys not in self._telling:
            pixels = []
            for y in range(self.SIDE):
                for x in range(self.SIDE):
                    at = (y * self.SIDE + x) * 4
                    values = {self._pictures[k][at:at + 4] for k in keys}
                    if all(v[3] == 255 for v in values) and len(values) > 1:
                        pixels.append((x, y))
            self._telling[keys] = pixels
        return self._telling[keys]

    def zoom_step(self, shot, places, left, top):
        """(step, disabled) that the Magnification button shows."""
        picture, disabled = self.shown(shot, places, left, top, MAGNIFICATION,
                                       ZOOM_PICTURES.values())
        steps = {p: s for s, p in ZOOM_PICTURES.items()}
        return steps[picture], disabled


def file_url(path, follow_link=True):
    """The URL Qt hands the opener for a local file (real path, spaces escaped); a file the
    viewer reaches through a link of its own (the installed manual) keeps the link's name."""
    if follow_link:
        path = os.path.realpath(path)
    else:
        path = os.path.join(os.path.realpath(os.path.dirname(path)), os.path.basename(path))
    return "file://" + path.replace(" ", "%20")


def open_help_menu(session, places, left, top, timeout=DEFAULT_TIMEOUT):
    """Clicks the Help button's arrow and waits until the menu shows under the button."""
    x, y, _, h = places.rect(HELP)
    below = (left + x + 5, top + y + h + 5, 80, 30)
    before = session.screenshot().region_colours(*below)
    arrow_x, arrow_y = places.arrow_centre(HELP)
    session.click(left + arrow_x, top + arrow_y)
    wait_for(lambda: session.screenshot().region_colours(*below) != before, timeout,
             "the Help menu under the Help button")


# --- contrast, as the WCAG ratio of colours read from the screen --------------------------

def relative_luminance(rgb):
    """WCAG relative luminance of an 8-bit sRGB colour."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    """The WCAG contrast ratio of two colours, 1 to 21."""
    la, lb = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def darkest_and_lightest(colours):
    """(darkest, lightest) of a set of colours by luminance."""
    ordered = sorted(colours, key=relative_luminance)
    return ordered[0], ordered[-1]


def ink_rows(shot, region, background, least=4.5):
    """Rows (screen y) of the region (x, y, width, height) that hold a pixel with at least
    `least` contrast against the background colour: where text or lines are drawn."""
    x, y, w, h = region
    return [row for row in range(y, y + h)
            if any(contrast_ratio(shot.pixel(col, row), background) >= least
                   for col in range(x, x + w))]


def runs(rows):
    """The lengths of the runs of consecutive numbers in a sorted list."""
    found, start, last = [], None, None
    for row in rows:
        if start is None or row != last + 1:
            if start is not None:
                found.append(last - start + 1)
            start = row
        last = row
    if start is not None:
        found.append(last - start + 1)
    return found


def press_and_hold(session, x, y):
    """The left button held down at screen (x, y); release with release_button."""
    session._run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"])


def release_button(session):
    session._run(["xdotool", "mouseup", "1"])
