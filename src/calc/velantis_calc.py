# The Velantis menu inside LibreOffice Calc: a protocol handler for the "vnd.velantis:" commands
# of the menu (see Addons.xcu). Each item stores the open workbook, runs the same `velantis`
# command that the terminal runs, answers its questions with Calc dialogs (the JSON-line
# protocol of `velantis --json-ui`), shows its status texts, and reloads the workbook when the
# command saved it, so the result sheets appear in the same window.
#
# The command runs beside Calc: its conversation is read on a thread of its own, and every
# dialog, status text and the reload are handed to Calc's main thread (where its windows live),
# so Calc repaints and shows the texts as they come. A viewer window that the command leaves
# open belongs to the program, which has ended the conversation (and saved) before opening it.
# Picking an entry of one of the workbook's drop-downs runs that drop-down's routine on the saved
# workbook and shows the result in the same window: the extension listens to the cells that show
# the lists on every Velantis workbook Calc loads (a job on the office's OnLoad event). Only a change
# of such a cell's text to another entry of its list, made where the program reads it, is a pick:
# a recalculation, a moved cell or sheet, an undo run nothing (see pick_verdict). A pick that
# is the workbook's only unsaved change is not saved first: the program is told the entry picked
# and takes it into the file as it is on disk (the office's save of a workbook full of charts
# takes far longer than the routine).

import json
import os
import shutil
import subprocess
import threading
import time
import traceback

import uno
import unohelper
from com.sun.star.awt import XCallback
from com.sun.star.beans import PropertyValue
from com.sun.star.document import XUndoManagerListener
from com.sun.star.frame import FeatureStateEvent, XDispatch, XDispatchProvider
from com.sun.star.frame.status import Visibility
from com.sun.star.lang import XEventListener, XInitialization, XServiceInfo
from com.sun.star.task import XJob
from com.sun.star.util import XModifyListener

IMPLEMENTATION_NAME = "org.velantis.calc.ProtocolHandler"
SERVICE_NAME = "com.sun.star.frame.ProtocolHandler"
JOB_IMPLEMENTATION_NAME = "org.velantis.calc.DropDownJob"
JOB_SERVICE_NAME = "com.sun.star.task.Job"
PROTOCOL = "vnd.velantis:"
EXTENSION_ID = "org.velantis.calc"

# Message box kinds and buttons of the toolkit (com.sun.star.awt.MessageBoxButtons/Results).
BUTTONS = {"ok": 1, "ok_cancel": 2, "yes_no": 3, "yes_no_cancel": 4, "retry_cancel": 5,
           "abort_retry_ignore": 6}
DEFAULT_FLAG = {"OK": 0x10000, "Cancel": 0x20000, "Retry": 0x30000, "Yes": 0x40000, "No": 0x50000,
                "Ignore": 0x60000}
RESULTS = {0: "Cancel", 1: "OK", 2: "Yes", 3: "No", 4: "Retry", 5: "Ignore"}
BOX_TYPE = {"critical": "ERRORBOX", "question": "QUERYBOX", "exclamation": "WARNINGBOX",
            "information": "INFOBOX", "none": "MESSAGEBOX"}
# Commands that work on the open workbook (the others take no workbook).
WORKBOOK_COMMANDS = {"run", "run-english", "correlate", "super-correlate", "clear", "import", "options",
                     "macro"}
# The cells that show the drop-downs' lists (the power curve on Input, the direction on Belvanne),
# and the routine that picking an entry there runs. The cells they are linked to are the program's
# business: it reads the entry picked from the cell that shows it.
DROP_DOWN_ROUTINES = (("Input", "AZ20", "PowerCurveCopyRoutine"), ("Belvanne", "H7", "SelectDirRoutine"))
# The sheet that makes a workbook a Velantis workbook.
PRODUCT_SHEET = "Velantis"
# The parts Import can take, with the program's defaults.
IMPORT_PARTS = (("input", "Input sheet (data files, constants, sectors, options)", True),
                ("belvanne", "Belvanne sheet (correlation inputs)", True),
                ("powercurve", "PowerCurve sheet (power curves)", False))
STOPPED_BY_USER = "The command was stopped at your request."


def absolute_name(sheet, cell):
    """The office's absolute name of a cell ("$Input.$AZ$20") from a sheet and an A1 address."""
    column = cell.rstrip("0123456789")
    return "$%s.$%s$%s" % (sheet, column, cell[len(column):])


def cell_of(name):
    """(sheet, A1 address) of an absolute cell name of the office ("$Input.$AZ$21" gives ("Input",
    "AZ21"); "$'My sheet'.$A$1" gives ("My sheet", "A1"))."""
    sheet, _, cell = name.lstrip("$").rpartition(".")
    if sheet.startswith("'") and sheet.endswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    return sheet, cell.replace("$", "")


def list_entries(formula):
    """The entries a list validation spells out in its formula ('"a";"b"'), None when the formula
    is something else (a range: its cells hold the entries)."""
    entries, i = [], 0
    formula = (formula or "").strip()
    while i < len(formula):
        if formula[i] != '"':
            return None
        text, i = [], i + 1
        while True:
            end = formula.find('"', i)
            if end < 0:
                return None
            text.append(formula[i:end])
            i = end + 1
            if formula[i:i + 1] != '"':
                break
            text.append('"')  # a doubled quote stands for one
            i += 1
        entries.append("".join(text))
        if i < len(formula):
            if formula[i] != ";":
                return None
            i += 1
    return entries if entries else None


def pick_verdict(at, place, before, text, entries, undoing, typed=False, was_at=None):
    """What a change notice of the cell that shows a drop-down's list stands for. A pick ("pick")
    is the cell's text changed to another entry of its list by an edit of the cell, at the place
    the program reads it from (`place`, as `at`: "$Input.$AZ$20"). The same in a cell that was
    moved away from there, or whose sheet was renamed, is "moved": the program would not read it.
    A text that is none of the entries, typed into the cell as the window's whole selection
    (`typed`), is "off_list": the program says which entries it takes, and saves nothing.
    Anything else is no pick (None): a recalculation or a move that leaves the text as it was, a
    change that moved the cell (`was_at`, where it stood before, differs: a cut cell pasted), an
    emptied cell, a text that a wider edit put there (a replaced word), an undo or redo. `at` is
    None when the cell is gone; `entries` None when the list cannot be read (any text counts)."""
    if undoing or at is None or text is None or text == before or not text:
        return None
    if was_at is not None and was_at != at:
        return None
    if entries is not None and text not in entries:
        return "off_list" if typed and at == place else None
    return "pick" if at == place else "moved"


def moved_list_message(place, at):
    """What a pick in a drop-down's cell that no longer stands where the program reads it says."""
    sheet, cell = cell_of(place)
    now_sheet, now_cell = cell_of(at)
    if now_sheet != sheet:
        return ("The drop-down list that Velantis reads at %s!%s is now on a sheet named \"%s\" (at %s!%s). "
                "Velantis reads the pick only from the sheet named %s: this pick runs nothing, and the "
                "workbook is left as it is.\n\nName the sheet %s again, then pick the entry again."
                % (sheet, cell, now_sheet, now_sheet, now_cell, sheet, sheet))
    return ("The drop-down list that Velantis reads at %s!%s now stands at %s!%s: the cell was moved, or "
            "rows or columns were inserted or deleted before it. Velantis reads the pick only at %s!%s: this "
            "pick runs nothing, and the workbook is left as it is.\n\nUndo the change that moved it (or move "
            "the list back to %s!%s), then pick the entry again." % (sheet, cell, now_sheet, now_cell, sheet, cell,
                                                                     sheet, cell))


