#!/usr/bin/python3
"""The Velantis menu in LibreOffice Calc with its window, driven by the keyboard as a user does
(xdotool on a virtual X display): a cell still being typed in when a command is chosen from the
menu is entered into the workbook before the save, and a formula still being typed refuses the
command with a word and stays as typed; what is typed into the workbook's window while
the command runs never reaches the workbook; a close of the window meanwhile neither closes nor
crashes Calc; after the command the window takes input again. A pick that waits for another
workbook's command holds its own workbook the same way; a dialog of Calc's own open when a command
or a pick would start refuses it, and the window takes input once the dialog is closed.

Usage: calc_window_test.py VELANTIS_PROGRAM EXTENSION.oxt SOFFICE
SOFFICE is a LibreOffice with its window (Debian's libreoffice-calc, or a private copy of it, see
docs), not the -nogui variant. Needs python3-uno, xvfb and xdotool; without a DISPLAY the test runs
itself under xvfb-run.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import uno
from com.sun.star.accessibility.AccessibleRole import DIALOG, MENU, MENU_ITEM
from com.sun.star.accessibility.AccessibleStateType import SHOWING

from calc_extension_test import HeldWorkbook, OnMainThread, wait_for_outcome
from office_process import OfficeProcess, read_transcript, script_answers

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
EXTENSION = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
SOFFICE = sys.argv[3] if len(sys.argv) > 3 else "soffice"


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), check=True, capture_output=True, text=True).stdout


class WindowedCalc(OfficeProcess):
    """Calc with its window on the display, listening on a pipe, the extension in its profile."""

    def __init__(self, folder, env):
        super().__init__(folder, env, EXTENSION, ["--norestore", "--nologo", "--nodefault"], soffice=SOFFICE,
                         pipe_stem="velantis_calc_window_test")

    def on_main_thread(self, work, timeout=120):
        result = {}
        call = OnMainThread(lambda: result.setdefault("value", work()))
        self.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.ctx).addCallback(call, None)
        if not call.wait(timeout):
            raise AssertionError("Calc's main thread did not answer within %d s" % timeout)
        return result.get("value")


class CalcWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velantis-calc-window-test-")
        cls.answers = os.path.join(cls.folder, "answers.json")
        cls.transcript = os.path.join(cls.folder, "transcript.jsonl")
        env = dict(os.environ, HOME=cls.folder, VELANTIS_CONFIG_DIR=os.path.join(cls.folder, "config"),
                   VELANTIS_CALC_ANSWERS=cls.answers, VELANTIS_CALC_TRANSCRIPT=cls.transcript)
        env.pop("VELANTIS_PROGRAM", None)
        env.pop("URE_BOOTSTRAP", None)  # the office started here finds its own
        env.setdefault("SAL_USE_VCLPLUGIN", "gen")
        cls.env = env
        cls.calc = WindowedCalc(cls.folder, env)

    @classmethod
    def tearDownClass(cls):
        cls.calc.close()
        if not os.environ.get("VELANTIS_CALC_TEST_KEEP"):
            shutil.rmtree(cls.folder, ignore_errors=True)

    def script(self, answers):
        script_answers(self.answers, self.transcript, answers)

    def window_of(self, book):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + os.path.basename(book)],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[-1]
            time.sleep(0.2)
        raise AssertionError("no window of %s on the display: this soffice shows no windows" % book)

    def cell_text(self, frame, cell):
        return self.calc.on_main_thread(lambda: frame.getController().getModel().getSheets().getByName("Input")
                                        .getCellRangeByName(cell).getString())

    def open_sample(self, name):
        """A new sample workbook `name` opened in its own window on the display: (path, frame, X window)."""
        book = os.path.join(self.folder, name)
        subprocess.run([PROGRAM, "new", book, "--sample"], env=self.env, check=True, capture_output=True)
        doc = self.calc.on_main_thread(lambda: self.calc.desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(book), "_blank", 0, ()))
        frame = doc.getCurrentController().getFrame()
        self.calc.on_main_thread(lambda: frame.getContainerWindow().setPosSize(0, 0, 1500, 950, 15))
        return book, frame, self.window_of(book)

    def select_input_cell(self, frame, cell):
        def select():
            controller = frame.getController()
            sheet = controller.getModel().getSheets().getByName("Input")
            controller.setActiveSheet(sheet)
            controller.select(sheet.getCellRangeByName(cell))
        self.calc.on_main_thread(select)

    @staticmethod
    def choose_clear_data():
        """Velantis > Clear Data by keyboard."""
        xdotool("key", "--clearmodifiers", "alt+a")
        time.sleep(1.0)  # the menu opens
        xdotool("key", "l")

    def test_typing_before_and_during_a_command_is_entered_or_held_off(self):
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        book, frame, window = self.open_sample("typed.xlsx")
        self.select_input_cell(frame, "X71")
        xdotool("windowfocus", "--sync", window)
        # The cell is still being typed in (no Enter) when Velantis > Clear Data is chosen by
        # keyboard.
        xdotool("type", "--delay", "30", "draft")
        held = HeldWorkbook(book)  # another command holds the file: the run waits for it
        try:
            self.choose_clear_data()
            deadline = time.monotonic() + 120
            while not any(e["type"] == "saved_before_command" for e in read_transcript(self.transcript)):
                self.assertLess(time.monotonic(), deadline, read_transcript(self.transcript))
                time.sleep(0.1)
            # While the command runs: typing, Enter, undo and the close keys go nowhere.
            xdotool("windowfocus", "--sync", window)
            xdotool("type", "--delay", "30", "meanwhile")
            xdotool("key", "Return", "ctrl+z", "ctrl+w", "alt+F4")
            self.calc.on_main_thread(lambda: None)
            self.assertIsNone(self.calc.process.poll())
            self.assertEqual(self.cell_text(frame, "X72"), "")
        finally:
            held.release()
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["exit"], o["saved"]) for o in outcomes], [(0, book)], events)
        self.assertIsNone(self.calc.process.poll(), "Calc ended")
        # The text typed before the command is in the saved workbook (the window shows it again);
        # nothing typed meanwhile is.
        self.assertEqual(self.cell_text(frame, "X71"), "draft")
        self.assertEqual([self.cell_text(frame, c) for c in ("X72", "X70")], ["", ""])
        # The window takes input again.
        self.select_input_cell(frame, "X71")
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "30", "after")
        xdotool("key", "Return")
        self.calc.on_main_thread(lambda: None)
        self.assertEqual(self.cell_text(frame, "X71"), "after")
        self.calc.on_main_thread(lambda: frame.getController().getModel().close(True))

    def test_a_formula_being_typed_refuses_the_command_and_stays_as_typed(self):
        self.script([{"type": "message", "contains": "still being typed in", "answer": "OK"}])
        book, frame, window = self.open_sample("formula.xlsx")
        self.select_input_cell(frame, "CA200")
        xdotool("windowfocus", "--sync", window)
        # An unfinished formula (a cell of the General format) when Velantis > Clear Data is chosen.
        xdotool("type", "--delay", "30", "=2+3*")
        self.choose_clear_data()
        deadline = time.monotonic() + 60
        while not any(e["type"] == "answered" for e in read_transcript(self.transcript)):
            self.assertLess(time.monotonic(), deadline, read_transcript(self.transcript))
            time.sleep(0.1)
        events = read_transcript(self.transcript)
        told = [e["text"] for e in events if e["type"] == "message"]
        self.assertEqual(told, ["Cell Input!CA200 of formula.xlsx is still being typed in (=2+3*). Finish it with "
                                "Enter, or leave it with Esc, then choose the command again."], events)
        self.assertFalse([e for e in events if e["type"] in ("workbook_held", "saved_before_command", "outcome")],
                         events)
        # The typing is left as it was: finished and entered, it is the formula typed.
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "30", "5")
        xdotool("key", "Return")
        self.calc.on_main_thread(lambda: None)
        self.assertEqual(self.cell_text(frame, "CA200"), "17")
        # Then the command runs, and the formula is in the saved workbook.
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        self.choose_clear_data()
        events = wait_for_outcome(self.transcript)
        self.assertEqual([(e["exit"], e["saved"]) for e in events if e["type"] == "outcome"], [(0, book)], events)
        self.assertEqual(self.calc.on_main_thread(lambda: frame.getController().getModel().getSheets()
                                                  .getByName("Input").getCellRangeByName("CA200").getFormula()),
                         "=2+3*5")
        self.calc.on_main_thread(lambda: frame.getController().getModel().close(True))

    def wait_for_event(self, kind, timeout=120):
        deadline = time.monotonic() + timeout
        while not any(e["type"] == kind for e in read_transcript(self.transcript)):
            self.assertLess(time.monotonic(), deadline, read_transcript(self.transcript))
            time.sleep(0.1)
        return read_transcript(self.transcript)

    def test_a_comment_being_typed_when_a_command_is_chosen_is_kept(self):
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        book, frame, window = self.open_sample("comment.xlsx")
        self.select_input_cell(frame, "CA10")
        xdotool("windowfocus", "--sync", window)
        # Insert > Comment, and its text still being typed (no click elsewhere) when Velantis >
        # Clear Data is chosen.
        xdotool("key", "--clearmodifiers", "ctrl+alt+c")
        time.sleep(1.0)
        xdotool("type", "--delay", "30", "my note text")
        self.choose_clear_data()
        events = wait_for_outcome(self.transcript)
        self.assertEqual([(e["exit"], e["saved"]) for e in events if e["type"] == "outcome"], [(0, book)], events)
        # The comment was entered before the save: the reloaded window and the file have it.
        comments = self.calc.on_main_thread(lambda: [
            (a.getPosition().Column, a.getPosition().Row, a.getString()) for a in
            frame.getController().getModel().getSheets().getByName("Input").getAnnotations()])
        self.assertEqual([(c, r) for c, r, text in comments if text.lower() == "my note text"], [(78, 9)], comments)
        with zipfile.ZipFile(book) as z:
            self.assertTrue(any("note text" in z.read(n).decode("utf-8") for n in z.namelist()
                                if n.startswith("xl/comments")), z.namelist())
        self.calc.on_main_thread(lambda: frame.getController().getModel().close(True))

    def office_dialogs(self):
        """The titles of the dialogs of the office shown on the display."""
        def titles():
            toolkit = self.calc.smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", self.calc.ctx)
            found = []
            for i in range(toolkit.getTopWindowCount()):
                window = toolkit.getTopWindow(i)
                context = window.getAccessibleContext()
                if context.getAccessibleRole() == DIALOG and window.isVisible():
                    found.append(context.getAccessibleName())
            return found
        return self.calc.on_main_thread(titles)

    def close_office_dialogs(self):
        """Escape in every dialog of the office still open (a workbook closed beneath one would
        take the office down when the dialog ends)."""
        for title in self.office_dialogs():
            for window in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                         capture_output=True, text=True).stdout.split():
                xdotool("windowfocus", "--sync", window)
                xdotool("key", "Escape")
        deadline = time.monotonic() + 30
        while self.office_dialogs() and time.monotonic() < deadline:
            time.sleep(0.2)

    def pick_curve(self, frame, row):
        """The curve of Input!AW`row` picked in Input!AZ20 (the cell selected, the entry put in)."""
        def select_and_pick():
            sheet = frame.getController().getModel().getSheets().getByName("Input")
            frame.getController().setActiveSheet(sheet)
            frame.getController().select(sheet.getCellRangeByName("AZ20"))
            sheet.getCellRangeByName("AZ20").setString(sheet.getCellRangeByName("AW%d" % row).getString())
        self.calc.on_main_thread(select_and_pick)

    def count_of(self, kind):
        return len([e for e in read_transcript(self.transcript) if e["type"] == kind])

    def wait_for_count(self, kind, count, timeout=120):
        deadline = time.monotonic() + timeout
        while self.count_of(kind) < count:
            self.assertLess(time.monotonic(), deadline, read_transcript(self.transcript))
            time.sleep(0.1)
        return read_transcript(self.transcript)

    def assert_takes_typing(self, frame, window, cell):
        self.select_input_cell(frame, cell)
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "30", "after")
        xdotool("key", "Return")
        self.calc.on_main_thread(lambda: None)
        self.assertEqual(self.cell_text(frame, cell), "after")

    def test_a_pick_that_waits_holds_its_workbook_and_a_dialog_of_calc_refuses_it(self):
        self.script([])
        first, first_frame, first_window = self.open_sample("first.xlsx")
        second, second_frame, second_window = self.open_sample("second.xlsx")
        for frame in (first_frame, second_frame):
            # (Also after a failure: the next test's keys must not reach these windows.)
            self.addCleanup(lambda frame=frame: self.calc.on_main_thread(
                lambda: frame.getController() is not None and frame.getController().getModel().close(True)))
        self.addCleanup(self.close_office_dialogs)
        held = HeldWorkbook(first)  # another command holds the first workbook: its routine waits
        try:
            self.pick_curve(first_frame, 22)
            self.wait_for_count("workbook_held", 1)
            # The second workbook's pick waits for the first's routine: from then on its window
            # takes no input. Format Cells, a note and typing go nowhere.
            self.pick_curve(second_frame, 22)
            self.wait_for_count("workbook_held", 2)
            xdotool("windowfocus", "--sync", second_window)
            xdotool("key", "--clearmodifiers", "ctrl+1")
            time.sleep(1.0)
            self.assertEqual(self.office_dialogs(), [])
            xdotool("key", "--clearmodifiers", "ctrl+alt+c")
            xdotool("type", "--delay", "30", "my note")
            self.calc.on_main_thread(lambda: None)
            self.assertEqual(self.office_dialogs(), [])
        finally:
            held.release()
        events = wait_for_outcome(self.transcript, count=2)
        self.assertEqual([(e["exit"], e["saved"]) for e in events if e["type"] == "outcome"],
                         [(0, first), (0, second)], events)
        self.assertIsNone(self.calc.process.poll(), "Calc ended")
        self.assertEqual(self.calc.on_main_thread(lambda: second_frame.getController().getModel().getSheets()
                                                  .getByName("Input").getAnnotations().getCount()), 0)
        self.assertEqual(self.calc.on_main_thread(lambda: second_frame.getController().getModel().isModified()),
                         False)
        self.assert_takes_typing(second_frame, second_window, "CA10")

        # Format Cells stands open over the second workbook when its waiting pick would start:
        # the pick is refused, its cell shows the entry of before, and the office lives on.
        self.script([])
        shown = self.cell_text(second_frame, "AZ20")
        with open(second, "rb") as f:
            second_before = f.read()
        held = HeldWorkbook(first)
        try:
            self.pick_curve(first_frame, 21)
            self.wait_for_count("workbook_held", 1)
            self.select_input_cell(second_frame, "CA12")
            xdotool("windowfocus", "--sync", second_window)
            xdotool("key", "--clearmodifiers", "ctrl+1")
            deadline = time.monotonic() + 30
            while "Format Cells" not in self.office_dialogs():
                self.assertLess(time.monotonic(), deadline, "Format Cells did not open")
                time.sleep(0.2)
            self.pick_curve(second_frame, 21)
            self.wait_for_count("workbook_held", 2)
        finally:
            held.release()
        self.wait_for_event("refused_for_open_dialog")
        events = self.wait_for_count("default", 1)  # the refusal's word, answered
        self.assertEqual([(e["exit"], e["saved"]) for e in events if e["type"] == "outcome"], [(0, first)], events)
        told = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
        self.assertEqual(told, ['The dialog "Format Cells" is open in LibreOffice. Velantis does not save, run or '
                                'reload second.xlsx while a dialog of Calc stands open: finish the dialog with OK or '
                                'Cancel (or close it), then pick the entry again.\n\nThe pick was undone: Input!AZ20 '
                                'shows the entry the workbook holds.'], events)
        self.assertEqual(self.cell_text(second_frame, "AZ20"), shown)
        with open(second, "rb") as f:
            self.assertEqual(f.read(), second_before)
        dialog = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Format Cells$"],
                                capture_output=True, text=True).stdout.split()
        self.assertTrue(dialog)
        xdotool("windowfocus", "--sync", dialog[-1])
        xdotool("key", "Escape")
        deadline = time.monotonic() + 30
        while "Format Cells" in self.office_dialogs():
            self.assertLess(time.monotonic(), deadline, "Format Cells did not close")
            time.sleep(0.2)
        self.assertIsNone(self.calc.process.poll(), "Calc ended")
        self.assert_takes_typing(second_frame, second_window, "CA14")

        # The Function Wizard open when a command is chosen with the mouse: refused, and the
        # window takes input once the wizard is closed.
        self.script([])
        self.select_input_cell(second_frame, "CA16")
        xdotool("windowfocus", "--sync", second_window)
        xdotool("key", "--clearmodifiers", "ctrl+F2")
        deadline = time.monotonic() + 30
        while not self.office_dialogs():
            self.assertLess(time.monotonic(), deadline, "the Function Wizard did not open")
            time.sleep(0.2)
        wizard = self.office_dialogs()[0]
        self.click_menu_item(second_frame, "Velantis", "Clear Data")
        self.wait_for_count("refused_for_open_dialog", 1)
        events = self.wait_for_count("default", 1)
        self.assertEqual([e for e in events if e["type"] in ("saved_before_command", "workbook_held")], [], events)
        self.assertIn('The dialog "%s" is open' % wizard,
                      [e["text"] for e in events if e["type"] == "message"][-1])
        dialog = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % wizard],
                                capture_output=True, text=True).stdout.split()
        xdotool("windowfocus", "--sync", dialog[-1])
        xdotool("key", "Escape")
        deadline = time.monotonic() + 30
        while self.office_dialogs():
            self.assertLess(time.monotonic(), deadline, "the Function Wizard did not close")
            time.sleep(0.2)
        self.assert_takes_typing(second_frame, second_window, "CA18")
        self.assertIsNone(self.calc.process.poll(), "Calc ended")

    def click_menu_item(self, frame, menu, item):
        """Opens `menu` of the window's menu bar with a mouse click, then clicks its `item`."""
        def place_of(name, within):
            def find():
                def search(context, depth):
                    if context is None or depth > 8:
                        return None
                    if context.getAccessibleName().replace("~", "") == name and \
                            context.getAccessibleRole() in (MENU, MENU_ITEM) and \
                            context.getAccessibleStateSet().contains(SHOWING):
                        where, size = context.getLocationOnScreen(), context.getSize()
                        return where.X + size.Width // 2, where.Y + size.Height // 2
                    for i in range(min(context.getAccessibleChildCount(), 200)):
                        found = search(context.getAccessibleChild(i).getAccessibleContext(), depth + 1)
                        if found:
                            return found
                    return None
                return search(within(), 0)
            return self.calc.on_main_thread(find)
        window = frame.getContainerWindow
        at = place_of(menu, lambda: window().getAccessibleContext())
        self.assertIsNotNone(at, "no menu %s" % menu)
        xdotool("mousemove", "--sync", str(at[0]), str(at[1]))
        xdotool("click", "1")
        # The item once its menu shows on the screen.
        found = None
        deadline = time.monotonic() + 30
        while found is None and time.monotonic() < deadline:
            time.sleep(0.3)
            found = place_of(item, lambda: window().getAccessibleContext())
        self.assertIsNotNone(found, "no item %s in the menu %s" % (item, menu))
        xdotool("mousemove", "--sync", str(found[0]), str(found[1]))
        xdotool("click", "1")


if __name__ == "__main__":
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable,
                               os.path.abspath(__file__)] + sys.argv[1:])
    unittest.main(argv=[sys.argv[0], "-v"])
