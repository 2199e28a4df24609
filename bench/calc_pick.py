#!/usr/bin/python3
"""How long a pick in one of the workbook's drop-downs keeps the user waiting in LibreOffice Calc
with its window: Calc runs under a virtual X display (xvfb-run) with the Velantis extension in a
throw-away profile, the correlated sample workbook is open, and the keyboard (xdotool) picks a
direction in Belvanne!H7 as a user does: Alt+Down on the cell, the entry, Enter. Measured:

- reload: loading the saved workbook into its window again (what every command ends with);
- pick: from the Enter that picks the entry to a usable window (the routine has run, the
  workbook is reloaded with its result, and Calc's main thread answers again); the pick is the
  workbook's only unsaved change, as it is right after a reload;
- pick after an edit: the same with another unsaved change in the workbook, which the
  extension saves first (the office's save of the whole workbook).

Goal: a pick takes at most the reload plus 2 s.

Usage: bench/calc_pick.py VELANTIS_PROGRAM EXTENSION.oxt [--rounds N] [--soffice PATH]
  e.g. bench/calc_pick.py build/bin/velantis build/velantis.oxt
Needs Calc with its window (Debian's libreoffice-calc, not the -nogui variant), python3-uno,
libreoffice-script-provider-python, xvfb and xdotool (scripts/install-deps.sh). Without a
DISPLAY the script runs itself under xvfb-run.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import uno
import unohelper
from com.sun.star.awt import XCallback

# The office the Calc extension's tests drive, shared with them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "calc"))
from office_process import OfficeProcess, read_transcript  # noqa: E402

# The entries of the direction list of the sample (16 sectors) that the rounds pick in turn, with
# their places in the list.
ENTRIES = (("Only: SSW", 10), ("All directions included", 0))


class OnMainThread(unohelper.Base, XCallback):
    """Work done on Calc's main thread when it next handles its events."""

    def __init__(self, work=lambda: None):
        self.work = work
        self.done_at = None
        self.result = None

    def notify(self, data):
        try:
            self.result = self.work()
        finally:
            self.done_at = time.monotonic()

    def wait(self, timeout):
        deadline = time.monotonic() + timeout
        while self.done_at is None and time.monotonic() < deadline:
            time.sleep(0.01)
        if self.done_at is None:
            raise RuntimeError("Calc's main thread did not answer within %d s" % timeout)
        return self.result


class Calc(OfficeProcess):
    """Calc with its window on the display, listening on a pipe, the extension in its profile."""

    def __init__(self, soffice, folder, extension, env):
        super().__init__(folder, env, extension, ["--norestore", "--nologo", "--nodefault"], soffice=soffice,
                         pipe_stem="velantis_calc_bench")

    def on_main_thread(self, work, timeout=300):
        call = OnMainThread(work)
        self.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.ctx).addCallback(call, None)
        return call.wait(timeout)


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), check=True, capture_output=True, text=True).stdout