def _extension_folder(ctx):
    here = globals().get("__file__")
    if here:
        return os.path.dirname(os.path.abspath(here))
    provider = ctx.getByName("/singletons/com.sun.star.deployment.PackageInformationProvider")
    return uno.fileUrlToSystemPath(provider.getPackageLocation(EXTENSION_ID))


def velantis_program(ctx):
    """The velantis program this extension was installed from (VELANTIS_PROGRAM overrides)."""
    chosen = os.environ.get("VELANTIS_PROGRAM")
    if chosen:
        return chosen
    try:
        with open(os.path.join(_extension_folder(ctx), "velantis_program.txt"), encoding="utf-8") as f:
            recorded = f.read().strip()
        if recorded and os.access(recorded, os.X_OK):
            return recorded
    except OSError:
        pass
    return shutil.which("velantis") or "velantis"


_menu_cache = {"at": 0.0, "menu": None}


def current_menu(ctx, fresh=False):
    """The add-in's menu with the current settings (`velantis menu`), cached for a moment."""
    now = time.monotonic()
    if fresh or _menu_cache["menu"] is None or now - _menu_cache["at"] > 2.0:
        try:
            out = subprocess.run([velantis_program(ctx), "menu"], capture_output=True, timeout=30,
                                 check=True).stdout
            _menu_cache["menu"] = json.loads(out.decode("utf-8"))
        except (OSError, subprocess.SubprocessError, ValueError):
            _menu_cache["menu"] = {"items": []}
        _menu_cache["at"] = now
    return _menu_cache["menu"]


def menu_item(ctx, variable, fresh=False):
    for item in current_menu(ctx, fresh).get("items", []):
        if item.get("variable") == variable:
            return item
    return None


class _MainThreadCall(unohelper.Base, XCallback):
    def __init__(self, work):
        self.work = work
        self.done = threading.Event()
        self.result = None
        self.error = None

    def notify(self, data):
        try:
            self.result = self.work()
        except Exception:
            self.error = traceback.format_exc()
        finally:
            self.done.set()


class MainThread:
    """Hands work from the command's thread to Calc's main thread, where windows and dialogs live
    (toolkit calls from other threads are not safe). On any other thread the work runs at once."""

    def __init__(self, ctx):
        self.callback = ctx.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", ctx)
        self.worker = None  # the thread of the command's conversation

    def _handing_over(self):
        return self.callback is not None and threading.get_ident() == self.worker

    def run(self, work):
        """Runs `work` on the main thread, waits for it and returns its result."""
        if not self._handing_over():
            return work()
        call = _MainThreadCall(work)
        self.callback.addCallback(call, None)
        call.done.wait()
        if call.error:
            raise RuntimeError(call.error)
        return call.result

    def post(self, work):
        """Runs `work` on the main thread without waiting for it."""
        if not self._handing_over():
            work()
            return
        self.callback.addCallback(_MainThreadCall(work), None)

    def later(self, work):
        """Runs `work` on the main thread once the current call has returned (from any thread)."""
        if self.callback is None:
            work()
            return
        self.callback.addCallback(_MainThreadCall(work), None)


def end_summary(outcome):
    """What the status bar keeps after a command that kept a data-quality log: the command's last
    status text when it completed ("Ready !"), then the log's name; "" without a log."""
    if not outcome.get("log"):
        return ""
    line = "Data-quality log: " + outcome["log"]
    if outcome.get("exit") in (0, 3) and outcome.get("last_status"):
        return outcome["last_status"] + "    " + line
    return line


def normalised_lines(text):
    """A prompt's text with every line end as one line feed (the program's texts use CR LF)."""
    return (text or "").replace("\r\n", "\n").replace("\r", "\n")


def input_dialog_layout(prompt):
    """Heights (dialog units) of the input box's prompt and of the whole dialog: one line of the
    prompt is 9 units high, and the box grows with the prompt (five anemometers make eight lines)."""
    lines = normalised_lines(prompt).count("\n") + 1
    label = max(40, 9 * lines + 4)
    return label, label + 56


def picker_filters(q):
    """The file chooser's filters as (title, pattern) pairs from the program's "Title|pattern"
    strings: Excel workbooks first for a file to open, All Files last; patterns as the chooser
    takes them ("*.xlsx;*.xls", "*")."""
    filters = []
    all_files = None
    for entry in q.get("filters", []):
        title, _, pattern = entry.partition("|")
        if not pattern:
            pattern = title
        pattern = ";".join("*" if p.strip() in ("*.*", "*") else p.strip() for p in pattern.split(";") if p.strip())
        if pattern == "*":
            all_files = (title.strip() or "All Files", "*")
            continue
        filters.append((title.strip(), pattern))
    if not q.get("for_saving"):
        excel = "*.xlsx;*.xlsm;*.xls"
        if not any(pattern == excel for _, pattern in filters):
            filters.insert(0, ("Excel workbooks (*.xlsx, *.xlsm, *.xls)", excel))
        if all_files is None:
            all_files = ("All Files (*.*)", "*")
    if all_files is not None:
        filters.append(all_files)
    return filters


def _accessible_component(window):
    context = window.getAccessibleContext()
    return context.getAccessibleContext() if hasattr(context, "getAccessibleContext") else context


def _screen_position(window):
    """Where a window's top-left corner stands on the screen, from its accessible component."""
    point = _accessible_component(window).getLocationOnScreen()
    return point.X, point.Y


def screen_area(window):
    """(x, y, width, height) of a window on the screen."""
    component = _accessible_component(window)
    point, size = component.getLocationOnScreen(), component.getSize()
    return point.X, point.Y, size.Width, size.Height


