"""The session's own speech service: a client that knows only the session's environment
reaches it, with no sound card, and every text it received is read back with its language."""

import subprocess
import unittest

import harness


class SessionSpeechService(unittest.TestCase):
    def test_texts_reach_the_private_service_in_order_with_their_language(self):
        harness.require_speech_service()
        session = harness.open_session(self)
        service = session.start_speech_service()
        env = session.env()
        for language, text in (("de", "Zweimal täglich."), ("en", ".")):
            subprocess.run(["spd-say", "--wait", "--language", language, text], env=env,
                           check=True, timeout=harness.COMMAND_TIMEOUT)
        harness.wait_for(lambda: len(service.received()) == 2, what="both texts in the log")
        self.assertEqual(service.received(), [("Zweimal täglich.", "de"), (".", "en")])
        self.assertEqual(service.spoken_count(), 2)


if __name__ == "__main__":
    unittest.main()
