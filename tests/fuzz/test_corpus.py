"""The fuzzers' corpora: one archive each, of files under the fuzzer's own folder, and the
script that makes them and adds a run's new finds to them."""

import glob
import hashlib
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(TOP, "scripts", "fuzz-corpus")
FUZZERS = ("control", "identity", "jpeg", "overlay", "settings", "status")


class Archives(unittest.TestCase):
    def test_each_fuzzer_has_one_archive_of_plain_files_in_its_own_folder(self):
        archives = sorted(glob.glob(os.path.join(TOP, "tests", "fuzz", "corpus", "*")))
        self.assertEqual([os.path.basename(a) for a in archives],
                         sorted(name + ".tar.gz" for name in FUZZERS))
        for archive in archives:
            name = os.path.basename(archive)[:-len(".tar.gz")]
            with self.subTest(name=name), tarfile.open(archive) as tar:
                members = tar.getmembers()
                files = [m for m in members if m.isfile()]
                self.assertGreater(len(files), 0)
                for member in members:
                    self.assertTrue(member.isfile() or (member.isdir() and member.name == name),
                                    member.name)
                    self.assertTrue(member.name == name or member.name.startswith(name + "/"),
                                    member.name)
                    self.assertNotIn("..", member.name.split("/"))


class Script(unittest.TestCase):
    """The script on a copy of the tree, so that the repository's archives stay as they are."""

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tavelin-corpus-")
        self.addCleanup(shutil.rmtree, self.top, ignore_errors=True)
        os.makedirs(os.path.join(self.top, "scripts"))
        os.makedirs(os.path.join(self.top, "tests", "fuzz", "corpus"))
        shutil.copy2(SCRIPT, os.path.join(self.top, "scripts"))
        self.archive = os.path.join(self.top, "tests", "fuzz", "corpus", "status.tar.gz")

    def run_script(self, *args, check=True):
        result = subprocess.run([os.path.join(self.top, "scripts", "fuzz-corpus"), *args],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if check:
            self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result

    def folder(self, name, files):
        path = os.path.join(self.top, name)
        os.makedirs(path)
        for file_name, data in files.items():
            with open(os.path.join(path, file_name), "wb") as f:
                f.write(data)
        return path

    def listed(self):
        return sorted(self.run_script("list", "status").stdout.decode().split())

    def test_packing_twice_gives_the_same_bytes(self):
        seeds = self.folder("seeds", {"seed": b"\x01\x02", "edges": b"\xff" * 9})
        self.run_script("pack", "status", seeds)
        with open(self.archive, "rb") as f:
            first = f.read()
        os.utime(os.path.join(seeds, "seed"), (1, 1))
        self.run_script("pack", "status", seeds)
        with open(self.archive, "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertEqual(self.listed(), ["edges", "seed"])

    def test_new_finds_are_added_and_artifacts_are_not(self):
        self.run_script("pack", "status", self.folder("seeds", {"seed": b"old"}))
        found = os.path.join(self.top, "build-fuzz", "tests", "fuzz", "found", "status")
        os.makedirs(found)
        for file_name, data in {"a1": b"new input", "crash-1": b"boom", "leak-2": b"drip",
                                "timeout-3": b"slow", "oom-4": b"big",
                                "slow-unit-5": b"slow"}.items():
            with open(os.path.join(found, file_name), "wb") as f:
                f.write(data)
        result = self.run_script("add", "status", os.path.join(self.top, "build-fuzz"))
        self.assertIn(b"1 new inputs", result.stdout)
        self.assertEqual(self.listed(), sorted(["seed", hashlib.sha1(b"new input").hexdigest()]))
        # Added again: nothing new.
        result = self.run_script("add", "status", os.path.join(self.top, "build-fuzz"))
        self.assertIn(b"0 new inputs", result.stdout)

    def test_bad_requests_are_refused_and_change_nothing(self):
        self.run_script("pack", "status", self.folder("seeds", {"seed": b"old"}))
        with open(self.archive, "rb") as f:
            before = f.read()
        cases = [("add", "../status"), ("pack", "status", os.path.join(self.top, "none")),
                 ("pack", "status", self.folder("empty", {})), ("add", "status", self.top),
                 ("list", "missing"), ("unknown",), ()]
        for args in cases:
            with self.subTest(args=args):
                result = self.run_script(*args, check=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertTrue(result.stderr.strip(), "no reason given")
        with open(self.archive, "rb") as f:
            self.assertEqual(f.read(), before)


if __name__ == "__main__":
    unittest.main()