def centred_position(outer, inner):
    """The top-left corner that centres a window of size `inner` (width, height) over the area
    `outer` (x, y, width, height) on the screen, kept on the screen's left and top edges."""
    x, y, width, height = outer
    return max(0, x + (width - inner[0]) // 2), max(0, y + (height - inner[1]) // 2)


def centre_over(dialog, parent):
    """Moves a dialog over the middle of `parent` (Calc's window): a dialog of the toolkit opens
    at the screen's top-left corner otherwise. Where a window system takes a dialog's position
    relative to its parent rather than to the screen, the first move misses by the parent's
    place: the second makes up for it."""
    try:
        own = screen_area(dialog)
        x, y = centred_position(screen_area(parent), own[2:])
        dialog.setPosSize(x, y, 0, 0, 3)  # PosSize.POS
        sx, sy = _screen_position(dialog)
        if (sx, sy) != (x, y):
            dialog.setPosSize(2 * x - sx, 2 * y - sy, 0, 0, 3)
    except Exception:  # a window that tells no position: the dialog stays where it opened
        pass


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


class CalcDialogs:
    """The questions of a command asked as dialogs of the Calc window (on Calc's main thread)."""

    def __init__(self, ctx, frame, script, main=None):
        self.ctx = ctx
        self.frame = frame
        self.script = script
        self.main = main or MainThread(ctx)
        self.smgr = ctx.ServiceManager
        self.toolkit = self.smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx)
        self.cancelled = False  # the user cancelled a question of the command
        self.indicator = None
        try:
            self.indicator = frame.createStatusIndicator()
            self.indicator.start("Velantis", 0)
        except Exception:  # a frame without a status bar (headless): texts are not shown
            self.indicator = None

    def parent(self):
        return self.frame.getContainerWindow()

    def message(self, q):
        if "id" not in q:  # asked by the extension itself, not by the command
            self.script.record(dict(q, origin="extension"))
        if self.script.active:
            a = self.script.next_for(q)
            answer = (a or {}).get("answer", q.get("default", "OK"))
        else:
            answer = self.main.run(lambda: self._message_box(q))
        if answer in ("Cancel", "Abort") and q.get("buttons") not in (None, "ok"):
            self.cancelled = True
        return answer

    def _message_box(self, q):
        buttons = BUTTONS.get(q.get("buttons"), 1) | DEFAULT_FLAG.get(q.get("default"), 0)
        kind = BOX_TYPE.get(q.get("icon"), "MESSAGEBOX")
        if kind == "INFOBOX" and q.get("buttons") not in (None, "ok"):
            kind = "QUERYBOX"  # an information box of the toolkit has only an OK button
        box_type = uno.Enum("com.sun.star.awt.MessageBoxType", kind)
        box = self.toolkit.createMessageBox(self.parent(), box_type, buttons, q.get("title", "Velantis"),
                                            normalised_lines(q.get("text", "")))
        result = box.execute()
        box.dispose()
        if q.get("buttons") == "abort_retry_ignore" and result == 0:
            return "Abort"
        return RESULTS.get(result, q.get("default", "OK"))

    def _answered(self, answer):
        if answer.get("cancel"):
            self.cancelled = True
        return answer

    def input(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            if a is None:
                return {"text": q.get("default", "")}
            return self._answered({"cancel": True} if a.get("cancel") else {"text": a.get("text", "")})
        return self._answered(self.main.run(lambda: self._input_box(q)))

    def _dialog_model(self, title, width, height):
        dm = self.smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", self.ctx)
        dm.Width, dm.Height, dm.Title = width, height, title
        return dm

    @staticmethod
    def _add(dm, kind, name, x, y, w, h, **props):
        m = dm.createInstance("com.sun.star.awt.UnoControl%sModel" % kind)
        m.PositionX, m.PositionY, m.Width, m.Height = x, y, w, h
        for k, v in props.items():
            setattr(m, k, v)
        dm.insertByName(name, m)

    def _ok_cancel(self, dm, y, width):
        self._add(dm, "Button", "ok", width - 110, y, 50, 14, Label="OK", DefaultButton=True,
                  PushButtonType=uno.Enum("com.sun.star.awt.PushButtonType", "OK"))
        self._add(dm, "Button", "cancel", width - 56, y, 50, 14, Label="Cancel",
                  PushButtonType=uno.Enum("com.sun.star.awt.PushButtonType", "CANCEL"))

    def _show(self, dm):
        dialog = self.smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialog", self.ctx)
        dialog.setModel(dm)
        dialog.createPeer(self.toolkit, self.parent())
        centre_over(dialog, self.parent())
        return dialog

    def _input_box(self, q):
        label, height = input_dialog_layout(q.get("prompt", ""))
        dm = self._dialog_model(q.get("title", "Velantis"), 240, height)
        self._add(dm, "FixedText", "prompt", 6, 6, 228, label, Label=normalised_lines(q.get("prompt", "")),
                  MultiLine=True)
        self._add(dm, "Edit", "text", 6, label + 10, 228, 14, Text=q.get("default", ""))
        self._ok_cancel(dm, label + 34, 240)
        dialog = self._show(dm)
        ok = dialog.execute() == 1
        text = dialog.getControl("text").getText()
        dialog.dispose()
        return {"text": text} if ok else {"cancel": True}

    def import_parts(self):
        """Which parts Import takes: a dialog with a check box for each; None when cancelled."""
        q = {"type": "import_parts", "title": "Import", "parts": [name for name, _, _ in IMPORT_PARTS]}
        self.script.record(dict(q, origin="extension"))
        if self.script.active:
            a = self.script.next_for(q)
            if a is not None and a.get("cancel"):
                return None
            chosen = (a or {}).get("parts")
            return {name: (name in chosen) if chosen is not None else default for name, _, default in IMPORT_PARTS}
        return self.main.run(self._import_parts_dialog)

    def _import_parts_dialog(self):
        dm = self._dialog_model("Import", 240, 96)
        self._add(dm, "FixedText", "prompt", 6, 6, 228, 12, Label="Import these parts of the chosen workbook:")
        for i, (name, caption, default) in enumerate(IMPORT_PARTS):
            self._add(dm, "CheckBox", name, 12, 22 + 14 * i, 220, 12, Label=caption, State=1 if default else 0)
        self._ok_cancel(dm, 76, 240)
        dialog = self._show(dm)
        ok = dialog.execute() == 1
        chosen = {name: dialog.getControl(name).getState() == 1 for name, _, _ in IMPORT_PARTS}
        dialog.dispose()
        return chosen if ok else None

    def choose_file(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            return self._answered({"path": a["path"]} if a and a.get("path") else {"cancel": True})
        return self._answered(self.main.run(lambda: self._file_picker(q)))

    def _file_picker(self, q):
        template = 1 if q.get("for_saving") else 0  # FILESAVE_SIMPLE / FILEOPEN_SIMPLE
        picker = self.smgr.createInstanceWithArgumentsAndContext("com.sun.star.ui.dialogs.FilePicker",
                                                                 (template,), self.ctx)
        picker.setTitle(q.get("title", "Velantis"))
        filters = picker_filters(q)
        for title, pattern in filters:
            picker.appendFilter(title, pattern)
        if filters:
            picker.setCurrentFilter(filters[0][0])
        initial = q.get("initial") or ""
        if initial:
            folder = initial if os.path.isdir(initial) else os.path.dirname(initial)
            if folder and os.path.isdir(folder):
                picker.setDisplayDirectory(uno.systemPathToFileUrl(os.path.abspath(folder)))
        if picker.execute() != 1:
            return {"cancel": True}
        return {"path": uno.fileUrlToSystemPath(picker.getSelectedFiles()[0])}

    def choose_folder(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            return self._answered({"path": a["path"]} if a and a.get("path") else {"cancel": True})
        return self._answered(self.main.run(lambda: self._folder_picker(q)))

    def _folder_picker(self, q):
        picker = self.smgr.createInstanceWithContext("com.sun.star.ui.dialogs.FolderPicker", self.ctx)
        picker.setTitle(q.get("title", "Velantis"))
        initial = q.get("initial") or ""
        if initial and os.path.isdir(initial):
            picker.setDisplayDirectory(uno.systemPathToFileUrl(os.path.abspath(initial)))
        if picker.execute() != 1:
            return {"cancel": True}
        return {"path": uno.fileUrlToSystemPath(picker.getDirectory())}

    def choose_colour(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            return {"colour": a["colour"]} if a and "colour" in a else {"cancel": True}
        return self.main.run(lambda: self._colour_picker(q))

    def _colour_picker(self, q):
        # The program keeps colours as 0x00BBGGRR, Calc as 0x00RRGGBB.
        bgr = int(q.get("initial", 0))
        rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF)
        picker = self.smgr.createInstanceWithArgumentsAndContext("com.sun.star.ui.dialogs.ColorPicker",
                                                                 (self.parent(),), self.ctx)
        picker.setPropertyValues((PropertyValue("Color", 0, rgb, 0),))
        if picker.execute() != 1:
            return {"cancel": True}
        for p in picker.getPropertyValues():
            if p.Name == "Color":
                rgb = int(p.Value)
        return {"colour": ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)}

    def status(self, text):
        if self.indicator is not None:
            indicator = self.indicator
            self.main.post(lambda: indicator.setText(text))

    def open_text(self, path):
        # The data-quality log, shown as plain text in a window of its own; the command goes on
        # meanwhile (the window is not waited for).
        if self.script.active:
            return
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError as e:
            text = "The file %s cannot be read: %s" % (path, e)
        self.main.post(lambda: self._text_window(path, text))

    def _text_window(self, path, text):
        dm = self._dialog_model(os.path.basename(path), 420, 300)
        self._add(dm, "FixedText", "name", 6, 6, 408, 10, Label=path)
        self._add(dm, "Edit", "text", 6, 18, 408, 256, Text=normalised_lines(text), MultiLine=True, ReadOnly=True,
                  VScroll=True, HScroll=True)
        self._add(dm, "Button", "close", 364, 280, 50, 14, Label="Close", DefaultButton=True,
                  PushButtonType=uno.Enum("com.sun.star.awt.PushButtonType", "OK"))
        dialog = self._show(dm)
        dialog.execute()
        dialog.dispose()

    def close(self):
        # Ended on the main thread before the command is reported done: the window (and its
        # status bar) may go right after that.
        indicator, self.indicator = self.indicator, None
        if indicator is not None:
            try:
                self.main.run(indicator.end)
            except Exception:
                pass


def changed_while_running_message(command, path):
    """What the user is told when the workbook was changed in its window while a command ran that
    saved it: the window is about to show the saved file, without those changes."""
    what = "the drop-down's routine" if command == "macro" else "the Velantis command"
    return ("The workbook was changed in this window while %s ran. Velantis has saved its result in "
            "%s, and the window now shows that file: the changes made meanwhile are not in it.\n\n"
            "Make them again, and wait for the status bar to say the command has ended before "
            "changing the workbook." % (what, path))


def run_velantis(ctx, dialogs, script, arguments):
    """Runs `velantis --json-ui ARGUMENTS`, answering its questions; returns the events that end
    it: exit code, saved workbook, selection, plain output and error text. The conversation ends
    with the program's `end` event; a program that goes on showing viewer windows after it is not
    waited for."""
    process = subprocess.Popen([velantis_program(ctx), "--json-ui"] + arguments, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
    reader.start()
    outcome = {"exit": None, "saved": None, "selection": None, "output": [], "messages": 0, "log": None,
               "last_status": None}
    for raw in process.stdout:
        line = raw.decode("utf-8", "replace").rstrip("\n")
        try:
            event = json.loads(line)
        except ValueError:
            event = None
        if not isinstance(event, dict) or "type" not in event:
            outcome["output"].append(line)
            continue
        script.record(event)
        kind = event["type"]
        answer = None
        if kind == "message":
            outcome["messages"] += 1
            answer = {"answer": dialogs.message(event)}
        elif kind == "input":
            answer = dialogs.input(event)
        elif kind == "choose_file":
            answer = dialogs.choose_file(event)
        elif kind == "choose_folder":
            answer = dialogs.choose_folder(event)
        elif kind == "choose_colour":
            answer = dialogs.choose_colour(event)
        elif kind == "status":
            outcome["last_status"] = event.get("text", "")
            dialogs.status(outcome["last_status"])
        elif kind == "open_text":
            dialogs.open_text(event.get("path", ""))
        elif kind == "saved":
            outcome["saved"] = event.get("path")
        elif kind == "log":
            outcome["log"] = event.get("path")
        elif kind == "selection":
            outcome["selection"] = (event.get("sheet"), event.get("cell"))
        elif kind == "end":
            outcome["exit"] = event.get("exit")
            break
        if answer is not None:
            answer["id"] = event.get("id")
            process.stdin.write((json.dumps(answer) + "\n").encode("utf-8"))
            process.stdin.flush()
    try:
        process.stdin.close()
    except OSError:
        pass
    if outcome["exit"] is None:
        outcome["exit"] = process.wait()
    else:
        # Viewer windows may keep the program on screen: it is reaped whenever it ends.
        threading.Thread(target=process.wait, daemon=True).start()
    reader.join(5)
    outcome["errors"] = b"".join(errors).decode("utf-8", "replace").strip()
    return outcome


def _windows_of(model):
    """The frames of every window that shows the workbook."""
    frames = []
    try:
        controllers = model.getControllers()
        while controllers.hasMoreElements():
            frames.append(controllers.nextElement().getFrame())
    except Exception:
        pass
    return frames


def _reload(ctx, frame):
    """Loads the saved workbook again into the same window (a hidden window stays hidden). Other
    windows of the workbook (opened while the command ran) would go on showing it as it was: they
    are closed. Gives how many were."""
    model = frame.getController().getModel()
    location = model.getLocation()
    kept = tuple(a for a in model.getArgs() if a.Name in ("Hidden", "FilterName"))
    model.setModified(False)
    others = [f for f in _windows_of(model) if f != frame]
    for other in others:
        try:
            other.close(True)
        except Exception:
            pass
    frame.loadComponentFromURL(location, "_self", 0, kept)
    watch_drop_downs(ctx, frame.getController().getModel())
    return len(others)


def _select(frame, selection):
    if not selection or not selection[0]:
        return
    model = frame.getController().getModel()
    sheets = model.getSheets()
    if not sheets.hasByName(selection[0]):
        return
    sheet = sheets.getByName(selection[0])
    controller = frame.getController()
    controller.setActiveSheet(sheet)
    controller.select(sheet.getCellRangeByName(selection[1]))


SAVING_BEFORE_THE_COMMAND = "Saving the workbook before the command..."


def store_with_progress(model, dialogs):
    """Saves the workbook before a command, on the main thread. A workbook full of charts takes
    LibreOffice a while (its export reports no progress of its own while it works on the charts),
    so the status bar says so first (setting the text repaints the bar); a filter that reports
    progress moves the bar of its own indicator."""
    began = time.monotonic()
    arguments = ()
    if dialogs.indicator is not None:
        dialogs.indicator.setText(SAVING_BEFORE_THE_COMMAND)
        try:
            arguments = (PropertyValue("StatusIndicator", 0, dialogs.frame.createStatusIndicator(), 0),)
        except Exception:
            arguments = ()
    model.storeSelf(arguments)
    if dialogs.indicator is not None:
        dialogs.indicator.setText("Starting the command...")
    dialogs.script.record({"type": "saved_before_command", "seconds": round(time.monotonic() - began, 1)})


# The end summaries the status bars keep until the next command of their window: (frame, indicator).
_end_summaries = []


def show_end_summary(frame, text):
    """Keeps `text` in the status bar of `frame` until its next command (on the main thread)."""
    clear_end_summary(frame)
    try:
        indicator = frame.createStatusIndicator()
        indicator.start(text, 0)
    except Exception:  # a frame without a status bar (headless)
        return
    _end_summaries.append((frame, indicator))


def clear_end_summary(frame):
    for shown in [s for s in _end_summaries if s[0] == frame]:
        _end_summaries.remove(shown)
        try:
            shown[1].end()
        except Exception:
            pass


# One command at a time: a second menu pick while one runs is refused (it would work on a
# workbook that the first one is about to replace); a pick in a drop-down waits for its turn
# (see take_pick). Taken and let go on Calc's main thread.
_command_running = threading.Lock()


def window_count(model):
    """How many windows show the workbook (Window > New Window opens more)."""
    return max(len(_windows_of(model)), 1)


def _undo_pick(model, pick):
    """Undoes the step that made a pick that was just refused, so that the cell shows what it
    showed and picking the same entry again is a pick. A step that turns out to be another (the
    cell still shows the pick) is redone. True when the pick was undone."""
    try:
        cell = model.getSheets().getByName(pick.sheet).getCellRangeByName(pick.cell)
        undo = model.getUndoManager()
        if cell.getString() != pick.text or not undo.isUndoPossible():
            return False
        undo.undo()
        if cell.getString() == pick.text:
            undo.redo()
            return False
        return True
    except Exception:
        return False


class EditsMeanwhile:
    """Tells whether a workbook is changed after a point (the start of a command): by its changes
    counted, its steps to undo and its modified flag. Picks made meanwhile (`picks`, one step to
    undo each) wait for the command and are made again after it: they are no change lost."""

    def __init__(self, model):
        self.model = model
        self.picks = 0
        self.changes = _changes_of(model)
        self.count = self.changes.count if self.changes is not None else None
        self.modified = model.isModified()
        self.steps = self._steps()

    def _steps(self):
        try:
            return len(self.model.getUndoManager().getAllUndoActionTitles())
        except Exception:
            return None

    def made(self):
        try:
            if self.picks:
                steps = self._steps()
                return steps is not None and self.steps is not None and steps - self.steps > self.picks
            if self.model.isModified() and not self.modified:
                return True
            if self.changes is not None and self.changes.count != self.count:
                return True
            steps = self._steps()
            return steps is not None and self.steps is not None and steps != self.steps
        except Exception:
            return False


def start_command(ctx, frame, arguments, ask_before_saving=True, picked=None, picked_text=None, pick=None):
    """Starts `velantis ARGUMENTS` for the workbook of `frame` (its path appended for a workbook
    command); returns at once, True when the command started. Runs on Calc's main thread: the save
    before the command and the questions of the extension itself happen here, the conversation
    with the program on a thread of its own. `picked` is the (sheet, cell) of a drop-down pick that
    the command answers: that cell stays selected after the reload. With `picked_text` the pick is
    the workbook's only unsaved change: the program takes the entry into the saved file itself
    (`--pick`), and the workbook is not saved first. `pick` is the Pick the command answers.

    A workbook shown in more than one window is refused: the reload after the command replaces
    the workbook of one window only, and the others would keep the workbook as it was."""
    script = ScriptedAnswers()
    if not _command_running.acquire(blocking=False):
        busy = CalcDialogs(ctx, frame, script)
        busy.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                      "text": "A Velantis command is still running. Wait until it has ended."})
        busy.close()
        return False
    started = False
    dialogs = None
    try:
        clear_end_summary(frame)
        dialogs = CalcDialogs(ctx, frame, script, MainThread(ctx))
        command = arguments[0]
        if command in WORKBOOK_COMMANDS:
            model = frame.getController().getModel()
            if not model.hasLocation() or not model.getLocation().lower().endswith((".xlsx", ".xlsm")):
                dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                                 "text": "Save the workbook as an Excel 2007-365 (.xlsx) file first: Velantis "
                                         "works on the saved file."})
                return False
            windows = window_count(model)
            if windows > 1:
                text = ("This workbook is open in %d windows. Velantis loads the workbook it saves into one "
                        "window only, and the others would go on showing it as it was.\n\nClose the other "
                        "windows of this workbook (Window > Close Window), then %s." %
                        (windows, "pick the entry again" if picked is not None else "choose the menu item again"))
                if pick is not None and not pick.waited and pick.model == model and _undo_pick(model, pick):
                    text += "\n\nThe pick was undone: %s!%s shows its entry as before." % (pick.sheet, pick.cell)
                script.record({"type": "refused_for_windows", "windows": windows})
                dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                                 "text": text})
                return False
            if picked is not None and picked_text is not None:
                arguments = arguments + ["--pick", "%s!%s" % picked, picked_text]
                script.record({"type": "pick_given_to_command", "sheet": picked[0], "cell": picked[1],
                               "text": picked_text})
            elif model.isModified():
                if ask_before_saving:
                    answer = dialogs.message({"type": "message", "title": "Velantis", "icon": "question",
                                              "buttons": "ok_cancel", "default": "OK",
                                              "text": "The workbook has unsaved changes. Velantis works on the "
                                                      "saved file: save it now?"})
                    if answer != "OK":
                        return False
                pause_drop_downs(model, True)
                try:
                    store_with_progress(model, dialogs)
                finally:
                    pause_drop_downs(model, False)
            if command == "import":
                parts = dialogs.import_parts()
                if parts is None:
                    return False
                arguments = arguments + [("--" if parts[name] else "--no-") + name for name, _, _ in IMPORT_PARTS]
            arguments = arguments + [uno.fileUrlToSystemPath(model.getLocation())]
            edits = EditsMeanwhile(model)
            _running["edits"] = edits
            if command == "macro":
                dialogs.status("Running %s: wait for it to end before changing the workbook." % arguments[1])
        else:
            edits = None
        worker = threading.Thread(target=_converse, args=(ctx, frame, dialogs, script, arguments, picked, edits),
                                  name="velantis-command", daemon=True)
        worker.start()
        started = True
        return True
    finally:
        if not started:
            if dialogs is not None:
                dialogs.close()
            _running["edits"] = None
            _command_running.release()


