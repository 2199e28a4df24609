"""A command run from Calc on the workbook of a window: the save before it, the conversation on a
thread of its own, then the reload of the saved workbook and the last word, on the main thread.
Picks in drop-downs come here too: run at once, or after the command that runs.

The runner owns its state (the one command running, what it watches for, the picks waiting). The
menu and the listeners hand it commands and picks through start_command, take_pick and watch; the
runner uses the listeners and the picks, never the menu."""

import threading
import traceback

from velantis_calc_ext.conversation import end_summary, run_velantis
from velantis_calc_ext.dialogs import CalcDialogs, front_frame, tell_extension_error
from velantis_calc_ext.hold import (WorkbookHold, enter_cell_input, open_dialog_message, open_office_dialog,
                                    still_typed_message, typing_in_another_window)
from velantis_calc_ext.listeners import change_count, listener_of, pause_drop_downs, watch_drop_downs
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.picks import undo_refused, undone_note, workbook_name
from velantis_calc_ext.program import IMPORT_PARTS, STOPPED_BY_USER, WORKBOOK_COMMANDS
from velantis_calc_ext.transcript import ScriptedAnswers, extension_error
from velantis_calc_ext.workbook_window import (changed_while_running_message, clear_end_summary,
                                               held_by_another_command, model_of, reload, save_failed_message, select,
                                               show_end_summary, store_with_progress, system_path, window_count,
                                               window_open)


class _Commands:
    """One command at a time: a second menu pick while one runs is refused (it would work on a
    workbook that the first one is about to replace); a pick in a drop-down waits for its turn
    (see take_pick). Taken and let go on Calc's main thread."""

    def __init__(self):
        self.lock = threading.Lock()
        self.edits = None  # what the running command watches for in its workbook (an EditsMeanwhile)
        self.frame = None  # the window of the running command
        # Picks made while a command ran, in order, each run when the command before it has ended
        # (the latest pick in a cell stands for the earlier ones there).
        self.waiting = []


_commands = _Commands()


def command_running():
    return _commands.lock.locked()


def watch(ctx, model):
    """Listens to the drop-downs of a workbook: its picks come to take_pick."""
    watch_drop_downs(ctx, model, take_pick)


class EditsMeanwhile:
    """Tells whether a workbook is changed after a point (the start of a command): by its changes
    counted, its steps to undo and its modified flag. Picks made meanwhile (`picks`, one step to
    undo each) wait for the command and are made again after it: they are no change lost."""

    def __init__(self, model):
        self.model = model
        self.picks = 0
        self.count = change_count(model)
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
            count = change_count(self.model)
            if count is not None and count != self.count:
                return True
            steps = self._steps()
            return steps is not None and self.steps is not None and steps != self.steps
        except Exception:
            return False


def _message(dialogs, text, icon="information"):
    dialogs.message({"type": "message", "title": "Velantis", "icon": icon, "buttons": "ok", "text": text})


# What a pick whose window closed before its routine started leaves to do.
_AFTER_A_CLOSED_PICK = ("Where the workbook was saved as it closed, it holds the entry without its routine's result: "
                        "open it again, pick another entry, then this one.")


