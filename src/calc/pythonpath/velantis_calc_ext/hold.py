"""While a command runs on a workbook, from the save before it to the end of the reload after it,
the workbook is the program's: its window takes no input (typing, pasting, undo, a pick, the
menus, its close box), its status bar says why, and a close of the workbook or of the office is
refused with a word. The command's own questions are windows of their own and take answers;
other workbooks' windows stay usable."""

import unohelper
from com.sun.star.frame import TerminationVetoException, XTerminateListener
from com.sun.star.util import CloseVetoException, XCloseListener

from velantis_calc_ext.dialogs import CalcDialogs
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.transcript import ScriptedAnswers


def commit_cell_input(frame):
    """Enters the text of a cell still being typed in, as a click on another cell would, and keeps
    the selection as it was. Without it the save before a command would leave that text out, and
    the reload after it would drop it. A formula still being typed is not entered this way: Calc
    takes the click as a reference into it."""
    try:
        controller = frame.getController()
        selection = controller.getSelection()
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


def running_message(title):
    return ("Velantis is running %s on this workbook. Wait until it has ended (the status bar says so), "
            "then close." % title)


class _CloseGuard(unohelper.Base, XCloseListener, XTerminateListener):
    def __init__(self, hold):
        self.hold = hold

    def queryClosing(self, event, gets_ownership):
        if self.hold.active:
            self.hold.refused_close()
            raise CloseVetoException(running_message(self.hold.title), self)

    def notifyClosing(self, event):
        pass

    def queryTermination(self, event):
        if self.hold.active:
            self.hold.refused_close()
            raise TerminationVetoException(running_message(self.hold.title), self)

    def notifyTermination(self, event):
        pass

    def disposing(self, source):
        pass


class WorkbookHold:
    """Holds the workbook of `frame` for the command `title` (see the module's text)."""

    def __init__(self, ctx, frame, title):
        self.ctx, self.frame, self.title = ctx, frame, title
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
        ScriptedAnswers().record({"type": "workbook_held", "command": title})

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
                          "text": running_message(self.title)})
            told.close()
        finally:
            self.told = False

    def end(self):
        """Gives the workbook back to the user (on the main thread)."""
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
                component.setFocus()
            except Exception:
                pass
        ScriptedAnswers().record({"type": "workbook_released", "command": self.title})
