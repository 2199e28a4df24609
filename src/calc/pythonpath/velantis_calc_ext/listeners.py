"""The listeners of a Velantis workbook: the cells that show the drop-downs' lists (a pick there
is handed to whoever watches the workbook, the runner) and the document's changes and undo steps
that tell a pick from other edits. The cells listened to follow the workbook's sheets as they are
renamed, inserted and deleted. This module knows nothing of the runner: a pick goes to the
`take_pick` function that watch_drop_downs was given."""

import traceback

import uno
import unohelper
from com.sun.star.document import XUndoManagerListener
from com.sun.star.lang import XEventListener
from com.sun.star.util import XModifyListener

from velantis_calc_ext.dialogs import CalcDialogs, front_frame, tell_extension_error
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.pick_rule import (DROP_DOWN_ROUTINES, LIST_ENTRY_COLUMNS, PRODUCT_SHEET, absolute_name,
                                         cell_of, list_entries, moved_list_message, pick_verdict)
from velantis_calc_ext.picks import Pick, undo_pick, workbook_name
from velantis_calc_ext.transcript import ScriptedAnswers

LIST = uno.Enum("com.sun.star.sheet.ValidationType", "LIST")


class DropDownListener(unohelper.Base, XModifyListener):
    """The cell that shows a drop-down's list: a pick there runs the drop-down's routine on the
    saved workbook (`velantis macro ROUTINE BOOK`), which then comes back into the window.

    The cell tells of every change that touches it (a recalculation, a row inserted above it, an
    undo): only a change of its text to another entry of its list, made in the cell the program
    reads, is a pick (see pick_verdict). Some changes leave the cell deaf or tell it nothing (a
    sheet inserted before its own, its sheet renamed): every change of the document also has the
    cell looked at once the change is over (see catch_up), so no pick goes unheard. The listener
    keeps the text the cell showed, and the list it carried when the workbook was loaded (a cell
    pasted over it brings its own list; the entries stay the program's)."""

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
        self.paused = False
        try:
            validation = target.Validation
            if validation.Type == LIST:
                self.formula = (validation.getFormula1(), target.getSpreadsheet().getName())
        except Exception:
            pass
        self.at, self.shown = self.read()

    def read(self):
        """(where the cell stands now, the text it shows); (None, None) when it is gone."""
        try:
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

    def catch_up(self):
        """On the main thread once a change of the document is over: a change of the cell that
        it did not tell (its sheet renamed, or the cell deaf since a sheet was inserted before
        its own) is taken as if it had."""
        if self.paused:
            return
        if self.read() != (self.at, self.shown):
            self.modified(None)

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
        # The cell emptied (cut, deleted) and then given back the entry the saved workbook holds (a
        # paste back): the file is as the routine left it, so nothing is run, nor saved.
        put_back = before == "" and bool(text) and at == self.place and \
            self.changes.shown_when_clean.get((self.sheet, self.cell)) == text
        MainThread(self.ctx).later(lambda: self._take(at, was_at, before, text, entries, undo_mark, alone, typed,
                                                      put_back))

    def _take(self, at, was_at, before, text, entries, undo_mark, alone, typed, put_back=False):
        try:
            verdict = pick_verdict(at, self.place, before, text, entries, self.changes.undone_since(undo_mark), typed,
                                   was_at)
            if verdict == "pick" and put_back:
                verdict = None
            if verdict is None:
                ScriptedAnswers().record({"type": "no_pick", "cell": "%s!%s" % (self.sheet, self.cell), "at": at,
                                          "text": text})
                return
            try:
                controller = self.model.getCurrentController()
            except Exception:  # closed and disposed
                controller = None
            if controller is None:
                # The window was closed between the pick and now: the pick runs nothing.
                self._tell_closed(text)
                return
            frame = controller.getFrame()
            if verdict == "moved":
                # Refused: the pick is undone, so the cell shows the entry the workbook holds, and
                # picking it again once the list is back is a pick.
                script = ScriptedAnswers()
                undone = undo_pick(self.model, self.target, text)
                script.record({"type": "pick_in_moved_list", "cell": "%s!%s" % (self.sheet, self.cell), "at": at,
                               "text": text, "undone": undone})
                told = CalcDialogs(self.ctx, frame, script)
                told.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                              "text": moved_list_message(self.place, at, workbook_name(self.model),
                                                         self._name_taken(at)) +
                              ("\n\nThe pick was undone: the list shows its entry as before." if undone else "")})
                told.close()
                return
            pick = Pick(frame, self.sheet, self.cell, text, self.routine, self.changes, alone, self, before)
            # An entry the list does not hold is handed to the program as picked, without saving
            # the workbook first: the program says which entries the list takes, and saves nothing.
            pick.off_list = verdict == "off_list"
            self.changes.take_pick(self.ctx, pick)
        except Exception:
            tell_extension_error(self.ctx, None, traceback.format_exc(),
                                 "the pick of \"%s\" in %s!%s did not run" % (text, self.sheet, self.cell))

    def _name_taken(self, at):
        """True when the list stands on another sheet than the one of its name, and a sheet of that
        name is there."""
        try:
            return cell_of(at)[0] != self.sheet and self.model.getSheets().hasByName(self.sheet)
        except Exception:
            return False

    def _tell_closed(self, text):
        script = ScriptedAnswers()
        script.record({"type": "pick_dropped", "sheet": self.sheet, "cell": self.cell, "text": text,
                       "why": "window closed"})
        told = CalcDialogs(self.ctx, front_frame(self.ctx), script)
        told.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                      "text": "The pick of \"%s\" in %s!%s ran nothing: the workbook's window was closed before "
                              "the drop-down's routine started. Where the workbook was saved as it closed, it holds "
                              "the entry without its routine's result: open it again, pick another entry, then this "
                              "one." % (text, self.sheet, self.cell)})
        told.close()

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
    manager tells of them once the cells have told their changes; `redo_marks`: the marks that
    were redos). After every change it has the cells that show the drop-downs' lists listened to
    as the sheets stand then (see follow_sheets). A pick goes to `take_pick(ctx, pick)`."""

    def __init__(self, ctx, model, take_pick):
        self.ctx = ctx
        self.model = model
        self.take_pick = take_pick
        self.count = 0
        self.undo_mark = 0
        self.redo_marks = set()
        self.listeners = []  # the DropDownListeners of the workbook's cells
        self.sheet_names = None  # the sheets' names when the cells listened to were last looked for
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
        finally:
            MainThread(self.ctx).later(self._after_change)

    def _after_change(self):
        """On the main thread once a change is over: the cells follow the sheets, and each cell
        takes a change it did not tell."""
        if self not in _watched or not _open(self.model):  # the workbook was closed meanwhile
            return
        try:
            self.follow_sheets()
        except Exception:
            tell_extension_error(self.ctx, None, traceback.format_exc(),
                                 "may not hear the picks in the drop-downs of %s; open it again"
                                 % workbook_name(self.model))
        for listener in list(self.listeners):
            listener.catch_up()

    def follow_sheets(self):
        """Listens to the cell that shows each drop-down's list as the workbook's sheets stand now,
        found by what it is, not by the names of the sheets: the program's list (its entries
        standing in the program's column beside it) at the drop-down's own cell, or where rows or
        columns inserted or deleted moved it, on any sheet whatever its name. A pick in the list on
        the sheet of the drop-down's name, in the cell the program reads, runs; anywhere else it is
        told why it runs nothing, and runs once the sheet has its name again (or the list its
        cell). Without the program's list anywhere, the cell on the sheet of the drop-down's name
        is listened to as it is (a cell pasted over took the list away). Looked for again only when
        the sheets' names changed (a sheet renamed, inserted or deleted); a cell already listened
        to keeps its listener, and a listener whose cell is gone is dropped."""
        sheets = self.model.getSheets()
        names = tuple(sheets.getElementNames())
        if names == self.sheet_names:
            return
        self.sheet_names = names
        gone = [l for l in self.listeners if l.read()[0] is None]
        for listener in gone:
            self.listeners.remove(listener)
        for sheet_name, cell, routine in DROP_DOWN_ROUTINES:
            targets = program_lists(sheets, names, cell)
            if not targets and sheet_name in names:
                targets = [sheets.getByName(sheet_name).getCellRangeByName(cell)]
            for target in targets:
                at = target.AbsoluteName
                if any(l.routine == routine and l.read()[0] == at for l in self.listeners):
                    continue
                listener = DropDownListener(self.ctx, self.model, sheet_name, cell, routine, self, target)
                target.addModifyListener(listener)
                self.listeners.append(listener)
                ScriptedAnswers().record({"type": "listening", "workbook": self.model.getLocation(),
                                          "cell": "%s!%s" % (sheet_name, cell), "at": at})

    def undone_since(self, mark):
        """True when a step was undone since the undo mark `mark` (a redo only is no undo)."""
        return any(m not in self.redo_marks for m in range(mark + 1, self.undo_mark + 1))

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
        # A redo that brings back a pick is taken as the pick: a refused pick redone is refused
        # and undone again.
        self.redo_marks.add(self.undo_mark + 1)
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
        _watched[:] = [c for c in _watched if c.model != self.model]
        _not_velantis[:] = [k for k in _not_velantis if k[0] != self.model]


# The DocumentChanges of every workbook whose drop-downs are listened to.
_watched = []


def is_velantis_workbook(model):
    """True for a workbook of the program: it has the Velantis sheet, or (that sheet renamed) the
    list of one of the program's drop-downs on any of its sheets."""
    try:
        if not model.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
            return False
        sheets = model.getSheets()
        if sheets.hasByName(PRODUCT_SHEET):
            return True
        names = sheets.getElementNames()
        return any(program_lists(sheets, names, cell) for _, cell, _ in DROP_DOWN_ROUTINES)
    except Exception:
        return False


