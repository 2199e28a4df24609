"""A pick in a drop-down as the extension keeps it, and the undoing of a pick that was refused. The
listeners make picks; the runner runs or refuses them (it imports this module, never the other
way)."""

import uno

from velantis_calc_ext.transcript import ScriptedAnswers


def _file_name(location):
    try:
        location = uno.fileUrlToSystemPath(location)
    except Exception:  # not a file (a remote location): its last part as it is
        pass
    return location.rstrip("/").rsplit("/", 1)[-1]


def workbook_name(model):
    """The file name of a workbook ("site.xlsx"), or its title when it was never saved."""
    try:
        location = model.getLocation()
        return _file_name(location) if location else model.getTitle()
    except Exception:  # closed and disposed
        return "the workbook"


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


class Pick:
    """An entry picked in a drop-down: the window, the cell that shows the list, the text picked
    (`before`: the text it showed until then) and the routine the pick runs. `changes` is the
    workbook's DocumentChanges; `alone` says that the pick was its only unsaved change when it was
    made; `listener` is the DropDownListener of the cell."""

    def __init__(self, frame, sheet, cell, text, routine, changes=None, alone=False, listener=None, before=None):
        self.frame, self.sheet, self.cell, self.text, self.routine = frame, sheet, cell, text, routine
        self.changes, self.alone, self.listener, self.before = changes, alone, listener, before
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

    def where(self):
        """The pick's cell as the user reads it, with its workbook: "Input!AZ20 of site.xlsx"."""
        if self.location:  # (known also once the workbook is closed)
            return "%s!%s of %s" % (self.sheet, self.cell, _file_name(self.location))
        return "%s!%s" % (self.sheet, self.cell)


def _pick_cell(model, pick):
    try:
        return model.getSheets().getByName(pick.sheet).getCellRangeByName(pick.cell)
    except Exception:
        return None


def undo_refused(model, pick, pause=None, by_undo=True):
    """Puts back the entry of before in the cell of a refused pick, so that the cell shows the entry
    the workbook holds and picking it again is a pick: the pick's step is undone where it is the
    last one; where other steps came after it (the pick waited), or where an undo must not be used
    (`by_undo` False: an undo selects the cell it changes, and while a formula is being typed in
    any window Calc takes that selection as a reference into the formula), the text of before is
    put back (with the drop-downs' listeners paused by `pause`, a function of the model and a
    flag). True when the cell shows the entry of before, or never showed the pick."""
    if model is None:
        return False
    cell = _pick_cell(model, pick)
    if cell is None:
        return False
    try:
        if cell.getString() != pick.text:
            return True
    except Exception:
        return False
    undone = by_undo and undo_pick(model, cell, pick.text)
    if not undone and pick.before is not None:
        try:
            if pause is not None:
                pause(model, True)
            try:
                cell.setString(pick.before)
            finally:
                if pause is not None:
                    pause(model, False)
            undone = cell.getString() == pick.before
        except Exception:
            undone = False
    ScriptedAnswers().record(dict(pick.describe(), type="refused_pick_undone", undone=undone))
    return undone


def undone_note(pick, undone):
    """The sentence a refusal of a pick ends with."""
    if undone:
        return "\n\nThe pick was undone: %s!%s shows the entry the workbook holds." % (pick.sheet, pick.cell)
    return ("\n\nThe pick could not be undone: %s!%s shows \"%s\", which the workbook does not use. Pick the "
            "entry the workbook holds, or undo the pick with Edit > Undo." % (pick.sheet, pick.cell, pick.text))