class _CommandStart:
    """The steps that start a command on the workbook of a window, on Calc's main thread, each a
    method of its own that gives True to go on: the window still open, nothing still typed in it,
    the workbook an .xlsx file shown in one window, the workbook held, saved (or the pick handed
    to the program), the parts of an Import chosen, then the conversation started on a thread of
    its own. A step that refuses tells the user why; a pick the command answers is undone then, so
    that its cell shows the entry the workbook holds."""

    def __init__(self, ctx, frame, arguments, pick, pick_text, title, after):
        self.ctx, self.frame, self.arguments, self.pick, self.pick_text = ctx, frame, list(arguments), pick, pick_text
        self.command = arguments[0]
        self.title = title or self.command
        self.after = after
        self.script = ScriptedAnswers()
        self.dialogs = None
        self.model = None
        self.edits = None

    def refuse(self, text, icon="exclamation", event=None, typing=False):
        """Tells why the command does not start, the pick it answers undone (without an undo while
        something is `typing` in this window or another); gives False."""
        if event is not None:
            self.script.record(event)
        if self.pick is not None:
            by_undo = not typing and not typing_in_another_window(self.ctx, self.frame)
            text += undone_note(self.pick, undo_refused(self.model or self.pick.model, self.pick, pause_drop_downs,
                                                        by_undo))
        _message(self.dialogs, text, icon)
        return False

    def run(self, ask_before_saving):
        clear_end_summary(self.frame)
        self.dialogs = CalcDialogs(self.ctx, self.frame, self.script, MainThread(self.ctx))
        if self.command not in WORKBOOK_COMMANDS:
            return self.launch()
        return (self.window_still_open() and self.no_office_dialog_open() and self.nothing_still_typed() and
                self.saved_as_xlsx() and
                self.shown_in_one_window() and self.hold() and self.saved_or_pick_handed_over(ask_before_saving) and
                self.import_parts_chosen() and self.launch())

    def window_still_open(self):
        """A window closed between the user's choice (or pick) and now: nothing is run."""
        self.model = model_of(self.frame)
        if self.model is not None:
            return True
        self.script.record({"type": "refused_for_closed_window"})
        self.dialogs.close()
        self.dialogs = CalcDialogs(self.ctx, front_frame(self.ctx), self.script)
        what = ("the pick of \"%s\" in %s ran nothing" % (self.pick.text, self.pick.where()) if self.pick is not None
                else "%s did not start" % self.title)
        _message(self.dialogs, "The workbook's window was closed before Velantis started, so %s. %s" %
                 (what, _AFTER_A_CLOSED_PICK if self.pick is not None else
                  "Where the workbook was saved as it closed, open it again and choose the menu item again."))
        return False

    def no_office_dialog_open(self):
        """A dialog of Calc's own (Format Cells, the Function Wizard, ...) open when the command
        would start refuses it: the save would miss what the dialog holds, and the reload beneath
        it leaves the window without input or ends the office when the dialog is closed."""
        title = open_office_dialog(self.ctx)
        if title is None:
            return True
        again = "pick the entry again" if self.pick is not None else "choose the command again"
        return self.refuse(open_dialog_message(title, workbook_name(self.model), again), "information",
                           {"type": "refused_for_open_dialog", "dialog": title}, typing=True)

    def nothing_still_typed(self):
        """A cell (or a note, or a drawing's text) still being typed in is entered, as a click
        elsewhere would; what Calc keeps in edit (a formula) refuses the command. A pick that did
        not wait has just ended the typing in its own window: it is not looked at again."""
        if self.pick is not None and not self.pick.waited:
            return True
        if self.pick is None or not typing_in_another_window(self.ctx, self.frame):
            # (A waiting pick's workbook was held: nothing was typed there since. Calc ends the
            # typing of any window when a cell is selected in another, so a text still typed in
            # another workbook is left alone.)
            enter_cell_input(self.frame)
        typing = still_typed_message(self.frame, "pick the entry again" if self.pick is not None else
                                     "choose the command again")
        if typing is None:
            return True
        return self.refuse(typing, "information", {"type": "refused_for_cell_input"}, typing=True)

    def saved_as_xlsx(self):
        if self.model.hasLocation() and self.model.getLocation().lower().endswith((".xlsx", ".xlsm")):
            return True
        return self.refuse("Save %s as an Excel 2007-365 (.xlsx) file first: Velantis works on the saved file."
                           % workbook_name(self.model), event={"type": "refused_for_format"})

    def shown_in_one_window(self):
        """The reload after the command replaces the workbook of one window only: the others would
        keep the workbook as it was."""
        windows = window_count(self.model)
        if windows == 1:
            return True
        if windows is None:
            return self.refuse("Velantis cannot tell in how many windows %s is open, so it did not start. Close every "
                               "other window of this workbook (Window > Close Window), then %s." %
                               (workbook_name(self.model), "pick the entry again" if self.pick is not None else
                                "choose the menu item again"), event={"type": "refused_for_windows", "windows": None})
        return self.refuse("%s is open in %d windows. Velantis loads the workbook it saves into one window only, "
                           "and the others would go on showing it as it was.\n\nClose the other windows of this "
                           "workbook (Window > Close Window), then %s." %
                           (workbook_name(self.model), windows,
                            "pick the entry again" if self.pick is not None else "choose the menu item again"),
                           event={"type": "refused_for_windows", "windows": windows})

    def hold(self):
        held = _take_waiting_hold(self.frame) if self.pick is not None else None
        if held is not None:
            held.start(self.title)
        self.dialogs.hold = held or WorkbookHold(self.ctx, self.frame, self.title)
        self.dialogs.status("Velantis is starting %s." % self.title)
        return True

    def saved_or_pick_handed_over(self, ask_before_saving):
        """A pick that is the workbook's only unsaved change is handed to the program (which takes
        it into the file itself); any other unsaved change is saved first, after a question."""
        if self.pick is not None and self.pick_text is not None:
            if self.pick.off_list:
                # The program refuses an entry its list does not hold, and the change is undone
                # after it: its message says so, so that the user's next Edit > Undo is no surprise.
                self.dialogs.refusal_note = ("\n\nThe change of %s!%s is undone: the cell shows the entry the "
                                             "workbook holds (Edit > Undo now undoes the change before it)."
                                             % (self.pick.sheet, self.pick.cell))
            self.arguments += ["--pick", "%s!%s" % (self.pick.sheet, self.pick.cell), self.pick_text]
            self.script.record({"type": "pick_given_to_command", "sheet": self.pick.sheet, "cell": self.pick.cell,
                                "text": self.pick_text})
            return True
        if not self.model.isModified():
            return True
        if ask_before_saving:
            answer = self.dialogs.message({"type": "message", "title": "Velantis", "icon": "question",
                                           "buttons": "ok_cancel", "default": "OK",
                                           "text": "%s has unsaved changes. Velantis works on the saved file: save "
                                                   "it now?" % workbook_name(self.model)})
            if answer != "OK":
                return False
        pause_drop_downs(self.model, True)
        try:
            store_with_progress(self.model, self.dialogs)
            return True
        except Exception as e:
            # Cancelled in the office's own question (the file changed by another program), or
            # the folder is gone or not writable: the command does not run.
            return self.refuse(save_failed_message(self.title, system_path(self.model)),
                               event={"type": "save_before_command_failed", "details": repr(e)})
        finally:
            pause_drop_downs(self.model, False)

    def import_parts_chosen(self):
        if self.command != "import":
            return True
        parts = self.dialogs.import_parts()
        if parts is None:
            return False
        self.arguments += [("--" if parts[name] else "--no-") + name for name, _, _ in IMPORT_PARTS]
        return True

    def launch(self):
        if self.command in WORKBOOK_COMMANDS:
            path = system_path(self.model)
            self.arguments.append(path)
            self.edits = _commands.edits = EditsMeanwhile(self.model)
            _commands.frame = self.frame
            if held_by_another_command(path):
                # The program waits for it (up to 20 s) before it says anything.
                self.dialogs.status("Waiting for another Velantis command on %s to end (up to 20 seconds), then "
                                    "running %s." % (workbook_name(self.model), self.title))
            else:
                self.dialogs.status("Running %s." % self.title)
        command = _Command(self.ctx, self.frame, self.dialogs, self.script, self.arguments, self.pick, self.edits,
                           self.after)
        threading.Thread(target=command.converse, name="velantis-command", daemon=True).start()
        return True

    def abandon(self):
        """After a step refused: the workbook is given back, and the next command may start."""
        if self.dialogs is not None:
            if self.dialogs.hold is not None:
                self.dialogs.hold.end()
            self.dialogs.close()
        _commands.edits = None
        _commands.frame = None
        _commands.lock.release()