# The workbooks found to be none of the program's, with their sheets' names then: the menu asks
# for its items whenever a window shows a workbook, and such a workbook is looked at again only once
# its sheets changed.
_not_velantis = []


def _sheet_names(model):
    try:
        return tuple(model.getSheets().getElementNames())
    except Exception:
        return None


def _known_not_velantis(model):
    for known in list(_not_velantis):
        if known[0] == model:
            if known[1] is not None and known[1] == _sheet_names(model):
                return True
            _not_velantis.remove(known)
    return False


def _open(model):
    try:
        return model.getSheets() is not None
    except Exception:  # closed and disposed
        return False


def _is_list(cell):
    try:
        return cell.Validation.Type == LIST
    except Exception:
        return False


def watch_drop_downs(ctx, model, take_pick):
    """Listens to the cells that show the drop-downs of a Velantis workbook (once per loaded
    document; a reload loads a new one); a pick there goes to `take_pick(ctx, pick)`."""
    if model is None or _changes_of(model) is not None or _known_not_velantis(model):
        return
    if not is_velantis_workbook(model):
        _not_velantis.append((model, _sheet_names(model)))
        try:
            model.addEventListener(_ForgetClosedWorkbook(model))
        except Exception:
            pass
        return
    changes = DocumentChanges(ctx, model, take_pick)
    _watched.append(changes)
    changes.follow_sheets()
    model.addModifyListener(changes)
    try:
        model.getUndoManager().addUndoManagerListener(changes)
    except Exception:  # a document without an undo manager: no step is undone there
        pass
    try:
        model.addEventListener(_ForgetClosedWorkbook(model))
    except Exception:
        pass