def _converse(ctx, frame, dialogs, script, arguments, picked, edits):
    """The command's thread: reads the program's conversation and hands every dialog and status
    text to the main thread. It touches no document: when the conversation is over it hands the
    rest (reload, selection, last word) to the main thread, which first waits for this thread to
    end, and ends."""
    dialogs.main.worker = threading.get_ident()
    outcome, failure = None, None
    try:
        outcome = run_velantis(ctx, dialogs, script, arguments)
    except Exception:
        failure = traceback.format_exc()
    worker = threading.current_thread()
    dialogs.main.later(lambda: _after_conversation(ctx, frame, dialogs, script, arguments[0], outcome, failure,
                                                   worker, picked, edits))


def _after_conversation(ctx, frame, dialogs, script, command, outcome, failure, worker, picked, edits=None):
    """On the main thread, once the command's thread has ended: the reload and the last word; the
    next command may start when this returns, and a pick made meanwhile starts now."""
    if worker is not threading.current_thread():
        worker.join()
    dialogs.main.worker = None
    try:
        if failure is None:
            try:
                _finish_command(ctx, frame, dialogs, command, outcome, picked, edits)
            except Exception:
                failure = traceback.format_exc()
        if failure is not None:
            try:
                dialogs.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                                 "text": "The Velantis menu item failed:\n" + failure})
            except Exception:
                pass
    finally:
        dialogs.close()
        _running["edits"] = None
        _command_running.release()
    if failure is None:
        script.record({"type": "outcome", "command": command, "exit": outcome["exit"], "saved": outcome["saved"],
                       "selection": outcome["selection"]})
    else:
        script.record({"type": "extension_error", "text": failure})
    start_waiting_pick(ctx)


