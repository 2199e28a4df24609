"""The velantis program the extension runs, and its menu as the program tells it."""

import json
import os
import shutil
import subprocess
import time

import uno


EXTENSION_ID = "org.velantis.calc"
# Commands that work on the open workbook (the others take no workbook).
WORKBOOK_COMMANDS = {"run", "run-english", "correlate", "super-correlate", "clear", "import", "options",
                     "macro"}
# The parts Import can take, with the program's defaults.
IMPORT_PARTS = (("input", "Input sheet (data files, constants, sectors, options)", True),
                ("belvanne", "Belvanne sheet (correlation inputs)", True),
                ("powercurve", "PowerCurve sheet (power curves)", False))
STOPPED_BY_USER = "The command was stopped at your request."


def _extension_folder(ctx):
    # This file stands in pythonpath/velantis_calc_ext/ of the extension's folder.
    here = globals().get("__file__")
    if here:
        return os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(here))))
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