def _column_name(index):
    name = ""
    while True:
        name = chr(ord("A") + index % 26) + name
        index = index // 26 - 1
        if index < 0:
            return name


def _is_program_list(sheet, target, cell):
    """True when `target` on `sheet` holds the list of the program's drop-down at `cell` (moved or
    not): a list whose entries the program wrote into its column beside the drop-down (the curve
    names three columns left of the curve list, the directions in column A beside the direction
    selector), moved with the cell by the same rows and columns."""
    if not _is_list(target):
        return False
    offset = LIST_ENTRY_COLUMNS.get(cell)
    if offset is None:
        return False
    address = target.getCellAddress()
    column = address.Column + offset
    if column < 0:
        return False
    entries = _entries_of(sheet, target)
    texts = [e for e in (entries or []) if e]
    if not texts:
        return False
    try:
        last = min(sheet.getRows().getCount(), address.Row + 2000)
        found = sheet.getCellRangeByName("%s1:%s%d" % (_column_name(column), _column_name(column), last))
        column_texts = {row[0] for row in found.getDataArray() if isinstance(row[0], str)}
    except Exception:
        return False
    return all(t in column_texts for t in texts)


def _entries_of(sheet, target):
    """The entries of the list on `target`: spelled out, or the texts of the cells it names (on its
    own sheet; a list from another sheet is no list of the program's)."""
    try:
        formula = target.Validation.getFormula1()
        spelled = list_entries(formula)
        if spelled is not None:
            return spelled
        name, cells = cell_of(formula.split(":")[0])
        if name and name != sheet.getName():
            return None
        last = cell_of(formula.split(":")[-1])[1] if ":" in formula else cells
        found = sheet.getCellRangeByName("%s:%s" % (cells, last))
        return [t for row in found.getDataArray() for t in row if isinstance(t, str)]
    except Exception:
        return None