def start_command(ctx, frame, arguments, ask_before_saving=True, pick=None, pick_text=None, title=None,
                  after=None):
    """Starts `velantis ARGUMENTS` for the workbook of `frame` (its path appended for a workbook
    command); returns at once, True when the command started (see _CommandStart for its steps).
    `pick` is the Pick the command answers: its cell stays selected after the reload. With
    `pick_text` the pick is the workbook's only unsaved change: the program takes the entry into
    the saved file itself (`--pick`), and the workbook is not saved first. `title` names the
    command to the user; `after` is called on the main thread once the command has ended.

    From before the save to the end of the reload the workbook is held (see WorkbookHold): its
    window takes no input."""
    if not _commands.lock.acquire(blocking=False):
        busy = CalcDialogs(ctx, frame, ScriptedAnswers())
        running_on = workbook_name(model_of(_commands.frame)) if _commands.frame is not None else None
        _message(busy, "A Velantis command is still running%s. Wait until it has ended." %
                 (" on %s" % running_on if running_on else ""))
        busy.close()
        return False
    start = _CommandStart(ctx, frame, arguments, pick, pick_text, title, after)
    started = False
    try:
        started = start.run(ask_before_saving)
        return started
    finally:
        if not started:
            start.abandon()


class _Command:
    """A command that has started: its conversation on a thread of its own, then its end on the
    main thread."""

    def __init__(self, ctx, frame, dialogs, script, arguments, pick, edits, after):
        self.ctx, self.frame, self.dialogs, self.script = ctx, frame, dialogs, script
        self.arguments, self.pick, self.edits, self.after = arguments, pick, edits, after
        self.command = arguments[0]
        self.outcome, self.failure, self.worker = None, None, None
        self.typing_elsewhere = False  # a cell of another window is being typed in: this one keeps still

    def converse(self):
        """The command's thread: reads the program's conversation and hands every dialog and
        status text to the main thread. It touches no document: when the conversation is over it
        hands the rest (reload, selection, last word) to the main thread, which first waits for
        this thread to end, and ends."""
        self.dialogs.main.worker = threading.get_ident()
        try:
            self.outcome = run_velantis(self.ctx, self.dialogs, self.script, self.arguments)
        except Exception:
            self.failure = traceback.format_exc()
        self.worker = threading.current_thread()
        self.dialogs.main.later(self.end)

    def end(self):
        """On the main thread, once the command's thread has ended: the reload and the last word;
        the next command may start when this returns, and a pick made meanwhile starts now."""
        if self.worker is not threading.current_thread():
            self.worker.join()
        self.dialogs.main.worker = None
        try:
            if self.failure is None:
                try:
                    self.finish()
                except Exception:
                    self.failure = traceback.format_exc()
            if self.failure is not None:
                # (A routine that saved its result has had it loaded: that pick is no refused one.)
                undone = None if (self.outcome or {}).get("saved") else self.undo_refused_pick()
                try:
                    _message(self.dialogs, extension_error(self.failure, "stopped after %s" %
                                                           self.dialogs.hold_title()) +
                             (undone_note(self.pick, undone) if undone is not None else ""), "critical")
                except Exception:
                    pass
        finally:
            if self.dialogs.hold is not None:
                self.dialogs.hold.end(focus=not self.typing_elsewhere)
            self.dialogs.close()
            _commands.edits = None
            _commands.frame = None
            _commands.lock.release()
        if self.failure is None:
            self.script.record({"type": "outcome", "command": self.command, "exit": self.outcome["exit"],
                                "saved": self.outcome["saved"], "selection": self.outcome["selection"]})
        if self.after is not None:
            try:
                self.after()
            except Exception:
                tell_extension_error(self.ctx, None, traceback.format_exc(), "did not refresh its menu")
        start_waiting_pick(self.ctx)

    def undo_refused_pick(self):
        """A pick whose routine did not save the workbook is undone in the window (the file holds
        the entry of before, or the routine's result is not in it). True when it was."""
        pick, frame = self.pick, self.frame
        if pick is None or frame is None or not window_open(frame):
            return None
        model = frame.getController().getModel()
        if pick.model is not None and model != pick.model and not pick.waited:
            return None
        return undo_refused(model, pick, pause_drop_downs, not self.typing_elsewhere)

    def finish(self):
        """After the conversation, on the main thread: the reload, the selection and the last word."""
        outcome, dialogs = self.outcome, self.dialogs
        if not window_open(self.frame):
            # The user closed the window while the command ran: the saved file has the results.
            self.frame = None
        if outcome["saved"] and self.frame is not None:
            self.reload()
        ran = outcome["exit"] == 0
        self.typing_elsewhere = self.frame is not None and typing_in_another_window(self.ctx, self.frame)
        if self.command in WORKBOOK_COMMANDS and self.frame is not None and not self.typing_elsewhere:
            if self.pick is not None and ran:
                # The routine of a pick has done its work: the cell picked in stays the user's place.
                select(self.frame, (self.pick.sheet, self.pick.cell))
            elif outcome["selection"]:
                select(self.frame, outcome["selection"])
        undone = None
        if self.pick is not None and not ran and not outcome["saved"]:
            # The program refused the pick: the cell shows the entry of before.
            undone = self.undo_refused_pick()
        if outcome["exit"] not in (0, None) and outcome["messages"] == 0:
            if dialogs.cancelled and not outcome["errors"]:
                _message(dialogs, STOPPED_BY_USER)
            else:
                text = outcome["errors"] or "\n".join(outcome["output"]) or \
                    "The command stopped (exit code %s)." % outcome["exit"]
                if undone is not None:
                    text += undone_note(self.pick, undone)
                _message(dialogs, text, "critical")
        elif undone is not None and self.frame is not None:
            # The program said why in its own words: the undo is told in the status bar.
            show_end_summary(self.frame, undone_note(self.pick, undone).strip())
        elif self.command == "options" and outcome["output"]:
            dialogs.message({"type": "message", "title": "Advanced Options", "icon": "information",
                             "buttons": "ok", "text": "\n".join(outcome["output"])})
        summary = end_summary(outcome)
        if summary and self.frame is not None:
            show_end_summary(self.frame, summary)
            dialogs.script.record({"type": "summary", "text": summary})

    def reload(self):
        """The command saved the workbook: its new sheets, charts and pictures are shown. What the
        user changed in the window meanwhile is not in the file: the user is told before the reload
        replaces it."""
        dialogs, edits = self.dialogs, self.edits
        if edits is not None and edits.model == self.frame.getController().getModel() and edits.made():
            dialogs.script.record({"type": "edits_while_running", "command": self.command})
            _message(dialogs, changed_while_running_message(self.command, system_path(edits.model)), "exclamation")
        if dialogs.hold is not None:
            dialogs.hold.before_reload()
        closed = reload(self.frame)
        watch(self.ctx, self.frame.getController().getModel())
        if closed:
            dialogs.script.record({"type": "closed_other_windows", "count": closed})
            _message(dialogs, ("The other window of this workbook, opened while the command ran, was closed: it showed"
                               if closed == 1 else
                               "The %d other windows of this workbook, opened while the command ran, were closed: "
                               "they showed" % closed) +
                     " the workbook as it was before. Window > New Window opens one again.")


