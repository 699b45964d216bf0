"""Read aloud as its user meets it: a letter under the simulated camera, T, the text in large
print over the picture and its sentences sent, in order, to a real speech-dispatcher of the
test's own; Escape brings the live picture back. Without speech the text still shows and the
viewer says why; a page without text is said to have none. A speech service that does not
answer, or a recognition that does not return, never keeps the viewer from ending: the profile
is saved and the process ends with status 0."""

import os
import re
import signal
import socket
import subprocess
import threading
import time
import unittest

import harness

DEADLINE = 60.0  # recognition and the speech service on a loaded machine
PAGES = os.environ.get("TAVELIN_TEST_PAGES", "")
WIDTH, HEIGHT = harness.PICTURE_SIZE


def words(text):
    return re.findall(r"[a-z]+", text.lower())


class SilentSpeechService:
    """A socket that takes every connection and never answers: a speech service that hangs,
    as one with no sound output does."""

    def __init__(self, path):
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(8)
        self.clients = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            self.clients.append(client)

    def close(self):
        self.server.close()
        for client in self.clients:
            client.close()


class ReadAloud(harness.SimulatedTestCase):
    def setUp(self):
        harness.require_speech_service()
        if not os.path.exists(os.path.join(PAGES, "letter.png")):
            raise harness.HarnessError("TAVELIN_TEST_PAGES holds no letter.png: %r" % PAGES)
        self.session = harness.open_session(self, harness.SimulatedSession)

    def start_on(self, page, speech=True):
        self.speech = self.session.start_speech_service() if speech else None
        # The lowest magnification shows the page's whole width, as a reader holds it to read.
        self.start_with_device(before_plug=["set zoom 0", "page " + page])

    def picture_colours(self, shot):
        """How much of the picture area is white and how much black."""
        white = black = total = 0
        for y in range(40, HEIGHT - 40, 12):
            for x in range(40, WIDTH - 40, 12):
                r, g, b = shot.pixel(self.left + x, self.top + harness.PICTURE_TOP + y)
                white += min(r, g, b) >= 240
                black += max(r, g, b) <= 30
                total += 1
        return white / total, black / total

    def assert_no_frozen_mark(self, shot):
        """The frozen mark (yellow) in the corner stays under the text, whose words it would
        hide."""
        corner = shot.region_colours(self.left, self.top + harness.PICTURE_TOP, 300, 80)
        self.assertFalse([c for c in corner if c[0] > 200 and c[1] > 200 and c[2] < 80], corner)

    def picture_text(self):
        return harness.screen_text(self.session, self.left, self.top + harness.PICTURE_TOP, WIDTH, HEIGHT)

    def notice_band(self):
        """The middle band of the picture, where a short notice shows."""
        return (self.left + 160, self.top + harness.PICTURE_TOP + HEIGHT // 2 - 90, WIDTH - 320,
                180)

    def notice_text(self):
        return harness.screen_text(self.session, *self.notice_band())

    def wait_notice(self, wanted, what):
        harness.wait_for_text(self.session, *self.notice_band(), wanted, DEADLINE, what)

    def answer_text(self):
        """The words in the reading view's top and bottom thirds, where its answers show,
        clear of the sentence being read."""
        third = HEIGHT // 3
        return " ".join(harness.screen_text(self.session, self.left, self.top + harness.PICTURE_TOP
                                            + y, WIDTH, third) for y in (0, HEIGHT - third))

    def wait_live(self):
        first = harness.wait_for(
            lambda: harness.frame_stamp(self.session.screenshot(), self.left, self.top),
            DEADLINE, "the live picture")
        harness.wait_for(
            lambda: (harness.frame_stamp(self.session.screenshot(), self.left, self.top) or 0)
            > first, DEADLINE, "the live picture to go on")

    def test_a_letter_is_shown_in_large_print_and_spoken_sentence_by_sentence(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reading",
                               "pages", "letter.txt"), encoding="utf-8") as source:
            letter = set(words(source.read()))
        self.start_on(os.path.join(PAGES, "letter.png"))
        self.session.key(self.wid, "t")
        harness.wait_for(lambda: len(self.speech.texts()) >= 3, DEADLINE,
                         "three sentences sent to the speech service")
        spoken = self.speech.received()
        print("\nsent to the speech service: %r" % (spoken[:4],))
        for text, language in spoken:
            with self.subTest(text=text):
                said = words(text)
                self.assertTrue(said)
                # A sentence of the letter, read well: nearly every word is one of its words.
                self.assertGreaterEqual(sum(w in letter for w in said) / len(said), 0.8)
                self.assertEqual(language, "en")
        # Each sentence on its own, not the page in one piece.
        self.assertTrue(all(len(words(text)) < 60 for text, _ in spoken))

        # Black on white in large print over the picture, saying what was spoken.
        shot = self.session.screenshot()
        white, black = self.picture_colours(shot)
        print("the reading view: %.0f %% white, %.0f %% black" % (100 * white, 100 * black))
        self.assert_no_frozen_mark(shot)
        self.assertGreater(white, 0.5)
        self.assertGreater(black, 0.02)
        shown = set(words(self.picture_text()))
        first = [w for w in words(spoken[0][0]) if len(w) > 3]
        self.assertGreaterEqual(sum(w in shown for w in first) / max(1, len(first)), 0.7,
                                (first, shown))

        # Escape: the text goes, and the live picture comes back.
        self.session.key(self.wid, "Escape")
        self.wait_live()
        self.assertTrue(self.viewer.running())

    def test_without_speech_the_text_still_shows_and_the_viewer_says_why(self):
        # No service answers at the address the viewer is given.
        self.start_viewer_session(plugged=False, env={
            "SPEECHD_ADDRESS": "unix_socket:" + os.path.join(self.session.root, "no-speech")})
        for request in ("set zoom 0", "page " + os.path.join(PAGES, "letter.png"), "plug"):
            self.control.ok(request)
        self.wait_live()
        self.session.key(self.wid, "t")
        message = harness.wait_for(
            lambda: "not available" in self.answer_text(), DEADLINE,
            "the message that speech is not available")
        self.assertTrue(message)
        self.assert_no_frozen_mark(self.session.screenshot())
        # The message goes after a while; the text stays.
        harness.wait_for(lambda: "not available" not in self.answer_text(), DEADLINE,
                         "the message to go")
        white, black = self.picture_colours(self.session.screenshot())
        self.assertGreater(white, 0.5)
        self.assertGreater(black, 0.02)

    def test_a_page_without_text_is_said_to_have_none(self):
        blank = os.path.join(self.session.root, "blank.png")
        subprocess.run(["convert", "-size", "1000x1400", "xc:white", blank], check=True,
                       timeout=60)
        self.start_on(blank)
        self.session.key(self.wid, "t")
        self.wait_notice("No text found", "the answer that there is no text")
        self.assertEqual(self.speech.texts(), [])
        # Nothing to read: the picture is live again for the next try.
        self.wait_live()


    def start_on_letter(self, env):
        self.start_viewer_session(plugged=False, env=env)
        for request in ("set zoom 0", "page " + os.path.join(PAGES, "letter.png"), "plug"):
            self.control.ok(request)
        self.wait_live()

    def silent_speech(self):
        path = os.path.join(self.session.root, "silent-speech.sock")
        silent = SilentSpeechService(path)
        self.addCleanup(silent.close)
        return silent, {"SPEECHD_ADDRESS": "unix_socket:" + path}

    def assert_ended_and_saved(self, since):
        self.assertEqual(self.viewer.wait(DEADLINE), 0, self.viewer.stderr())
        print("\nended %.2f s after it was asked to" % (time.monotonic() - since))
        profile = harness.read_profile(self.session.profile_path())
        self.assertIsNotNone(profile, "the profile was not saved")
        self.assertEqual(profile["VideoDevice2"], harness.MAGNIFIER_IDENTITY)

    def test_a_close_while_the_speech_service_hangs_saves_and_ends(self):
        silent, env = self.silent_speech()
        self.start_on_letter(env)
        self.session.key(self.wid, "t")
        harness.wait_for(lambda: silent.clients, DEADLINE, "the viewer to reach the service")
        # Closed while its speech thread waits for an answer that never comes.
        self.session.close_window(self.wid)
        box = self.session.find_window(harness.EXIT_TITLE)
        since = time.monotonic()
        self.session.key(box, "Return")
        self.assert_ended_and_saved(since)

    def test_a_speech_service_that_does_not_answer_is_said_so_and_tried_again(self):
        silent, env = self.silent_speech()
        # What the viewer tells the screen reader, in its log: the same words it shows.
        env["QT_LOGGING_RULES"] = "tavelin.spoken.debug=true"
        self.start_on_letter(env)
        self.session.key(self.wid, "t")
        harness.wait_for(
            lambda: "Speech is not available: the speech service does not answer."
            in self.viewer.stderr(), DEADLINE, "the message that the speech service does not answer")
        # The text still shows; the next T tries the service again.
        white, black = self.picture_colours(self.session.screenshot())
        self.assertGreater(white, 0.5)
        self.assertGreater(black, 0.02)
        self.session.key(self.wid, "t")
        harness.wait_for(lambda: len(silent.clients) >= 2, DEADLINE, "a second connection")
        since = time.monotonic()
        self.viewer.process.send_signal(signal.SIGTERM)
        self.assert_ended_and_saved(since)

    def test_a_recognition_that_never_returns_does_not_hold_the_end(self):
        # Language data that is a FIFO: opening it waits for a writer that never comes.
        data = os.path.join(self.session.root, "tessdata")
        os.makedirs(data)
        for language in ("eng", "deu", "osd"):
            os.mkfifo(os.path.join(data, language + ".traineddata"))
        self.session.start_speech_service()
        env = {"TESSDATA_PREFIX": data}
        if os.environ.get("ASAN_OPTIONS"):
            # This viewer ends normally, so the leak checker runs: it needs the full stacks
            # that its suppressions name (GLib's first quark table, through _dl_init); the
            # frame-pointer unwind this test module takes for recognition cuts them short.
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0"
        self.start_on_letter(env)
        self.session.key(self.wid, "t")
        time.sleep(2)  # well into the recognition's start
        since = time.monotonic()
        self.viewer.process.send_signal(signal.SIGINT)
        self.assert_ended_and_saved(since)


if __name__ == "__main__":
    unittest.main()