def program_lists(sheets, names, cell):
    """The cells of every sheet (of `names`) that hold the list of the program's drop-down at
    `cell`: at that cell, or where rows or columns inserted or deleted before it moved it."""
    found = []
    for name in names:
        try:
            sheet = sheets.getByName(name)
            target = list_cell(sheet, cell)
            if _is_program_list(sheet, target, cell):
                found.append(target)
        except Exception:
            continue
    return found


def list_cell(sheet, cell):
    """The cell that shows a drop-down's list on `sheet`: the one at `cell` where the program reads
    it; in a workbook saved with the list moved by rows or columns inserted or deleted, the list
    cell nearest to it in its column or row that holds the program's list (a pick there is then
    heard, and told that the program does not read it there)."""
    target = sheet.getCellRangeByName(cell)
    list_type = LIST
    try:
        if target.Validation.Type == list_type:
            return target
        address = target.getCellAddress()
        found = []
        # Rows inserted or deleted before it move it along its column, columns along its row.
        for line in (sheet.getColumns().getByIndex(address.Column), sheet.getRows().getByIndex(address.Row)):
            for ranges in line.getUniqueCellFormatRanges():
                if ranges.Validation.Type != list_type:
                    continue
                for block in ranges.getRangeAddresses():
                    column = min(max(address.Column, block.StartColumn), block.EndColumn)
                    row = min(max(address.Row, block.StartRow), block.EndRow)
                    if _is_program_list(sheet, sheet.getCellByPosition(column, row), cell):
                        found.append((abs(column - address.Column) + abs(row - address.Row), column, row))
        if found:
            _, column, row = min(found)
            return sheet.getCellByPosition(column, row)
    except Exception:
        pass
    return target


def _changes_of(model):
    for changes in _watched:
        if changes.model == model:
            return changes
    return None


def listener_of(model, sheet, cell):
    """The DropDownListener of a workbook's drop-down cell where the program reads it, None when it
    is not listened to."""
    changes = _changes_of(model)
    for listener in (changes.listeners if changes is not None else []):
        if (listener.sheet, listener.cell) == (sheet, cell) and listener.read()[0] == listener.place:
            return listener
    return None


def change_count(model):
    """How many changes of a workbook were told so far (None when it is not listened to)."""
    changes = _changes_of(model)
    return changes.count if changes is not None else None


def pause_drop_downs(model, paused):
    """Takes the drop-downs' listeners off their cells (paused True) or puts them back: saving the
    workbook must not call back into the extension while it waits for the save, nor may a pick
    that the extension makes again. Put back, each takes the text its cell shows then."""
    changes = _changes_of(model)
    for listener in (changes.listeners if changes is not None else []):
        listener.paused = paused
        if paused:
            listener.target.removeModifyListener(listener)
        else:
            listener.reset()
            listener.target.addModifyListener(listener)