def _window_open(frame):
    try:
        return frame.getController() is not None
    except Exception:  # closed and disposed
        return False


def _finish_command(ctx, frame, dialogs, command, outcome, picked=None, edits=None):
    """After the conversation, on the main thread: the reload, the selection and the last word."""
    if not _window_open(frame):
        # The user closed the window while the command ran: the saved file has the results.
        frame = None
    if outcome["saved"] and frame is not None:
        # The command saved the workbook: show its new sheets, charts and pictures. What the user
        # changed in the window meanwhile is not in the file: the user is told before the reload
        # replaces it.
        if edits is not None and edits.model == frame.getController().getModel() and edits.made():
            dialogs.script.record({"type": "edits_while_running", "command": command})
            dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                             "text": changed_while_running_message(command, uno.fileUrlToSystemPath(
                                 edits.model.getLocation()))})
        closed = _reload(ctx, frame)
        if closed:
            dialogs.script.record({"type": "closed_other_windows", "count": closed})
            dialogs.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                             "text": ("The other window of this workbook, opened while the command ran, was closed: "
                                      "it showed" if closed == 1 else
                                      "The %d other windows of this workbook, opened while the command ran, were "
                                      "closed: they showed" % closed) +
                                     " the workbook as it was before. Window > New Window opens one again."})
    if command in WORKBOOK_COMMANDS and frame is not None:
        if picked is not None and outcome["exit"] == 0:
            # The routine of a pick has done its work: the cell picked in stays the user's place.
            _select(frame, picked)
        elif outcome["selection"]:
            _select(frame, outcome["selection"])
    if outcome["exit"] not in (0, None) and outcome["messages"] == 0:
        if dialogs.cancelled and not outcome["errors"]:
            dialogs.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                             "text": STOPPED_BY_USER})
        else:
            text = outcome["errors"] or "\n".join(outcome["output"]) or \
                "The command stopped (exit code %s)." % outcome["exit"]
            dialogs.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                             "text": text})
    elif command == "options" and outcome["output"]:
        dialogs.message({"type": "message", "title": "Advanced Options", "icon": "information",
                         "buttons": "ok", "text": "\n".join(outcome["output"])})
    summary = end_summary(outcome)
    if summary and frame is not None:
        show_end_summary(frame, summary)
        dialogs.script.record({"type": "summary", "text": summary})
    if command == "language":
        current_menu(ctx, fresh=True)
        Dispatcher.refresh_all(ctx)


