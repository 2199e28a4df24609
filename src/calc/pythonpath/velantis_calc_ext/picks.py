"""A pick in a drop-down: run at once, or after the command that runs, or refused and undone."""

import traceback

from velantis_calc_ext import listeners, runner
from velantis_calc_ext.dialogs import CalcDialogs, tell_extension_error
from velantis_calc_ext.transcript import ScriptedAnswers


def undo_pick(model, cell, text):
    """Undoes the step that made a pick that was just refused (the entry `text` in `cell`), so
    that the cell shows what it showed and picking the same entry again is a pick. A step that
    turns out to be another (the cell still shows the pick) is redone. True when the pick was
    undone."""
    try:
        undo = model.getUndoManager()
        if cell.getString() != text or not undo.isUndoPossible():
            return False
        undo.undo()
        if cell.getString() == text:
            undo.redo()
            return False
        return True
    except Exception:
        return False


def undo_refused(model, pick):
    """Undoes a refused pick in the cell the program reads."""
    try:
        cell = model.getSheets().getByName(pick.sheet).getCellRangeByName(pick.cell)
    except Exception:
        return False
    return undo_pick(model, cell, pick.text)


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
running = {"edits": None}

# Picks made while a command ran, in order, each run when the command before it has ended (the
# latest pick in a cell stands for the earlier ones there). Used on Calc's main thread only.
_waiting_picks = []


def take_pick(ctx, pick):
    """On the main thread: runs the pick's routine now, or after the command that is running."""
    script = ScriptedAnswers()
    if runner.command_running.locked():
        _waiting_picks[:] = [p for p in _waiting_picks if not p.same_cell(pick)]
        pick.waited = True
        _waiting_picks.append(pick)
        if running["edits"] is not None and running["edits"].model == pick.model:
            running["edits"].picks += 1
        script.record(dict(pick.describe(), type="pick", waiting=True))
        return
    script.record(dict(pick.describe(), type="pick", waiting=False))
    _start_pick(ctx, pick)


def start_waiting_pick(ctx):
    """On the main thread, after a command: the first waiting pick that can run starts."""
    while _waiting_picks and not runner.command_running.locked():
        pick = _waiting_picks.pop(0)
        try:
            if _start_pick(ctx, pick):
                return
        except Exception:
            tell_extension_error(ctx, None, traceback.format_exc(),
                                 "the pick of \"%s\" in %s!%s did not run" % (pick.text, pick.sheet, pick.cell))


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
    if not runner.window_open(pick.frame):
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
        listener = listeners.listener_of(model, pick.sheet, pick.cell)
        entries = listener.entries() if listener is not None else None
        if listener is None or listener.read()[0] != listener.place or (entries is not None and
                                                                        pick.text not in entries):
            _tell_dropped_pick(ctx, pick, "the workbook that the Velantis command before it saved has no such "
                                          "entry in the drop-down list there. Pick it again.")
            return False
        alone = not model.isModified()
        listeners.pause_drop_downs(model, True)
        try:
            cell.setString(pick.text)
        finally:
            listeners.pause_drop_downs(model, False)
    return runner.start_command(ctx, pick.frame, ["macro", pick.routine], ask_before_saving=False,
                         picked=(pick.sheet, pick.cell), picked_text=pick.text if alone or pick.off_list else None,
                         pick=pick, title="the drop-down's routine %s" % pick.routine)
