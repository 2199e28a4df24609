"""While a command runs on a workbook, from the save before it to the end of the reload after it,
the workbook is the program's: its window takes no input (typing, pasting, undo, a pick, the
menus, its close box), its status bar says why, and a close of the workbook or of the office is
refused with a word. The command's own questions are windows of their own and take answers;
other workbooks' windows stay usable. A cell still being typed in when a command is chosen is
entered before the save; where Calc keeps it being typed (a formula), the command is refused with
a word."""

import unohelper
from com.sun.star.accessibility.AccessibleRole import (ALERT, DIALOG, DOCUMENT_SPREADSHEET, FILE_CHOOSER, MENU_BAR,
                                                      PARAGRAPH, TEXT_FRAME)
from com.sun.star.accessibility.AccessibleStateType import EDITABLE
from com.sun.star.frame import TerminationVetoException, XTerminateListener
from com.sun.star.util import CloseVetoException, XCloseListener

from velantis_calc_ext.dialogs import CalcDialogs, showing_titles
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.pick_rule import cell_of
from velantis_calc_ext.picks import workbook_name
from velantis_calc_ext.workbook_window import model_of
from velantis_calc_ext.transcript import ScriptedAnswers


def cell_input_text(frame):
    """The text of a cell of `frame`'s view still being typed in, or None when no cell is being
    typed in; an error where the view cannot be read. While a cell is typed in, Calc's view carries
    the cell's edit among its accessible children (an editable text frame named after the cell,
    beside the sheet's table), also while a menu has the focus."""
    def children(context):
        count = context.getAccessibleChildCount()
        # The sheet's cells (hundreds of children) are no edits: they are not searched.
        return [] if count > 200 else [context.getAccessibleChild(i).getAccessibleContext() for i in range(count)]

    def edit_of(context, depth):
        if context is None or depth > 12 or context.getAccessibleRole() == MENU_BAR:
            return None
        if context.getAccessibleRole() == DOCUMENT_SPREADSHEET:
            for child in children(context):
                if (child is not None and child.getAccessibleRole() == TEXT_FRAME and
                        child.getAccessibleStateSet().contains(EDITABLE)):
                    return "\n".join(p.getText() for p in children(child)
                                     if p is not None and p.getAccessibleRole() == PARAGRAPH)
            return None
        for child in children(context):
            found = edit_of(child, depth + 1)
            if found is not None:
                return found
        return None
    return edit_of(frame.getContainerWindow().getAccessibleContext(), 0)


def _selected_cell_name(frame):
    """Sheet!Cell of the cell the view's cursor is on, or None."""
    try:
        controller = frame.getController()
        address = controller.getSelection().getRangeAddress()
        return "%s!%s" % cell_of(controller.getActiveSheet().getCellByPosition(address.StartColumn,
                                                                               address.StartRow).AbsoluteName)
    except Exception:
        return None


def _drawing_selected(selection):
    """True when the selection is a drawing or a comment (whose text may be being typed in)."""
    try:
        return selection is not None and (selection.supportsService("com.sun.star.drawing.ShapeCollection") or
                                          selection.supportsService("com.sun.star.drawing.Shape"))
    except Exception:
        return False


def enter_cell_input(frame):
    """Enters the text of a cell still being typed in, as a click on another cell would, and keeps
    the selection as it was. Without it the save before a command would leave that text out, and
    the reload after it would drop it. Calc does not end the typing of a formula that way (in a
    formula the click is a reference): see still_typed_message. The text of a comment or of a
    drawing being typed in is entered by a click on a cell as well: the first cell in sight is
    selected (the view does not move)."""
    try:
        controller = frame.getController()
        selection = controller.getSelection()
        if _drawing_selected(selection):
            controller.select(controller.getActiveSheet().getCellByPosition(controller.getFirstVisibleColumn(),
                                                                            controller.getFirstVisibleRow()))
            return
        if not (selection.supportsService("com.sun.star.sheet.SheetCellRange") or
                selection.supportsService("com.sun.star.sheet.SheetCellRanges")):
            return
        sheet = controller.getActiveSheet()
        address = selection.getRangeAddress() if hasattr(selection, "getRangeAddress") else None
        other = (1, 0) if address is not None and (address.StartColumn, address.StartRow) == (0, 0) else (0, 0)
        controller.select(sheet.getCellByPosition(*other))
        controller.select(selection)
    except Exception:
        pass


