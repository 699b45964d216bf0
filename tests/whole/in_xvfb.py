#!/usr/bin/env python3
"""Runs one command in an X server of its own, on a display of the harness's range
(TAVELIN_DISPLAY_FIRST, TAVELIN_DISPLAY_COUNT), and ends the server afterwards; exits with the
command's status.

    in_xvfb.py [--screen 1024x768x24] -- COMMAND [ARGUMENT...]
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screen", default="1024x768x24")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command to run")
    with tempfile.TemporaryDirectory(prefix="tavelin-x-") as root:
        log = os.path.join(root, "xvfb.log")
        try:
            server, display = harness.start_x_server(options.screen, log)
        except harness.HarnessError as error:
            print("in_xvfb: %s" % error, file=sys.stderr)
            if os.path.exists(log):
                with open(log, "rb") as f:
                    sys.stderr.write(f.read().decode("utf-8", "replace"))
            return 1
        try:
            return subprocess.run(command, env=dict(os.environ, DISPLAY=display)).returncode
        finally:
            server.terminate()
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


if __name__ == "__main__":
    sys.exit(main())
