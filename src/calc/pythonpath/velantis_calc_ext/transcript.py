"""What the extension did, written for tests and for a look afterwards (VELANTIS_CALC_TRANSCRIPT),
and the answers a test gives in place of the dialogs (VELANTIS_CALC_ANSWERS)."""

import json
import os
import time


class ScriptedAnswers:
    """Answers taken from a file instead of dialogs (VELANTIS_CALC_ANSWERS), for tests: a JSON
    list of answers, each with the question's "type" and, optionally, a text the question must
    contain ("contains"); a question without a matching answer takes its default answer. Every
    question and event is appended to VELANTIS_CALC_TRANSCRIPT when it is set."""

    def __init__(self):
        self.answers = None
        path = os.environ.get("VELANTIS_CALC_ANSWERS")
        if path:
            with open(path, encoding="utf-8") as f:
                self.answers = list(json.load(f))
        self.transcript = os.environ.get("VELANTIS_CALC_TRANSCRIPT")

    @property
    def active(self):
        return self.answers is not None

    def record(self, event):
        if self.transcript:
            with open(self.transcript, "a", encoding="utf-8") as f:
                f.write(json.dumps(event, ensure_ascii=False) + "\n")

    def next_for(self, question):
        text = question.get("text", "") + question.get("prompt", "") + question.get("title", "")
        for answer in self.answers:
            if answer.get("type") == question.get("type") and answer.get("contains", "") in text:
                self.answers.remove(answer)
                self.record({"type": "answered", "question": question, "answer": answer})
                return answer
        self.record({"type": "default", "question": question})
        return None


def error_log_path():
    """Where the extension writes the details of its own errors: beside the program's settings."""
    folder = os.environ.get("VELANTIS_CONFIG_DIR")
    if not folder:
        base = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        folder = os.path.join(base, "velantis")
    return os.path.join(folder, "calc-extension.log")


def extension_error(details, what):
    """Records an error of the extension itself (its traceback in `details`) in the transcript and
    the error log; gives the sentence the user is told: `what` stopped, and where the details are."""
    ScriptedAnswers().record({"type": "extension_error", "text": details})
    path = error_log_path()
    try:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write("%s  %s\n%s\n" % (time.strftime("%Y-%m-%d %H:%M:%S"), what, details))
    except OSError:
        path = None
    return ("Velantis met an error of its own and %s.%s"
            % (what, ("\n\nThe details are in %s." % path) if path else ""))