def take_pick(ctx, pick):
    """On the main thread: runs the pick's routine now, or after the command that is running."""
    script = ScriptedAnswers()
    if command_running():
        _commands.waiting[:] = [p for p in _commands.waiting if not p.same_cell(pick)]
        pick.waited = True
        _commands.waiting.append(pick)
        if _commands.edits is not None and _commands.edits.model == pick.model:
            _commands.edits.picks += 1
        elif _commands.frame is not None and pick.frame != _commands.frame:
            _hold_while_waiting(ctx, pick)
        script.record(dict(pick.describe(), type="pick", waiting=True))
        return
    script.record(dict(pick.describe(), type="pick", waiting=False))
    _start_pick(ctx, pick)


# The holds of the workbooks whose picks wait for another workbook's command: (frame, WorkbookHold).
_waiting_holds = []


def _hold_while_waiting(ctx, pick):
    """From the moment a pick has to wait for the command of another workbook, its own workbook is
    held as during a command (its status bar says what the pick waits for): nothing can be typed,
    opened or closed there that the pick's start would save without, or that its reload would
    drop."""
    waiting = ("The pick of \"%s\" in %s waits for the Velantis command running on %s: it runs when that has "
               "ended." % (pick.text, pick.where(), workbook_name(model_of(_commands.frame))))
    if not any(frame == pick.frame for frame, _ in _waiting_holds):
        _waiting_holds.append((pick.frame, WorkbookHold(ctx, pick.frame, "the drop-down's routine %s" % pick.routine,
                                                        waiting)))
    else:
        for frame, hold in _waiting_holds:
            if frame == pick.frame:
                hold.waiting = waiting
    show_end_summary(pick.frame, waiting + " This window takes no input until then.")


