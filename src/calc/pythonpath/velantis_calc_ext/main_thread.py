"""Calc's windows live on its main thread: work handed there from the thread of a command's
conversation."""

import threading
import traceback

import unohelper
from com.sun.star.awt import XCallback


class _MainThreadCall(unohelper.Base, XCallback):
    def __init__(self, work):
        self.work = work
        self.done = threading.Event()
        self.result = None
        self.error = None

    def notify(self, data):
        try:
            self.result = self.work()
        except Exception:
            self.error = traceback.format_exc()
        finally:
            self.done.set()


class MainThread:
    """Hands work from the command's thread to Calc's main thread, where windows and dialogs live
    (toolkit calls from other threads are not safe). On any other thread the work runs at once."""

    def __init__(self, ctx):
        self.callback = ctx.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", ctx)
        self.worker = None  # the thread of the command's conversation

    def _handing_over(self):
        return self.callback is not None and threading.get_ident() == self.worker

    def run(self, work):
        """Runs `work` on the main thread, waits for it and returns its result."""
        if not self._handing_over():
            return work()
        call = _MainThreadCall(work)
        self.callback.addCallback(call, None)
        call.done.wait()
        if call.error:
            raise RuntimeError(call.error)
        return call.result

    def post(self, work):
        """Runs `work` on the main thread without waiting for it."""
        if not self._handing_over():
            work()
            return
        self.callback.addCallback(_MainThreadCall(work), None)

    def later(self, work):
        """Runs `work` on the main thread once the current call has returned (from any thread)."""
        if self.callback is None:
            work()
            return
        self.callback.addCallback(_MainThreadCall(work), None)
