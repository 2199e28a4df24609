"""A command run from Calc on the workbook of a window: the save before it, the conversation on a
thread of its own, then the reload of the saved workbook and the last word, on the main thread."""

import threading
import time
import traceback

import uno
from com.sun.star.beans import PropertyValue

from velantis_calc_ext import listeners, menu, picks
from velantis_calc_ext.conversation import end_summary, run_velantis
from velantis_calc_ext.dialogs import CalcDialogs
from velantis_calc_ext.hold import WorkbookHold, enter_cell_input, still_typed_message
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.program import IMPORT_PARTS, STOPPED_BY_USER, WORKBOOK_COMMANDS, current_menu, menu_item, \
    velantis_program
from velantis_calc_ext.transcript import ScriptedAnswers, extension_error


def changed_while_running_message(command, path):
    """What the user is told when the workbook was changed in its window while a command ran that
    saved it: the window is about to show the saved file, without those changes."""
    what = "the drop-down's routine" if command == "macro" else "the Velantis command"
    return ("The workbook was changed in this window while %s ran. Velantis has saved its result in "
            "%s, and the window now shows that file: the changes made meanwhile are not in it.\n\n"
            "Make them again, and wait for the status bar to say the command has ended before "
            "changing the workbook." % (what, path))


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
    listeners.watch_drop_downs(ctx, frame.getController().getModel())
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


def save_failed_message(title, path):
    """What the user is told when the save before a command was cancelled or failed (the office
    tells the two apart only in its own dialogs: both end its save as aborted)."""
    return ("The workbook was not saved as %s (the save was cancelled, or its folder is gone or not "
            "writable), so Velantis did not start %s and nothing was changed. Save it with File > Save to see "
            "why, then choose the menu item again." % (path, title))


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
command_running = threading.Lock()


def window_count(model):
    """How many windows show the workbook (Window > New Window opens more)."""
    return max(len(_windows_of(model)), 1)


class EditsMeanwhile:
    """Tells whether a workbook is changed after a point (the start of a command): by its changes
    counted, its steps to undo and its modified flag. Picks made meanwhile (`picks`, one step to
    undo each) wait for the command and are made again after it: they are no change lost."""

    def __init__(self, model):
        self.model = model
        self.picks = 0
        self.changes = listeners.changes_of(model)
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


def start_command(ctx, frame, arguments, ask_before_saving=True, picked=None, picked_text=None, pick=None,
                  title=None):
    """Starts `velantis ARGUMENTS` for the workbook of `frame` (its path appended for a workbook
    command); returns at once, True when the command started. Runs on Calc's main thread: the save
    before the command and the questions of the extension itself happen here, the conversation
    with the program on a thread of its own. `picked` is the (sheet, cell) of a drop-down pick that
    the command answers: that cell stays selected after the reload. With `picked_text` the pick is
    the workbook's only unsaved change: the program takes the entry into the saved file itself
    (`--pick`), and the workbook is not saved first. `pick` is the Pick the command answers.
    `title` names the command to the user.

    From before the save to the end of the reload the workbook is held (see WorkbookHold): its
    window takes no input. A cell still being typed in is entered first, as a click elsewhere
    would enter it.

    A workbook shown in more than one window is refused: the reload after the command replaces
    the workbook of one window only, and the others would keep the workbook as it was."""
    script = ScriptedAnswers()
    if not command_running.acquire(blocking=False):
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
        dialogs.pick = pick
        command = arguments[0]
        title = title or command
        if command in WORKBOOK_COMMANDS:
            enter_cell_input(frame)
            # A pick has ended the typing in its own cell; a menu command may find a formula still
            # being typed, which is not entered for the user.
            typing = still_typed_message(frame) if picked is None else None
            if typing is not None:
                script.record({"type": "refused_for_cell_input"})
                dialogs.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                                 "text": typing})
                return False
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
                if pick is not None and not pick.waited and pick.model == model and picks.undo_refused(model, pick):
                    text += "\n\nThe pick was undone: %s!%s shows its entry as before." % (pick.sheet, pick.cell)
                script.record({"type": "refused_for_windows", "windows": windows})
                dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                                 "text": text})
                return False
            dialogs.hold = WorkbookHold(ctx, frame, title)
            dialogs.status("Velantis is starting %s." % title)
            if picked is not None and picked_text is not None:
                dialogs.pick_given = True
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
                listeners.pause_drop_downs(model, True)
                try:
                    store_with_progress(model, dialogs)
                except Exception as e:
                    # Cancelled in the office's own question (the file changed by another program),
                    # or the folder is gone or not writable: the command does not run.
                    script.record({"type": "save_before_command_failed", "details": repr(e)})
                    dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                                     "text": save_failed_message(title, uno.fileUrlToSystemPath(model.getLocation()))})
                    return False
                finally:
                    listeners.pause_drop_downs(model, False)
            if command == "import":
                parts = dialogs.import_parts()
                if parts is None:
                    return False
                arguments = arguments + [("--" if parts[name] else "--no-") + name for name, _, _ in IMPORT_PARTS]
            arguments = arguments + [uno.fileUrlToSystemPath(model.getLocation())]
            edits = EditsMeanwhile(model)
            picks.running["edits"] = edits
            dialogs.status("Running %s." % title)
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
                if dialogs.hold is not None:
                    dialogs.hold.end()
                dialogs.close()
            picks.running["edits"] = None
            command_running.release()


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
                                 "text": extension_error(failure, "stopped after %s" % dialogs.hold_title())})
            except Exception:
                pass
    finally:
        if dialogs.hold is not None:
            dialogs.hold.end()
        dialogs.close()
        picks.running["edits"] = None
        command_running.release()
    if failure is None:
        script.record({"type": "outcome", "command": command, "exit": outcome["exit"], "saved": outcome["saved"],
                       "selection": outcome["selection"]})
    picks.start_waiting_pick(ctx)


def window_open(frame):
    try:
        return frame.getController() is not None
    except Exception:  # closed and disposed
        return False


def _finish_command(ctx, frame, dialogs, command, outcome, picked=None, edits=None):
    """After the conversation, on the main thread: the reload, the selection and the last word."""
    if not window_open(frame):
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
        if dialogs.hold is not None:
            dialogs.hold.before_reload()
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
    pick = dialogs.pick
    if pick is not None and dialogs.pick_given and outcome["exit"] not in (0, None) and not outcome["saved"] and \
            frame is not None and pick.model == frame.getController().getModel():
        # The program refused the pick and the file holds the entry of before: so does the cell.
        undone = picks.undo_refused(pick.model, pick)
        dialogs.script.record(dict(pick.describe(), type="refused_pick_undone", undone=undone))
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
        menu.Dispatcher.refresh_all(ctx)


def run_menu_item(ctx, frame, variable):
    item = menu_item(ctx, variable, fresh=True)
    if item is None:
        missing = CalcDialogs(ctx, frame, ScriptedAnswers())
        missing.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                         "text": "The velantis program (%s) does not offer this menu item." % velantis_program(ctx)})
        missing.close()
        return
    start_command(ctx, frame, [item["command"]], title=item.get("caption", "").replace("&", "").rstrip(". "))