def typing_in_another_window(ctx, frame):
    """True when a cell of another window of the office is being typed in. While a formula is typed
    there, Calc takes a cell selected in any window as a reference into it: the window of a command
    that has ended then selects nothing, nor takes the keyboard from the typing."""
    try:
        frames = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx).getFrames()
        others = [frames.getByIndex(i) for i in range(frames.getCount())]
    except Exception:
        return False
    for other in others:
        if other == frame or not _shown_on_screen(other):
            continue
        try:
            if cell_input_text(other) is not None:
                return True
        except Exception:
            continue
    return False


def _shown_on_screen(frame):
    """False for a window no one can type in (hidden, or an office without windows)."""
    try:
        return bool(frame.getContainerWindow().isVisible())
    except Exception:
        return True


def still_typed_message(frame, again="choose the command again"):
    """After enter_cell_input: None when nothing in `frame`'s view is being typed in any more, or
    else the sentence that refuses the command (`again`: what the user does once the typing is
    finished). The program cannot press Enter for the user, who may be halfway through a
    formula, so the typing stays as it is. Where what is typed cannot be read, the command is
    refused as well: going on would save the workbook without the typing, and the reload after
    the command would drop it."""
    if not _shown_on_screen(frame):
        return None
    try:
        if _drawing_selected(frame.getController().getSelection()):
            return ("A comment or a drawing's text in %s is still being typed in. Finish it by clicking a cell, "
                    "then %s." % (workbook_name(model_of(frame)), again))
        typed = cell_input_text(frame)
    except Exception:
        return ("Velantis cannot tell whether something is still being typed in %s, so it did not start. If a "
                "cell, a comment or a drawing's text is being typed in, finish it with Enter (or click another "
                "cell), then %s." % (workbook_name(model_of(frame)), again))
    if typed is None:
        return None
    if len(typed) > 60:
        typed = typed[:57] + "..."
    cell = _selected_cell_name(frame)
    return ("%s of %s is still being typed in (%s). Finish it with Enter, or leave it with Esc, then %s."
            % ("Cell " + cell if cell else "A cell", workbook_name(model_of(frame)), typed, again))


def open_office_dialog(ctx):
    """The title of a dialog of the office's own that stands open (Format Cells, the Function
    Wizard, Find & Replace, Tools > Options...), None when none does. Saving, running or reloading
    a workbook under such a dialog loses what it holds, keeps the window from taking input
    afterwards, or ends the office when the dialog is closed over the workbook reloaded beneath it.
    The extension's own dialogs are not counted."""
    try:
        toolkit = ctx.ServiceManager.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx)
        count = toolkit.getTopWindowCount()
    except Exception:
        return None
    for i in range(count):
        try:
            window = toolkit.getTopWindow(i)
            context = window.getAccessibleContext()
            if context.getAccessibleRole() not in (DIALOG, ALERT, FILE_CHOOSER):
                continue
            if not window.isVisible():
                continue
            title = context.getAccessibleName() or ""
            if title in showing_titles:
                continue
            return title or "a dialog"
        except Exception:
            continue
    return None


def open_dialog_message(title, book, again):
    """The sentence that refuses a command while a dialog of the office is open (`again`: what the
    user does once it is closed)."""
    return ("The dialog \"%s\" is open in LibreOffice. Velantis does not save, run or reload %s while a dialog "
            "of Calc stands open: finish the dialog with OK or Cancel (or close it), then %s."
            % (title, book, again))


