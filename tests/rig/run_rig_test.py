"""Host side of the rig test: prepares the rig, runs the guest check inside it, reports.

    run_rig_test.py VIEWER RIG OUT PICTURES [SCENARIO [RIG-OPTION...]]

VIEWER is the built viewer, RIG the rig's uvc-rig script, OUT a folder for the screenshots,
the viewer's output and the logs (emptied first), PICTURES the button pictures tool.
SCENARIO is what the guest checks ("polling", the default, or "reports"); the RIG-OPTIONs
go to `uvc-rig run` (start values, --status-interrupts). Exit 0 on success, 1 on failure,
77 when the rig is missing or cannot run here."""

import os
import shutil
import subprocess
import sys

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
GUEST_SCRIPT = os.path.join(HERE, "guest_viewer.py")
# The guest sees a working directory under /tmp or /run, and nothing else there: run the rig
# from the repository, so a clone under /tmp (its sources and its build) is seen whole.
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
OWN_SUPPRESSIONS = os.path.join(HERE, "v4l2src-leak.supp")
PYTHON = "/usr/bin/python3"
# The rig's own watchdog, seconds; a long scenario (many unplugs) sets its own.
RUN_TIMEOUT = int(os.environ.get("TAVELIN_RIG_TIMEOUT", "600"))
# Set on the host to look closer, or by the sanitizer run of the test script.
PASSED_ON = ("GST_DEBUG", "TAVELIN_KEEP_TEMP", "UBSAN_OPTIONS", "TAVELIN_RIG_UNPLUGS")


def unavailable(reason):
    """The real path cannot be tested here. In CI that is a failure: our users run only that
    path. Anywhere else it is a loud skip."""
    if os.environ.get("CI"):
        print("FAIL: the real uvcvideo path cannot be tested in CI: " + reason, flush=True)
        sys.exit(1)
    print("SKIPPED, the real uvcvideo path was NOT tested: " + reason, flush=True)
    sys.exit(SKIP)


def prepare(rig):
    if not (os.path.isfile(rig) and os.access(rig, os.X_OK)):
        unavailable("no rig at %s" % rig)
    # Installs what the rig needs (QEMU among it) when it can, so check the tools after it.
    result = subprocess.run([rig, "prepare"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", "replace").strip()
    print(output, flush=True)
    if result.returncode != 0:
        tail = output.splitlines()[-10:]
        unavailable("`uvc-rig prepare` failed (%d):\n%s" % (result.returncode, "\n".join(tail)))
    if shutil.which("qemu-system-x86_64") is None:
        unavailable("qemu-system-x86_64 is not installed after `uvc-rig prepare`")


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def lsan_options(out):
    """LSAN_OPTIONS whose suppressions are the caller's plus this test's own, merged into one
    file in out (LeakSanitizer reads only one)."""
    options = [o for o in os.environ.get("LSAN_OPTIONS", "").split(":") if o]
    merged = []
    for option in options:
        if option.startswith("suppressions="):
            with open(option.partition("=")[2]) as f:
                merged.append(f.read())
    with open(OWN_SUPPRESSIONS) as f:
        merged.append(f.read())
    path = os.path.join(out, "lsan.supp")
    with open(path, "w") as f:
        f.write("\n".join(merged))
    kept = [o for o in options if not o.startswith("suppressions=")]
    return ":".join(kept + ["suppressions=" + path])


def run_guest(rig, viewer, out, pictures, scenario, rig_options):
    argv = [rig, "run", *rig_options, "--share", out, "--log",
            os.path.join(out, "console.log"), "--timeout", str(RUN_TIMEOUT),
            "--env", "TAVELIN_BIN=" + viewer, "--env", "TAVELIN_PICTURES_TOOL=" + pictures,
            "--env", "TAVELIN_RIG_SCENARIO=" + scenario,
            "--env", "LSAN_OPTIONS=" + lsan_options(out)]
    if "ASAN_OPTIONS" in os.environ:
        # The system libraries have no frame pointers: only the slow unwinder reaches the
        # library that a suppression names.
        argv += ["--env", "ASAN_OPTIONS=%s:fast_unwind_on_malloc=0" % os.environ["ASAN_OPTIONS"]]
    for name in PASSED_ON:
        if name in os.environ:
            argv += ["--env", "%s=%s" % (name, os.environ[name])]
    argv += ["--", PYTHON, GUEST_SCRIPT]
    print("running: " + " ".join(argv), flush=True)
    return subprocess.run(argv, cwd=REPOSITORY).returncode


def explain(status):
    if status == 124:
        return "the rig's watchdog ended the machine after %d s" % RUN_TIMEOUT
    if status == 125:
        return "the rig itself failed (guest set-up, or the guest died): see console.log"
    return "the guest check failed with status %d" % status


def main(argv):
    if len(argv) < 5:
        print(__doc__)
        return 2
    viewer, rig, out, pictures = (os.path.abspath(a) for a in argv[1:5])
    scenario = argv[5] if len(argv) > 5 else "polling"
    rig_options = argv[6:]
    if not os.access(viewer, os.X_OK):
        print("FAIL: no built viewer at " + viewer)
        return 1
    prepare(rig)
    fresh_folder(out)
    status = run_guest(rig, viewer, out, pictures, scenario, rig_options)
    print("screenshots, viewer output, device and console logs: " + out, flush=True)
    if status == SKIP:
        unavailable("a tool is missing inside the rig (see above)")
    if status != 0:
        print("FAIL: " + explain(status))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
