# The Velantis menu inside LibreOffice Calc: a protocol handler for the "vnd.velantis:" commands
# of the menu (see Addons.xcu). Each item stores the open workbook, runs the same `velantis`
# command that the terminal runs, answers its questions with Calc dialogs (the JSON-line
# protocol of `velantis --json-ui`), shows its status texts, and reloads the workbook when the
# command saved it, so the result sheets appear in the same window.

import json
import os
import shutil
import subprocess
import threading
import time
import traceback

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.frame import FeatureStateEvent, XDispatch, XDispatchProvider
from com.sun.star.frame.status import Visibility
from com.sun.star.lang import XInitialization, XServiceInfo

IMPLEMENTATION_NAME = "org.velantis.calc.ProtocolHandler"
SERVICE_NAME = "com.sun.star.frame.ProtocolHandler"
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
WORKBOOK_COMMANDS = {"run", "run-english", "correlate", "super-correlate", "clear", "import", "options"}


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
    """The questions of a command asked as dialogs of the Calc window."""

    def __init__(self, ctx, frame, script):
        self.ctx = ctx
        self.frame = frame
        self.script = script
        self.smgr = ctx.ServiceManager
        self.toolkit = self.smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx)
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
            return (a or {}).get("answer", q.get("default", "OK"))
        buttons = BUTTONS.get(q.get("buttons"), 1) | DEFAULT_FLAG.get(q.get("default"), 0)
        kind = BOX_TYPE.get(q.get("icon"), "MESSAGEBOX")
        if kind == "INFOBOX" and q.get("buttons") != "ok":
            kind = "QUERYBOX"  # an information box of the toolkit has only an OK button
        box_type = uno.Enum("com.sun.star.awt.MessageBoxType", kind)
        box = self.toolkit.createMessageBox(self.parent(), box_type, buttons, q.get("title", "Velantis"),
                                            q.get("text", ""))
        result = box.execute()
        box.dispose()
        if q.get("buttons") == "abort_retry_ignore" and result == 0:
            return "Abort"
        return RESULTS.get(result, q.get("default", "OK"))

    def input(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            if a is None:
                return {"text": q.get("default", "")}
            return {"cancel": True} if a.get("cancel") else {"text": a.get("text", "")}
        dm = self.smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", self.ctx)
        dm.Width, dm.Height, dm.Title = 240, 96, q.get("title", "Velantis")

        def add(kind, name, x, y, w, h, **props):
            m = dm.createInstance("com.sun.star.awt.UnoControl%sModel" % kind)
            m.PositionX, m.PositionY, m.Width, m.Height = x, y, w, h
            for k, v in props.items():
                setattr(m, k, v)
            dm.insertByName(name, m)

        add("FixedText", "prompt", 6, 6, 228, 40, Label=q.get("prompt", ""), MultiLine=True)
        add("Edit", "text", 6, 50, 228, 14, Text=q.get("default", ""))
        add("Button", "ok", 130, 74, 50, 14, Label="OK", DefaultButton=True,
            PushButtonType=uno.Enum("com.sun.star.awt.PushButtonType", "OK"))
        add("Button", "cancel", 184, 74, 50, 14, Label="Cancel",
            PushButtonType=uno.Enum("com.sun.star.awt.PushButtonType", "CANCEL"))
        dialog = self.smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialog", self.ctx)
        dialog.setModel(dm)
        dialog.createPeer(self.toolkit, self.parent())
        ok = dialog.execute() == 1
        text = dialog.getControl("text").getText()
        dialog.dispose()
        return {"text": text} if ok else {"cancel": True}

    def choose_file(self, q):
        if self.script.active:
            a = self.script.next_for(q)
            return {"path": a["path"]} if a and a.get("path") else {"cancel": True}
        template = 1 if q.get("for_saving") else 0  # FILESAVE_SIMPLE / FILEOPEN_SIMPLE
        picker = self.smgr.createInstanceWithArgumentsAndContext("com.sun.star.ui.dialogs.FilePicker",
                                                                 (template,), self.ctx)
        picker.setTitle(q.get("title", "Velantis"))
        for pattern in q.get("filters", []):
            picker.appendFilter(pattern, pattern)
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
            return {"path": a["path"]} if a and a.get("path") else {"cancel": True}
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
            self.indicator.setText(text)

    def open_text(self, path):
        # The data-quality log opens in its own window; the command goes on meanwhile. Calc's
        # office opens it as plain text when its writer is installed, else the desktop's viewer.
        if self.script.active:
            return
        desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)
        try:
            opened = desktop.loadComponentFromURL(
                uno.systemPathToFileUrl(path), "_blank", 0,
                (PropertyValue("FilterName", 0, "Text (encoded)", 0),
                 PropertyValue("FilterOptions", 0, "UTF8,LF,,,", 0), PropertyValue("ReadOnly", 0, True, 0)))
        except Exception:
            opened = None
        if opened is None and shutil.which("xdg-open"):
            subprocess.Popen(["xdg-open", path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

    def close(self):
        if self.indicator is not None:
            self.indicator.end()


def run_velantis(ctx, dialogs, script, arguments):
    """Runs `velantis --json-ui ARGUMENTS`, answering its questions; returns the events that end
    it: exit code, saved workbook, selection, plain output and error text."""
    process = subprocess.Popen([velantis_program(ctx), "--json-ui"] + arguments, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
    reader.start()
    outcome = {"exit": None, "saved": None, "selection": None, "output": [], "messages": 0}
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
            dialogs.status(event.get("text", ""))
        elif kind == "open_text":
            dialogs.open_text(event.get("path", ""))
        elif kind == "saved":
            outcome["saved"] = event.get("path")
        elif kind == "selection":
            outcome["selection"] = (event.get("sheet"), event.get("cell"))
        elif kind == "end":
            outcome["exit"] = event.get("exit")
        if answer is not None:
            answer["id"] = event.get("id")
            process.stdin.write((json.dumps(answer) + "\n").encode("utf-8"))
            process.stdin.flush()
    process.stdin.close()
    code = process.wait()
    reader.join(5)
    if outcome["exit"] is None:
        outcome["exit"] = code
    outcome["errors"] = b"".join(errors).decode("utf-8", "replace").strip()
    return outcome


def _reload(frame):
    """Loads the saved workbook again into the same window (a hidden window stays hidden)."""
    model = frame.getController().getModel()
    location = model.getLocation()
    kept = tuple(a for a in model.getArgs() if a.Name in ("Hidden", "FilterName"))
    model.setModified(False)
    frame.loadComponentFromURL(location, "_self", 0, kept)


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


def run_menu_item(ctx, frame, variable):
    script = ScriptedAnswers()
    dialogs = CalcDialogs(ctx, frame, script)
    try:
        item = menu_item(ctx, variable, fresh=True)
        if item is None:
            dialogs.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                             "text": "The velantis program (%s) does not offer this menu item."
                                     % velantis_program(ctx)})
            return
        command = item["command"]
        arguments = [command]
        if command in WORKBOOK_COMMANDS:
            model = frame.getController().getModel()
            if not model.hasLocation() or not model.getLocation().lower().endswith((".xlsx", ".xlsm")):
                dialogs.message({"type": "message", "title": "Velantis", "icon": "exclamation", "buttons": "ok",
                                 "text": "Save the workbook as an Excel 2007-365 (.xlsx) file first: Velantis "
                                         "works on the saved file."})
                return
            if model.isModified():
                answer = dialogs.message({"type": "message", "title": "Velantis", "icon": "question",
                                          "buttons": "ok_cancel", "default": "OK",
                                          "text": "The workbook has unsaved changes. Velantis works on the "
                                                  "saved file: save it now?"})
                if answer != "OK":
                    return
                model.store()
            arguments.append(uno.fileUrlToSystemPath(model.getLocation()))
        outcome = run_velantis(ctx, dialogs, script, arguments)
        script.record({"type": "outcome", "exit": outcome["exit"], "saved": outcome["saved"],
                       "selection": outcome["selection"]})
        if outcome["saved"]:
            # The command saved the workbook: show its new sheets, charts and pictures.
            _reload(frame)
        if outcome["selection"] and command in WORKBOOK_COMMANDS:
            _select(frame, outcome["selection"])
        if outcome["exit"] not in (0, None) and outcome["messages"] == 0:
            text = outcome["errors"] or "\n".join(outcome["output"]) or \
                "The command stopped (exit code %s)." % outcome["exit"]
            dialogs.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                             "text": text})
        elif command == "options" and outcome["output"]:
            dialogs.message({"type": "message", "title": "Advanced Options", "icon": "information",
                             "buttons": "ok", "text": "\n".join(outcome["output"])})
        if command == "language":
            current_menu(ctx, fresh=True)
            Dispatcher.refresh_all(ctx)
    finally:
        dialogs.close()


class Dispatcher(unohelper.Base, XDispatch):
    """One menu item's command; its status (caption and visibility) follows the settings."""

    _listeners = []  # (listener, url) of every menu item shown

    def __init__(self, ctx, frame):
        self.ctx = ctx
        self.frame = frame

    def dispatch(self, url, arguments):
        try:
            run_menu_item(self.ctx, self.frame, url.Path)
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