def calc_window(name):
    """The X window of Calc's document window whose title starts with the workbook's name."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + name],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.2)
    raise RuntimeError("no window of %s on the display: this soffice shows no windows (Calc with its "
                       "window is Debian's libreoffice-calc, not libreoffice-calc-nogui)" % name)


def select_h7(calc, frame):
    def work():
        controller = frame.getController()
        sheet = controller.getModel().getSheets().getByName("Belvanne")
        controller.setActiveSheet(sheet)
        controller.select(sheet.getCellRangeByName("H7"))
    calc.on_main_thread(work)


def pick(calc, frame, book, transcript, entry, place, edit_first):
    """One pick by keyboard; returns (seconds from the Enter to a usable window, the events)."""
    if edit_first:
        calc.on_main_thread(lambda: frame.getController().getModel().getSheets().getByName("Belvanne")
                            .getCellRangeByName("Z3").setString("edited at %s" % time.time()))
    select_h7(calc, frame)
    window = calc_window(os.path.basename(book))
    xdotool("windowfocus", "--sync", window)
    if os.path.exists(transcript):  # the events of the pick before, kept beside it
        os.replace(transcript, transcript + ".%d" % len(os.listdir(os.path.dirname(transcript))))
    xdotool("key", "--clearmodifiers", "alt+Down")
    time.sleep(1.0)  # the list opens
    xdotool("key", "Home")
    if place:
        xdotool("key", *(["Down"] * place))
    time.sleep(0.3)
    clicked = time.monotonic()
    xdotool("key", "Return")
    deadline = clicked + 600
    while not any(e["type"] in ("outcome", "extension_error") for e in read_transcript(transcript)):
        if time.monotonic() > deadline:
            raise RuntimeError("the pick's command did not end: %s" % read_transcript(transcript))
        time.sleep(0.02)
    calc.on_main_thread(lambda: None)
    usable = time.monotonic() - clicked
    events = read_transcript(transcript)
    picks = [e for e in events if e["type"] == "pick"]
    outcomes = [e for e in events if e["type"] == "outcome"]
    if [p["text"] for p in picks] != [entry] or [o["exit"] for o in outcomes] != [0]:
        raise RuntimeError("the pick of %r did not run as it should: %s" % (entry, events))
    return usable, events


def reload_seconds(calc, frame):
    location = frame.getController().getModel().getLocation()
    began = time.monotonic()
    calc.on_main_thread(lambda: frame.loadComponentFromURL(location, "_self", 0, ()))
    return time.monotonic() - began


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("velantis")
    parser.add_argument("extension")
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--soffice", default="soffice")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable,
                               os.path.abspath(__file__)] + sys.argv[1:])
    program = os.path.abspath(args.velantis)
    folder = tempfile.mkdtemp(prefix="velantis-calc-pick-")
    transcript = os.path.join(folder, "transcript.jsonl")
    env = dict(os.environ, HOME=folder, VELANTIS_CONFIG_DIR=os.path.join(folder, "config"),
               VELANTIS_PROGRAM=program, VELANTIS_CALC_TRANSCRIPT=transcript)
    env.pop("VELANTIS_CALC_ANSWERS", None)
    # Set by this process's uno module for the office it belongs to: the office started here finds
    # its own.
    env.pop("URE_BOOTSTRAP", None)
    env.setdefault("SAL_USE_VCLPLUGIN", "gen")
    book = os.path.join(folder, "pick.xlsx")
    subprocess.run([program, "new", book, "--sample"], env=env, check=True, capture_output=True)
    subprocess.run([program, "--batch", "correlate", book], env=env, check=True, capture_output=True)
    calc = Calc(args.soffice, folder, os.path.abspath(args.extension), env)
    try:
        doc = calc.on_main_thread(lambda: calc.desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(book), "_blank", 0, ()))
        frame = doc.getCurrentController().getFrame()
        calc.on_main_thread(lambda: frame.getContainerWindow().setPosSize(0, 0, 1500, 950, 15))
        reloads = [reload_seconds(calc, frame) for _ in range(args.rounds)]
        alone, edited, saves = [], [], []
        for round_ in range(2 * args.rounds):
            entry, place = ENTRIES[round_ % 2]
            edit_first = round_ >= args.rounds
            seconds, events = pick(calc, frame, book, transcript, entry, place, edit_first)
            saved = [e["seconds"] for e in events if e["type"] == "saved_before_command"]
            given = any(e["type"] == "pick_given_to_command" for e in events)
            (edited if edit_first else alone).append(seconds)
            saves += saved
            print("pick %-24r %s: %5.1f s (%s)" % (
                entry, "after an edit" if edit_first else "alone        ", seconds,
                "saved first in %.1f s" % saved[0] if saved else
                "handed to the program" if given else "no save"), flush=True)
        reload = statistics.median(reloads)
        print("reload:                 median %5.1f s  (%s)" % (reload, ", ".join("%.1f" % s for s in reloads)))
        print("pick alone:             median %5.1f s  (%s)" % (statistics.median(alone),
                                                            ", ".join("%.1f" % s for s in alone)))
        print("pick after an edit:     median %5.1f s  (%s); the save before it: median %.1f s" % (
            statistics.median(edited), ", ".join("%.1f" % s for s in edited),
            statistics.median(saves) if saves else 0.0))
        goal = statistics.median(alone) <= reload + 2
        print("goal (pick <= reload + 2 s): %s" % ("met" if goal else "NOT met"))
        return 0 if goal else 1
    finally:
        calc.close()
        if not os.environ.get("VELANTIS_BENCH_KEEP"):
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