def run_menu_item(ctx, frame, variable):
    item = menu_item(ctx, variable, fresh=True)
    if item is None:
        missing = CalcDialogs(ctx, frame, ScriptedAnswers())
        missing.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                         "text": "The velantis program (%s) does not offer this menu item." % velantis_program(ctx)})
        missing.close()
        return
    start_command(ctx, frame, [item["command"]])


class Pick:
    """An entry picked in a drop-down: the window, the cell that shows the list, the text picked
    and the routine the pick runs. `changes` is the workbook's DocumentChanges; `alone` says
    that the pick was its only unsaved change when it was made; `listener` is the DropDownListener
    of the cell."""

    def __init__(self, frame, sheet, cell, text, routine, changes=None, alone=False, listener=None):
        self.frame, self.sheet, self.cell, self.text, self.routine = frame, sheet, cell, text, routine
        self.changes, self.alone, self.listener = changes, alone, listener
        self.model = changes.model if changes is not None else None
        try:
            self.location = self.model.getLocation() if self.model is not None else None
        except Exception:
            self.location = None
        self.waited = False  # waited for the command before it
        self.off_list = False  # the text is none of the list's entries

    def only_change(self, model):
        """True while the pick is still the only unsaved change of `model`: nothing was done
        since but the pick (one step to undo since the workbook was last unmodified)."""
        return self.alone and self.changes is not None and self.changes.model == model and \
            model.isModified() and self.changes.steps_since_clean() == 1

    def same_cell(self, other):
        return self.frame == other.frame and (self.sheet, self.cell) == (other.sheet, other.cell)

    def describe(self):
        return {"sheet": self.sheet, "cell": self.cell, "text": self.text, "routine": self.routine}


# What the running command watches for in its workbook (an EditsMeanwhile, None between commands).
_running = {"edits": None}

# Picks made while a command ran, in order, each run when the command before it has ended (the
# latest pick in a cell stands for the earlier ones there). Used on Calc's main thread only.
_waiting_picks = []


def take_pick(ctx, pick):
    """On the main thread: runs the pick's routine now, or after the command that is running."""
    script = ScriptedAnswers()
    if _command_running.locked():
        _waiting_picks[:] = [p for p in _waiting_picks if not p.same_cell(pick)]
        pick.waited = True
        _waiting_picks.append(pick)
        if _running["edits"] is not None and _running["edits"].model == pick.model:
            _running["edits"].picks += 1
        script.record(dict(pick.describe(), type="pick", waiting=True))
        return
    script.record(dict(pick.describe(), type="pick", waiting=False))
    _start_pick(ctx, pick)


def start_waiting_pick(ctx):
    """On the main thread, after a command: the first waiting pick that can run starts."""
    while _waiting_picks and not _command_running.locked():
        pick = _waiting_picks.pop(0)
        try:
            if _start_pick(ctx, pick):
                return
        except Exception:
            ScriptedAnswers().record({"type": "extension_error", "text": traceback.format_exc()})


def _tell_dropped_pick(ctx, pick, why):
    """Says that a waiting pick did not run, over whichever window of the office is in front."""
    script = ScriptedAnswers()
    text = "The pick of \"%s\" in %s!%s ran nothing: %s" % (pick.text, pick.sheet, pick.cell, why)
    script.record(dict(pick.describe(), type="pick_dropped", why=why))
    try:
        frame = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx).getCurrentFrame()
    except Exception:
        frame = None
    if frame is None:
        return
    told = CalcDialogs(ctx, frame, script)
    told.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok", "text": text})
    told.close()


def _start_pick(ctx, pick):
    if not _window_open(pick.frame):
        _tell_dropped_pick(ctx, pick, "its window was closed before the Velantis command before it had ended.")
        return False
    model = pick.frame.getController().getModel()
    if pick.model is not None and model != pick.model and model.getLocation() != pick.location:
        _tell_dropped_pick(ctx, pick, "its workbook was closed before the Velantis command before it had ended.")
        return False
    sheets = model.getSheets()
    if not sheets.hasByName(pick.sheet):
        return False
    cell = sheets.getByName(pick.sheet).getCellRangeByName(pick.cell)
    alone = pick.only_change(model)
    if pick.text is not None and cell.getString() != pick.text:
        if pick.model is None or model == pick.model:
            # The cell was changed after the pick (undone, emptied): nothing is left to run.
            ScriptedAnswers().record(dict(pick.describe(), type="pick_dropped", why="changed since"))
            return False
        # Picked in the workbook that the command before has since replaced with its saved result:
        # the pick is made again in the workbook shown now, where the list stands in the cell the
        # program reads (as every command leaves it).
        listener = _listener_of(model, pick.sheet, pick.cell)
        entries = listener.entries() if listener is not None else None
        if listener is None or listener.read()[0] != listener.place or (entries is not None and
                                                                        pick.text not in entries):
            _tell_dropped_pick(ctx, pick, "the workbook that the Velantis command before it saved has no such "
                                          "entry in the drop-down list there. Pick it again.")
            return False
        alone = not model.isModified()
        pause_drop_downs(model, True)
        try:
            cell.setString(pick.text)
        finally:
            pause_drop_downs(model, False)
    return start_command(ctx, pick.frame, ["macro", pick.routine], ask_before_saving=False,
                         picked=(pick.sheet, pick.cell), picked_text=pick.text if alone or pick.off_list else None,
                         pick=pick)


