"""A private LibreOffice listening on a UNO pipe, with the Velantis extension installed in a
throw-away profile: what the Calc extension's tests and the Calc pick benchmark both drive.

Needs Debian's python3-uno."""

import json
import os
import subprocess
import time

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.task import XInteractionHandler
from com.sun.star.ucb import XCommandEnvironment, XProgressHandler


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


class ApproveAll(unohelper.Base, XInteractionHandler):
    """Answers the extension manager's questions as `unopkg add` does: approve."""

    def handle(self, request):
        approve = uno.getTypeByName("com.sun.star.task.XInteractionApprove")
        for continuation in request.getContinuations():
            if continuation.queryInterface(approve):
                continuation.select()
                return


class QuietProgress(unohelper.Base, XProgressHandler):
    def push(self, status):
        pass

    def update(self, status):
        pass

    def pop(self):
        pass


class InstallEnvironment(unohelper.Base, XCommandEnvironment):
    def getInteractionHandler(self):
        return ApproveAll()

    def getProgressHandler(self):
        return QuietProgress()


class OfficeProcess:
    """soffice started with `options` and the profile in `folder`, listening on its own pipe.

    The extension goes into the throw-away profile through the running office's extension
    manager (unopkg refuses a user installation when run as root); the office then starts again
    so that the menu and the protocol handler are read at start."""

    def __init__(self, folder, env, extension, options, soffice="soffice", pipe_stem="velantis_calc"):
        self.folder = folder
        self.env = env
        self.soffice = soffice
        self.options = list(options)
        self.profile = uno.systemPathToFileUrl(os.path.join(folder, "profile"))
        self.pipe = "%s_%d" % (pipe_stem, os.getpid())
        self.start()
        manager = self.ctx.getByName("/singletons/com.sun.star.deployment.ExtensionManager")
        manager.addExtension(uno.systemPathToFileUrl(extension), (), "user", None, InstallEnvironment())
        self.close()
        self.start()

    def start(self):
        """Starts the office. With a new profile, an office with its window ends once at its first
        start (status 81): it is started again."""
        for _ in range(3):
            try:
                return self._start_once()
            except RuntimeError:
                self.log.close()
                if self.process.poll() != 81:
                    raise
        raise RuntimeError("soffice did not start; see %s" % self.log.name)

    def _start_once(self):
        self.log = open(os.path.join(self.folder, "soffice.log"), "ab")
        self.process = subprocess.Popen(
            [self.soffice, "-env:UserInstallation=" + self.profile] + self.options +
            ["--accept=pipe,name=%s;urp;" % self.pipe],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 120
        while True:
            try:
                self.ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except NoConnectException:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("soffice did not start; see %s" % self.log.name)
                time.sleep(0.3)
        self.smgr = self.ctx.ServiceManager
        self.desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


def script_answers(answers_path, transcript_path, answers):
    """The extension's scripted answers for the next action, and a fresh transcript for it."""
    with open(answers_path, "w", encoding="utf-8") as f:
        json.dump(answers, f)
    if os.path.exists(transcript_path):
        os.remove(transcript_path)


def read_transcript(path):
    """The events the extension wrote into its transcript (one JSON object a line)."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]
