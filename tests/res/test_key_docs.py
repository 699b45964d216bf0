"""The manual page and the README list every key of the viewer with what it does."""

import os
import re
import subprocess
import unittest

SOURCE = os.environ.get("TAVELIN_SOURCE_DIR",
                        os.path.join(os.path.dirname(__file__), "..", ".."))

# Each key (as the documents write it) and words its description must hold.
KEYS = {
    "M or +": "magnification",
    "C": "colour mode",
    "R": "180",
    "F1": "about",
    "Shift+F1": "manual",
    "Space": "freeze",
    "Ctrl+S": "sav",
    "F11": "full screen",
    "Tab": "focus frame",
    "Enter": "press",
    "F4 or Alt+Down": "help menu",
    "Escape": "full screen",
    "T": "read",
    "Ctrl+Plus or Ctrl+Minus": "magnif",
    "Ctrl+0": "fit",
    "arrow keys": "scroll",
    "Ctrl+K": "colours",
    "Ctrl+A": "all the text",
    "Ctrl+C": "cop",
    "Ctrl+Q": "close button",
    "Left or Right": "sentence",
    "Home": "top",
    "Ctrl+Up or Ctrl+Down": "speech",
}


def roff_text(line):
    """A roff line's text without its macro and quotes."""
    line = re.sub(r"^\.(B|BR|I|IR|BI|RB)\s+", "", line)
    line = line.replace('"', "").replace("\\(de", "°").replace("\\-", "-")
    return " ".join(line.split())


def man_page_keys():
    """{tag: description} of the KEYS section of the manual page's source."""
    with open(os.path.join(SOURCE, "res", "man", "tavelin.1.in"), encoding="utf-8") as f:
        lines = f.read().split(".SH KEYS\n", 1)[1].split("\n.SH ", 1)[0].splitlines()
    entries, tag, text = {}, None, []
    for line in lines + [".TP"]:
        if line == ".TP":
            if tag is not None:
                entries[tag] = " ".join(text)
            tag, text = "", []
        elif tag == "":
            tag = roff_text(line)
        else:
            text.append(roff_text(line))
    return entries


def readme_rows():
    """The cells of the README's table rows, backticks removed."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return [[cell.strip().replace("`", "") for cell in line.strip().strip("|").split("|")]
                for line in f if line.startswith("|")]


class KeyDocuments(unittest.TestCase):
    def test_the_manual_page_names_each_key_once_with_what_it_does(self):
        entries = man_page_keys()
        self.assertEqual(sorted(entries), sorted(KEYS))
        for key, words in KEYS.items():
            self.assertIn(words, entries[key].lower(), key)

    def test_the_manual_page_renders_without_warnings(self):
        with open(os.path.join(SOURCE, "res", "man", "tavelin.1.in"), "rb") as f:
            result = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=f.read(),
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))

    def test_the_language_variables_are_set_bold_each_without_stray_spaces(self):
        with open(os.path.join(SOURCE, "res", "man", "tavelin.1.in"), "rb") as f:
            result = subprocess.run(["groff", "-man", "-Tutf8", "-P-cu"], input=f.read(),
                                    stdout=subprocess.PIPE, check=True, timeout=60)
        # The terminal's bold is each character struck twice: "L\bL".
        lines = [line for line in result.stdout.decode().splitlines()
                 if "LC_MESSAGES" in re.sub(".\x08", "", line)]
        self.assertEqual(len(lines), 1, lines)
        self.assertEqual(re.sub(".\x08", "", lines[0]).strip(),
                         "LANGUAGE, LC_ALL, LC_MESSAGES, LANG")
        words = ["".join(re.findall(r"(.)\x08\1", m.group(0)))
                 for m in re.finditer(r"(?:(.)\x08\1)+", lines[0])]
        self.assertEqual(words, ["LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"], lines[0])

    def test_the_readme_tables_give_each_key_with_what_it_does(self):
        rows = readme_rows()
        for key, words in KEYS.items():
            found = [row for row in rows if key in row]
            self.assertEqual(len(found), 1, "README rows with %r: %r" % (key, found))
            self.assertIn(words, " ".join(found[0]).lower(), key)


if __name__ == "__main__":
    unittest.main()