class DropDownListener(unohelper.Base, XModifyListener):
    """The cell that shows a drop-down's list: a pick there runs the drop-down's routine on the
    saved workbook (`velantis macro ROUTINE BOOK`), which then comes back into the window.

    The cell tells of every change that touches it (a recalculation, a row inserted above it, a
    sheet inserted before its own, an undo): only a change of its text to another entry of its
    list, made in the cell the program reads, is a pick (see pick_verdict). The listener keeps the
    text the cell showed, and the list it carried when the workbook was loaded (a paste may take
    the list away with the cell; the entries stay the program's)."""

    def __init__(self, ctx, model, sheet, cell, routine, changes, target):
        self.ctx = ctx
        self.model = model
        self.sheet = sheet
        self.cell = cell
        self.routine = routine
        self.changes = changes
        self.target = target
        self.place = absolute_name(sheet, cell)
        self.formula = None
        self.at, self.shown = self.read()

    def read(self):
        """(where the cell stands now, the text it shows); (None, None) when it is gone. Takes
        note of the list the cell carries."""
        try:
            validation = self.target.Validation
            if validation.Type == uno.Enum("com.sun.star.sheet.ValidationType", "LIST"):
                self.formula = (validation.getFormula1(), self.target.getSpreadsheet().getName())
            return self.target.AbsoluteName, self.target.getString()
        except Exception:
            return None, None

    def entries(self):
        """The entries of the cell's list (None when they cannot be read): spelled out in the list,
        or the texts of the cells it names."""
        if self.formula is None:
            return None
        formula, own_sheet = self.formula
        spelled = list_entries(formula)
        if spelled is not None:
            return spelled
        try:
            sheet, cells = cell_of(formula.split(":")[0])
            last = cell_of(formula.split(":")[-1])[1] if ":" in formula else cells
            sheets = self.model.getSheets()
            found = sheets.getByName(sheet or own_sheet).getCellRangeByName("%s:%s" % (cells, last))
            columns, rows = found.getColumns().getCount(), found.getRows().getCount()
            if columns * rows > 10000:
                return None
            return [found.getCellByPosition(c, r).getString() for r in range(rows) for c in range(columns)]
        except Exception:
            return None

    def reset(self):
        """Takes the cell's place and text as they are now (after a change the extension made)."""
        self.at, self.shown = self.read()

    def modified(self, event):
        # The cell may have been changed on any thread (by a macro or another program): where it
        # stands, its text, and whether a pick is the workbook's only unsaved change, are taken
        # now (during the change); what it was is told on the main thread once the change is over
        # (an undo or redo says so only after the cell has told its change).
        at, text = self.read()
        (was_at, before), (self.at, self.shown) = (self.at, self.shown), (at, text)
        undo_mark = self.changes.undo_mark
        entries = self.entries() if text not in (None, "", before) else None
        try:
            alone = text is not None and self.changes.pick_is_only_change(self.sheet, self.cell, text)
        except Exception:
            alone = False
        typed = entries is not None and text not in entries and self.changes.is_selection(self.target)
        MainThread(self.ctx).later(lambda: self._take(at, was_at, before, text, entries, undo_mark, alone, typed))

    def _take(self, at, was_at, before, text, entries, undo_mark, alone, typed):
        try:
            verdict = pick_verdict(at, self.place, before, text, entries, self.changes.undo_mark != undo_mark, typed,
                                   was_at)
            if verdict is None:
                ScriptedAnswers().record({"type": "no_pick", "cell": "%s!%s" % (self.sheet, self.cell), "at": at,
                                          "text": text})
                return
            frame = self.model.getCurrentController().getFrame()
            if verdict == "moved":
                script = ScriptedAnswers()
                script.record({"type": "pick_in_moved_list", "cell": "%s!%s" % (self.sheet, self.cell), "at": at,
                               "text": text})
                told = CalcDialogs(self.ctx, frame, script)
                told.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                              "text": moved_list_message(self.place, at)})
                told.close()
                return
            pick = Pick(frame, self.sheet, self.cell, text, self.routine, self.changes, alone, self)
            # An entry the list does not hold is handed to the program as picked, without saving
            # the workbook first: the program says which entries the list takes, and saves nothing.
            pick.off_list = verdict == "off_list"
            take_pick(self.ctx, pick)
        except Exception:
            ScriptedAnswers().record({"type": "extension_error", "text": traceback.format_exc()})

    def disposing(self, source):
        pass


class DocumentChanges(unohelper.Base, XModifyListener, XUndoManagerListener):
    """Follows the unsaved changes of a workbook (the document tells its listeners of every change,
    before the cell that changed tells its own), so that a pick can tell whether it is the only
    one: it is when the workbook was unmodified until the change that the pick made, that change
    already showed the pick in its cell, and the pick's cell is the window's whole selection (a
    paste or a fill that reaches the cell changes others with it). Until the pick's routine starts,
    the steps to undo tell whether anything was done after it. It counts the changes (`count`:
    what was done while a command ran) and the steps undone or redone (`undo_mark`: the undo
    manager tells of them once the cells have told their changes)."""

    def __init__(self, model):
        self.model = model
        self.count = 0
        self.undo_mark = 0
        self.listeners = []  # the DropDownListeners of the workbook's cells
        self.clean = not model.isModified()
        self.clean_before_last = False  # the last change was the first after an unmodified state
        self.shown_when_clean = self._shown() if self.clean else {}
        self.shown_at_last = {}
        self.steps_when_clean = self._steps() if self.clean else None

    def _steps(self):
        return len(self.model.getUndoManager().getAllUndoActionTitles())

    def steps_since_clean(self):
        """The steps to undo made since the workbook was last unmodified (None when unknown)."""
        if self.steps_when_clean is None:
            return None
        try:
            return self._steps() - self.steps_when_clean
        except Exception:
            return None

    def _shown(self):
        sheets = self.model.getSheets()
        return {(sheet, cell): sheets.getByName(sheet).getCellRangeByName(cell).getString()
                for sheet, cell, _ in DROP_DOWN_ROUTINES if sheets.hasByName(sheet)}

    def modified(self, event):
        self.count += 1
        try:
            if not self.model.isModified():  # saved, or marked unmodified
                self.clean, self.clean_before_last = True, False
                self.shown_when_clean = self._shown()
                self.steps_when_clean = self._steps()
                return
            self.clean_before_last = self.clean
            self.shown_at_last = self._shown() if self.clean else {}
            self.clean = False
        except Exception:
            self.clean, self.clean_before_last, self.steps_when_clean = False, False, None

    def pick_is_only_change(self, sheet, cell, text):
        if not self.clean_before_last or self.shown_at_last.get((sheet, cell)) != text or \
                self.shown_when_clean.get((sheet, cell)) == text:
            return False
        return self.is_selection(self.model.getSheets().getByName(sheet).getCellRangeByName(cell))

    def is_selection(self, cell):
        """True when `cell` is the whole selection of the workbook's window."""
        try:
            selection = self.model.getCurrentController().getSelection()
            if not selection.supportsService("com.sun.star.sheet.SheetCell"):
                return False
            address, target = selection.getCellAddress(), cell.getCellAddress()
            return (address.Sheet, address.Column, address.Row) == (target.Sheet, target.Column, target.Row)
        except Exception:
            return False

    # The undo manager's notices: a step undone or redone moves the mark, and the drop-down cells
    # take the texts they show then (not every step undone tells its cells); the others tell nothing.
    def actionUndone(self, event):
        self._stepped()

    def actionRedone(self, event):
        self._stepped()

    def _stepped(self):
        self.undo_mark += 1
        for listener in self.listeners:
            listener.reset()

    def undoActionAdded(self, event):
        pass

    def allActionsCleared(self, event):
        pass

    def redoActionsCleared(self, event):
        pass

    def resetAll(self, event):
        pass

    def enteredContext(self, event):
        pass

    def enteredHiddenContext(self, event):
        pass

    def leftContext(self, event):
        pass

    def leftHiddenContext(self, event):
        pass

    def cancelledContext(self, event):
        pass

    def disposing(self, source):
        pass


