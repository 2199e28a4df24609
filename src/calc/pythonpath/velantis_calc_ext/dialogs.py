"""The questions of a command asked as dialogs over the Calc window, and the status bar's texts."""

import os

import uno
from com.sun.star.beans import PropertyValue

from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.program import IMPORT_PARTS
from velantis_calc_ext.transcript import ScriptedAnswers, extension_error


# Message box kinds and buttons of the toolkit (com.sun.star.awt.MessageBoxButtons/Results).
BUTTONS = {"ok": 1, "ok_cancel": 2, "yes_no": 3, "yes_no_cancel": 4, "retry_cancel": 5,
           "abort_retry_ignore": 6}
DEFAULT_FLAG = {"OK": 0x10000, "Cancel": 0x20000, "Retry": 0x30000, "Yes": 0x40000, "No": 0x50000,
                "Ignore": 0x60000}
RESULTS = {0: "Cancel", 1: "OK", 2: "Yes", 3: "No", 4: "Retry", 5: "Ignore"}
BOX_TYPE = {"critical": "ERRORBOX", "question": "QUERYBOX", "exclamation": "WARNINGBOX",
            "information": "INFOBOX", "none": "MESSAGEBOX"}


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


# The titles of the extension's own dialogs and message boxes while they are shown: a dialog of
# the office open when a command starts is one of Calc's own when its title is none of these.
showing_titles = []


def _shown_while(title, run):
    """Runs `run` (which shows a dialog titled `title` until it is answered) with the title among
    showing_titles."""
    showing_titles.append(title)
    try:
        return run()
    finally:
        showing_titles.remove(title)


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
        self.hold = None  # the WorkbookHold of the command's workbook
        self.refusal_note = None  # added to the program's own messages (a refusal that will be undone)
        self.indicator = None
        try:
            self.indicator = frame.createStatusIndicator()
            self.indicator.start("Velantis", 0)
        except Exception:  # a frame without a status bar (headless): texts are not shown
            self.indicator = None

    def parent(self):
        """The window the dialogs stand over (None: no window of the office is open)."""
        return self.frame.getContainerWindow() if self.frame is not None else None

    def message(self, q):
        if "id" not in q:  # asked by the extension itself, not by the command
            self.script.record(dict(q, origin="extension"))
        elif self.refusal_note and q.get("buttons") in (None, "ok"):
            q = dict(q, text=normalised_lines(q.get("text", "")) + self.refusal_note)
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
        result = _shown_while(q.get("title", "Velantis"), box.execute)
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
        ok = _shown_while(dialog.getModel().Title, dialog.execute) == 1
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
        ok = _shown_while(dialog.getModel().Title, dialog.execute) == 1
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

    def hold_title(self):
        return self.hold.title if self.hold is not None else "the command"

    def status(self, text):
        if self.hold is not None:
            text += self.hold.note()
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
        _shown_while(dialog.getModel().Title, dialog.execute)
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


def front_frame(ctx):
    """The office's window in front (the desktop's current one; else any window it shows, so that
    a box stands over a window of the office rather than behind it), None without any."""
    def shown(frame):
        try:
            return frame is not None and frame.getController() is not None
        except Exception:  # closed and disposed
            return False
    try:
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        frames = desktop.getFrames()
        candidates = [desktop.getCurrentFrame()] + [frames.getByIndex(i) for i in range(frames.getCount() - 1, -1, -1)]
        return next((frame for frame in candidates if shown(frame)), None)
    except Exception:
        return None


def tell_extension_error(ctx, frame, details, what):
    """Tells the user in one sentence that the extension met an error of its own (`what` it did
    then), over `frame` or the office's window in front; the details go to the log."""
    text = extension_error(details, what)
    try:
        if frame is None:
            frame = front_frame(ctx)
        if frame is None:
            return
        told = CalcDialogs(ctx, frame, ScriptedAnswers())
        told.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok", "text": text})
        told.close()
    except Exception:
        pass
