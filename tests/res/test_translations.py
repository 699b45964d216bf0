"""Every text of the viewer has its German translation: the code's texts, gathered afresh by
Qt's lupdate into a copy of the shipped .ts file, leave nothing unfinished or obsolete, and a
translated printf format keeps its conversions."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

LUPDATE = os.environ.get("TAVELIN_LUPDATE", "")
SOURCE = os.environ.get("TAVELIN_SOURCE_DIR", "")
SHIPPED = os.path.join(SOURCE, "res", "translations", "tavelin_de.ts")


class GermanTranslation(unittest.TestCase):
    def test_every_text_of_the_code_is_translated(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, "tavelin_de.ts")
            shutil.copy(SHIPPED, copy)
            folders = [os.path.join(SOURCE, d) for d in ("app", "device", "capture", "res",
                                                             "reading", "platform/speech")]
            # The source root as include path: a class's context is its namespaced name.
            subprocess.run([LUPDATE, *folders, "-I", SOURCE, "-extensions", "cpp,h",
                            "-locations", "none",
                            "-tr-function-alias", "tr+=ReportError", "-ts", copy],
                           check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=120)
            messages = ElementTree.parse(copy).getroot().iter("message")
            left = [(m.findtext("source"), m.find("translation").get("type"))
                    for m in messages if m.find("translation").get("type")]
        self.assertEqual(left, [], "texts without a finished German translation, or gone")

    def test_formats_keep_their_conversions(self):
        for message in ElementTree.parse(SHIPPED).getroot().iter("message"):
            source, translation = message.findtext("source"), message.findtext("translation")
            with self.subTest(source=source):
                self.assertEqual(re.findall(r"%[a-z0-9]", translation),
                                 re.findall(r"%[a-z0-9]", source))


if __name__ == "__main__":
    if not os.access(LUPDATE, os.X_OK) or not os.path.isfile(SHIPPED):
        print("TAVELIN_LUPDATE and TAVELIN_SOURCE_DIR must name lupdate and the sources")
        sys.exit(2)
    unittest.main()