class _ForgetClosedWorkbook(unohelper.Base, XEventListener):
    def __init__(self, model):
        self.model = model

    def disposing(self, source):
        _watched_models[:] = [(m, l) for (m, l) in _watched_models if m != self.model]


# The workbooks whose drop-downs are listened to: (model, [(cell, listener)]).
_watched_models = []


def is_velantis_workbook(model):
    try:
        return model.supportsService("com.sun.star.sheet.SpreadsheetDocument") and \
            model.getSheets().hasByName(PRODUCT_SHEET)
    except Exception:
        return False


def watch_drop_downs(ctx, model):
    """Listens to the cells that show the drop-downs of a Velantis workbook (once per loaded
    document; a reload loads a new one)."""
    if model is None or not is_velantis_workbook(model):
        return
    for known, _ in _watched_models:
        if known == model:
            return
    sheets = model.getSheets()
    listeners = []
    changes = DocumentChanges(model)
    model.addModifyListener(changes)
    try:
        model.getUndoManager().addUndoManagerListener(changes)
    except Exception:  # a document without an undo manager: no step is undone there
        pass
    for sheet_name, cell, routine in DROP_DOWN_ROUTINES:
        if sheets.hasByName(sheet_name):
            target = sheets.getByName(sheet_name).getCellRangeByName(cell)
            listener = DropDownListener(ctx, model, sheet_name, cell, routine, changes, target)
            target.addModifyListener(listener)
            listeners.append((target, listener))
            changes.listeners.append(listener)
    _watched_models.append((model, listeners))
    try:
        model.addEventListener(_ForgetClosedWorkbook(model))
    except Exception:
        pass
    ScriptedAnswers().record({"type": "listening", "workbook": model.getLocation(),
                              "cells": ["%s!%s" % (sheet, cell) for sheet, cell, _ in DROP_DOWN_ROUTINES
                                        if sheets.hasByName(sheet)]})


def _listener_of(model, sheet, cell):
    """The DropDownListener of a workbook's drop-down cell, None when it is not listened to."""
    for known, listeners in _watched_models:
        if known == model:
            for _, listener in listeners:
                if (listener.sheet, listener.cell) == (sheet, cell):
                    return listener
    return None


def _changes_of(model):
    """The DocumentChanges that follows a workbook, None when it is not listened to."""
    for known, listeners in _watched_models:
        if known == model and listeners:
            return listeners[0][1].changes
    return None


def pause_drop_downs(model, paused):
    """Takes the drop-downs' listeners off their cells (paused True) or puts them back: saving the
    workbook must not call back into the extension while it waits for the save, nor may a pick
    that the extension makes again. Put back, each takes the text its cell shows then."""
    for known, listeners in _watched_models:
        if known == model:
            for target, listener in listeners:
                if paused:
                    target.removeModifyListener(listener)
                else:
                    listener.reset()
                    target.addModifyListener(listener)


class DropDownJob(unohelper.Base, XJob):
    """Run by the office for every document it loads (Jobs.xcu, event OnLoad): a Velantis workbook
    gets its drop-downs listened to from the start, also after a reload."""

    def __init__(self, ctx, *args):
        self.ctx = ctx

    def execute(self, arguments):
        try:
            model = None
            for argument in arguments:
                if argument.Name == "Environment":
                    for value in argument.Value:
                        if value.Name == "Model":
                            model = value.Value
                        elif value.Name == "Frame" and model is None and value.Value is not None:
                            model = value.Value.getController().getModel()
            watch_drop_downs(self.ctx, model)
        except Exception:
            ScriptedAnswers().record({"type": "extension_error", "text": traceback.format_exc()})
        return None


class Dispatcher(unohelper.Base, XDispatch):
    """One menu item's command; its status (caption and visibility) follows the settings."""

    _listeners = []  # (listener, url) of every menu item shown

    def __init__(self, ctx, frame):
        self.ctx = ctx
        self.frame = frame

    def dispatch(self, url, arguments):
        # The menu item starts on Calc's main thread, whoever dispatched it (a macro or another
        # program may): saving the workbook, the reload and every window belong there.
        MainThread(self.ctx).later(lambda: self._start(url.Path))

    def _start(self, variable):
        try:
            watch_drop_downs(self.ctx, self.frame.getController().getModel())
            run_menu_item(self.ctx, self.frame, variable)
        except Exception:
            # An error of the extension itself never takes Calc down: it is shown and logged.
            text = traceback.format_exc()
            ScriptedAnswers().record({"type": "extension_error", "text": text})
            try:
                CalcDialogs(self.ctx, self.frame, ScriptedAnswers()).message(
                    {"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                     "text": "The Velantis menu item failed:\n" + text})
            except Exception:
                pass

    @classmethod
    def send_state(cls, ctx, listener, url):
        item = menu_item(ctx, url.Path)
        if item is None:
            return
        event = FeatureStateEvent()
        event.FeatureURL = url
        event.IsEnabled = True
        event.Requery = False
        if item.get("kind") == "dropdown":
            chosen = item.get("list_index", 0)
            shown = item["list"][chosen - 1] if 0 < chosen <= len(item.get("list", [])) else ""
            caption = item["caption"] + shown
        else:
            caption = item["caption"]
        event.State = caption.replace("&", "~")
        listener.statusChanged(event)
        visibility = Visibility()
        visibility.bVisible = bool(item.get("visible", True))
        event.State = visibility
        listener.statusChanged(event)

    @classmethod
    def refresh_all(cls, ctx):
        for listener, url in list(cls._listeners):
            try:
                cls.send_state(ctx, listener, url)
            except Exception:
                cls._listeners.remove((listener, url))

    def addStatusListener(self, listener, url):
        Dispatcher._listeners.append((listener, url))
        Dispatcher.send_state(self.ctx, listener, url)

    def removeStatusListener(self, listener, url):
        Dispatcher._listeners[:] = [(l, u) for (l, u) in Dispatcher._listeners if l != listener]


class ProtocolHandler(unohelper.Base, XDispatchProvider, XInitialization, XServiceInfo):
    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.frame = None

    def initialize(self, arguments):
        if arguments:
            self.frame = arguments[0]

    def queryDispatch(self, url, target, flags):
        if url.Protocol == PROTOCOL and self.frame is not None:
            # The menu asks for its items whenever a document shows in the frame (the load job
            # has listened to its drop-downs already; once is enough).
            try:
                watch_drop_downs(self.ctx, self.frame.getController().getModel())
            except Exception:
                pass
            return Dispatcher(self.ctx, self.frame)
        return None

    def queryDispatches(self, requests):
        return tuple(self.queryDispatch(r.FeatureURL, r.FrameName, r.SearchFlags) for r in requests)

    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name == SERVICE_NAME

    def getSupportedServiceNames(self):
        return (SERVICE_NAME,)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(ProtocolHandler, IMPLEMENTATION_NAME, (SERVICE_NAME,))
g_ImplementationHelper.addImplementation(DropDownJob, JOB_IMPLEMENTATION_NAME, (JOB_SERVICE_NAME,))