def running_message(title, book):
    return ("Velantis is running %s on %s. Wait until it has ended (the status bar of its window says so), "
            "then close." % (title, book))


class _CloseGuard(unohelper.Base, XCloseListener, XTerminateListener):
    def __init__(self, hold):
        self.hold = hold

    def queryClosing(self, event, gets_ownership):
        if self.hold.active:
            self.hold.refused_close()
            raise CloseVetoException(self.hold.close_refusal(), self)

    def notifyClosing(self, event):
        pass

    def queryTermination(self, event):
        if self.hold.active:
            self.hold.refused_close()
            raise TerminationVetoException(self.hold.close_refusal(), self)

    def notifyTermination(self, event):
        pass

    def disposing(self, source):
        pass


class WorkbookHold:
    """Holds the workbook of `frame` for the command `title` (see the module's text). A pick that
    waits for another workbook's command holds its own workbook the same way from then on
    (`waiting`: the sentence that says what it waits for), so that nothing is typed, opened or
    closed there that the pick's start would lose; the pick's command then takes the hold over
    (see start)."""

    def __init__(self, ctx, frame, title, waiting=None):
        self.ctx, self.frame, self.title, self.waiting = ctx, frame, title, waiting
        self.book = workbook_name(model_of(frame))
        self.active = True
        self.guard = _CloseGuard(self)
        self.model = None
        self.desktop = None
        self.told = False
        self.window = None
        try:
            self.window = frame.getContainerWindow()
            self.window.setEnable(False)
        except Exception:
            self.window = None
        self._guard_model(frame.getController().getModel())
        try:
            self.desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
            self.desktop.addTerminateListener(self.guard)
        except Exception:
            self.desktop = None
        ScriptedAnswers().record({"type": "workbook_held", "command": title, "waiting": waiting is not None})

    def start(self, title):
        """The waiting pick's command starts: the hold is its own from now on."""
        self.title, self.waiting = title, None

    def close_refusal(self):
        if self.waiting is not None:
            return "%s Wait until it has run (the status bar of its window says so), then close." % self.waiting
        return running_message(self.title, self.book)

    def note(self):
        """What the status bar adds to the command's texts while the window takes no input."""
        return "    (Velantis is running %s: this window takes no input until it has ended)" % self.title

    def _guard_model(self, model):
        self.model = model
        try:
            model.addCloseListener(self.guard)
        except Exception:
            self.model = None

    def _unguard_model(self):
        if self.model is not None:
            try:
                self.model.removeCloseListener(self.guard)
            except Exception:
                pass
            self.model = None

    def before_reload(self):
        """The reload closes the workbook the window shows: that close is the command's own."""
        self._unguard_model()

    def refused_close(self):
        ScriptedAnswers().record({"type": "close_refused", "command": self.title})
        if self.told:
            return
        self.told = True
        MainThread(self.ctx).later(self._tell_refused)

    def _tell_refused(self):
        try:
            # Over the window the close was asked in (File > Exit may come from another workbook's).
            frame = self.desktop.getCurrentFrame() if self.desktop is not None else None
            told = CalcDialogs(self.ctx, frame or self.frame, ScriptedAnswers())
            told.message({"type": "message", "title": "Velantis", "icon": "information", "buttons": "ok",
                          "text": self.close_refusal()})
            told.close()
        finally:
            self.told = False

    def end(self, focus=True):
        """Gives the workbook back to the user (on the main thread); with `focus` its window takes
        the keyboard."""
        self.active = False
        self._unguard_model()
        if self.desktop is not None:
            try:
                self.desktop.removeTerminateListener(self.guard)
            except Exception:
                pass
        if self.window is not None:
            try:
                self.window.setEnable(True)
                # The view loaded meanwhile came into a window that took no input: its own window
                # is given input too.
                component = self.frame.getComponentWindow()
                component.setEnable(True)
                if focus:
                    component.setFocus()
            except Exception:
                pass
        ScriptedAnswers().record({"type": "workbook_released", "command": self.title})
