"""What the extension did, written for tests and for a look afterwards (VELANTIS_CALC_TRANSCRIPT),
and the answers a test gives in place of the dialogs (VELANTIS_CALC_ANSWERS)."""

import json
import os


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