def _take_waiting_hold(frame):
    """The hold of a waiting pick's workbook, taken over by the command the pick starts (None when
    its workbook is not held)."""
    for held in list(_waiting_holds):
        if held[0] == frame:
            _waiting_holds.remove(held)
            return held[1]
    return None


def _end_idle_waiting_holds():
    """Gives back the workbooks held for picks that no longer wait (dropped, or refused before their
    command was held)."""
    for held in list(_waiting_holds):
        frame, hold = held
        if any(p.frame == frame for p in _commands.waiting) and command_running():
            continue
        if command_running() and _commands.frame == frame:
            continue
        _waiting_holds.remove(held)
        hold.end()
        clear_end_summary(frame)


def start_waiting_pick(ctx):
    """On the main thread, after a command: the first waiting pick that can run starts."""
    try:
        while _commands.waiting and not command_running():
            pick = _commands.waiting.pop(0)
            try:
                if _start_pick(ctx, pick):
                    return
            except Exception:
                tell_extension_error(ctx, None, traceback.format_exc(),
                                     "the pick of \"%s\" in %s did not run" % (pick.text, pick.where()))
    finally:
        _end_idle_waiting_holds()


def _tell_dropped_pick(ctx, pick, why):
    """Says that a pick did not run, over whichever window of the office is in front."""
    script = ScriptedAnswers()
    script.record(dict(pick.describe(), type="pick_dropped", why=why))
    told = CalcDialogs(ctx, front_frame(ctx), script)
    _message(told, "The pick of \"%s\" in %s ran nothing: %s" % (pick.text, pick.where(), why))
    told.close()


