"""Reads ThreadSanitizer logs (log_path files) and prints the reports that are ours: those in
which an access's own frame on top (the first frame that is not the sanitizer's interceptor)
lies in our source tree. Races wholly inside uninstrumented system libraries, whose futex
locks ThreadSanitizer cannot see, are counted but not failed. Exit status 1 when any is ours.

    python3 reports.py LOG_DIR SOURCE_ROOT"""

import os
import re
import sys

FRAME = re.compile(r"^\s+#\d+ (.*)$")


def reports(text):
    current = None
    for line in text.splitlines():
        if line.startswith("WARNING: ThreadSanitizer:"):
            current = [line]
        elif current is not None:
            current.append(line)
            if line.startswith("SUMMARY: ThreadSanitizer"):
                yield current
                current = None


def access_tops(report):
    """The first frame of each stack that is not inside the sanitizer runtime."""
    tops, in_stack, found = [], False, False
    for line in report:
        match = FRAME.match(line)
        if match:
            if not in_stack:
                in_stack, found = True, False
            if not found and "libtsan.so" not in match.group(1) and \
                    "/libsanitizer/" not in match.group(1):
                tops.append(match.group(1))
                found = True
        else:
            in_stack = False
    return tops


def ours(report, root):
    # Only the two accesses (the first two stacks); the allocation and thread stacks say where,
    # not who raced.
    return any(root in top for top in access_tops(report)[:2])


def main():
    log_dir, root = sys.argv[1], os.path.realpath(sys.argv[2])
    total, mine = 0, []
    for name in sorted(os.listdir(log_dir)):
        with open(os.path.join(log_dir, name), errors="replace") as f:
            for report in reports(f.read()):
                total += 1
                if ours(report, root):
                    mine.append((name, report))
    for name, report in mine:
        print("== %s\n%s\n" % (name, "\n".join(report)))
    print("ThreadSanitizer: %d reports, %d with our code on top" % (total, len(mine)))
    return 1 if mine else 0


if __name__ == "__main__":
    sys.exit(main())