def _start_pick(ctx, pick):
    if not window_open(pick.frame):
        _tell_dropped_pick(ctx, pick, "its window was closed before %s." %
                           ("the Velantis command before it had ended" if pick.waited else "its routine started"))
        return False
    model = pick.frame.getController().getModel()
    if pick.model is not None and model != pick.model and model.getLocation() != pick.location:
        _tell_dropped_pick(ctx, pick, "its workbook was closed before the Velantis command before it had ended.")
        return False
    sheets = model.getSheets()
    if not sheets.hasByName(pick.sheet):
        # Renamed or deleted while the pick waited: the entry of before goes back into the cell.
        undone = pick.listener is not None and pick.listener.read()[1] == pick.text and pick.before is not None
        if undone:
            pause_drop_downs(model, True)
            try:
                pick.listener.target.setString(pick.before)
            finally:
                pause_drop_downs(model, False)
        _tell_dropped_pick(ctx, pick, "the sheet %s was renamed or deleted before the Velantis command before it had "
                                      "ended.%s" % (pick.sheet, " The pick was undone." if undone else ""))
        return False
    cell = sheets.getByName(pick.sheet).getCellRangeByName(pick.cell)
    if pick.waited and not typing_in_another_window(ctx, pick.frame):
        # A note or a drawing's text still typed is entered first: it is then a change of its own,
        # and the workbook is saved with it before the routine.
        enter_cell_input(pick.frame)
    alone = pick.only_change(model)
    if pick.text is not None and cell.getString() != pick.text:
        if pick.model is None or model == pick.model:
            # The cell was changed after the pick (undone, emptied): nothing is left to run.
            ScriptedAnswers().record(dict(pick.describe(), type="pick_dropped", why="changed since"))
            return False
        # Picked in the workbook that the command before has since replaced with its saved result:
        # the pick is made again in the workbook shown now, where the list stands in the cell the
        # program reads (as every command leaves it).
        listener = listener_of(model, pick.sheet, pick.cell)
        entries = listener.entries() if listener is not None else None
        if listener is None or (entries is not None and pick.text not in entries):
            _tell_dropped_pick(ctx, pick, "the workbook that the Velantis command before it saved has no such "
                                          "entry in the drop-down list there. Pick it again.")
            return False
        alone = not model.isModified()
        pick.before = cell.getString()
        pause_drop_downs(model, True)
        try:
            cell.setString(pick.text)
        finally:
            pause_drop_downs(model, False)
    return start_command(ctx, pick.frame, ["macro", pick.routine], ask_before_saving=False, pick=pick,
                         pick_text=pick.text if alone or pick.off_list else None,
                         title="the drop-down's routine %s" % pick.routine)
