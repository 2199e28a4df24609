#!/usr/bin/python3
"""The Velantis menu in LibreOffice Calc, end to end and headless: installs the extension into a
throw-away LibreOffice profile, opens the sample workbook in Calc through UNO, picks Velantis > Run
with scripted answers, and checks the reloaded document; a run that stops on a bad time step must
show its message and select the cell; a cancelled question says the user stopped the command; a
pick in a drop-down runs its routine. Commands run beside Calc: the menu pick returns at once and
the test waits for the command's outcome.

Usage: calc_extension_test.py VELANTIS_PROGRAM EXTENSION.oxt
Needs Debian's python3-uno, libreoffice-calc(-nogui) and libreoffice-script-provider-python.
"""

import contextlib
import fcntl
import json
import math
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import uno
import unohelper
from com.sun.star.awt import XCallback

from office_process import OfficeProcess, prop, read_transcript, script_answers

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
EXTENSION = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None


class CalcSession(OfficeProcess):
    """A private headless soffice listening on a pipe, with the extension installed in its profile."""

    def __init__(self, folder, env):
        super().__init__(folder, env, EXTENSION, ["--headless", "--invisible", "--norestore", "--nologo"],
                         pipe_stem="velantis_calc_test")

    def open(self, path):
        return self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                                 (prop("Hidden", True),))

    def dispatch(self, frame, url, timeout=60):
        """Picks a menu item as a click on it does, on Calc's main thread; the pick must return
        within `timeout` seconds."""
        helper = self.smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", self.ctx)
        pick = OnMainThread(lambda: helper.executeDispatch(frame, url, "", 0, ()))
        self.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.ctx).addCallback(pick, None)
        if not pick.wait(timeout):
            raise AssertionError("the pick of %s did not return within %d s" % (url, timeout))


def title_links(book):
    """The cells that the chart and axis titles of a saved workbook follow, read from its chart parts."""
    links = []
    with zipfile.ZipFile(book) as z:
        for name in z.namelist():
            if name.startswith("xl/charts/chart") and name.endswith(".xml"):
                for title in re.findall(r"<c:title>.*?</c:title>", z.read(name).decode("utf-8"), re.S):
                    links += re.findall(r"<c:f>([^<]*)</c:f>", title)
    return links


class OnMainThread(unohelper.Base, XCallback):
    """Work that Calc's main thread does when it next handles its events (com.sun.star.awt.AsyncCallback):
    the calls it makes back into the office run on that thread, as a menu click's would."""

    def __init__(self, work=lambda: None):
        self.work = work
        self.done_at = None

    def notify(self, data):
        try:
            self.work()
        finally:
            self.done_at = time.time()

    def wait(self, timeout):
        deadline = time.time() + timeout
        while self.done_at is None and time.time() < deadline:
            time.sleep(0.05)
        return self.done_at is not None


class HeldWorkbook:
    """Holds a workbook's command lock (as another velantis command on it would): a command
    started meanwhile waits for it."""

    def __init__(self, book):
        self.lock_file = os.path.join(os.path.dirname(book), "." + os.path.basename(book) + ".lock")
        self.fd = os.open(self.lock_file, os.O_RDONLY | os.O_CREAT, 0o644)
        fcntl.flock(self.fd, fcntl.LOCK_EX)

    def release(self):
        if self.fd is not None:
            os.remove(self.lock_file)
            os.close(self.fd)
            self.fd = None


def wait_for_outcome(path, timeout=400, count=1):
    """The transcript once `count` command outcomes are in it (the commands run beside Calc), or
    an error of the extension."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        events = read_transcript(path)
        if any(e["type"] == "extension_error" for e in events) or \
                len([e for e in events if e["type"] == "outcome"]) >= count:
            return events
        time.sleep(0.2)
    return read_transcript(path)


def selected_cell(frame):
    """The sheet and the A1 address of the cell selected in the window."""
    selection = frame.getController().getSelection()
    address = selection.getCellAddress()
    name = ""
    column = address.Column
    while True:
        name = chr(ord("A") + column % 26) + name
        column = column // 26 - 1
        if column < 0:
            break
    return selection.getSpreadsheet().getName(), "%s%d" % (name, address.Row + 1)


NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
      "pr": "http://schemas.openxmlformats.org/package/2006/relationships",
      "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
      "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
      "c": "http://schemas.openxmlformats.org/drawingml/2006/chart"}


def _related(book, part, rel_id=None, rel_type=None):
    """The part that `part` refers to by relationship id or by the end of its type."""
    folder, name = posixpath.split(part)
    rels = ElementTree.fromstring(book.read(posixpath.join(folder, "_rels", name + ".rels")))
    for rel in rels.findall("pr:Relationship", NS):
        if rel.get("Id") == rel_id or (rel_type and rel.get("Type").endswith(rel_type)):
            target = rel.get("Target")
            return target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
    raise AssertionError("%s refers to no %s" % (part, rel_id or rel_type))


def saved_chart_title(path, sheet, index):
    """The title of a sheet's chart (1-based, in the drawing's order) in a saved .xlsx as the file
    holds it: ("link", formula) for a title linked to a cell, ("text", text) for a fixed one, or
    None."""
    with zipfile.ZipFile(path) as book:
        workbook = ElementTree.fromstring(book.read("xl/workbook.xml"))
        rel_id = [s.get("{%s}id" % NS["r"]) for s in workbook.find("m:sheets", NS) if s.get("name") == sheet][0]
        sheet_part = _related(book, "xl/workbook.xml", rel_id)
        drawing_part = _related(book, sheet_part, rel_type="/drawing")
        drawing = ElementTree.fromstring(book.read(drawing_part))
        frames = [f for anchor in drawing for f in anchor.findall("xdr:graphicFrame", NS)]
        chart_ref = frames[index - 1].find("a:graphic/a:graphicData/c:chart", NS)
        chart = ElementTree.fromstring(book.read(_related(book, drawing_part, chart_ref.get("{%s}id" % NS["r"]))))
    title = chart.find("c:chart/c:title", NS)
    if title is None:
        return None
    link = title.find("c:tx/c:strRef/c:f", NS)
    if link is not None:
        return "link", link.text
    return "text", "".join(t.text or "" for t in title.iter("{%s}t" % NS["a"]))


def density_ratio_at_elevation(metres):
    """The air-density ratio of a site at this elevation (the site-elevation method: the
    standard atmosphere's density falls by 0.0000310898 per foot of height), computed here on its
    own to check the curve the workbook shows."""
    return math.exp(-0.0000310898 * metres / 0.3048) * 1.226 / 1.225


def input_sheet(doc):
    return doc.getSheets().getByName("Input")


def replace_shown_text_by_itself(doc):
    """Replace All on Input whose search hits the text the power curve list shows, by the same."""
    shown = input_sheet(doc).getCellRangeByName("AZ20").getString()
    search = input_sheet(doc).createReplaceDescriptor()
    search.setSearchString(shown)
    search.setReplaceString(shown)
    assert input_sheet(doc).replaceAll(search) >= 1, "the search hit no cell"


def swap_sheet_names(doc, one, other):
    sheets = doc.getSheets()
    sheets.getByName(one).setName("Swapped")
    sheets.getByName(other).setName(one)
    sheets.getByName("Swapped").setName(other)


def put_back_after_emptying(sheet):
    cell = sheet.getCellRangeByName("AZ20")
    shown = cell.getString()
    cell.setString("")
    cell.setString(shown)


# What the Delete key clears: values, dates, texts and formulas (com.sun.star.sheet.CellFlags).
DELETE_KEY = 1 | 2 | 4 | 16

# Calc actions on a workbook that touch the cell of the power curve list without picking an entry.
NOT_PICKS = (
    ("calculateAll()", lambda doc: doc.calculateAll()),
    ("a sheet inserted first", lambda doc: doc.getSheets().insertNewByName("Notes", 0)),
    ("a row inserted above AZ20", lambda doc: input_sheet(doc).getRows().insertByIndex(9, 1)),
    ("the Delete key on AZ20", lambda doc: input_sheet(doc).getCellRangeByName("AZ20").clearContents(DELETE_KEY)),
    ("Replace All of the shown text by itself", replace_shown_text_by_itself),
    # (what a cut of AZ20 and a paste back into it do to its text)
    ("AZ20 emptied, then given back the entry it held", lambda doc: put_back_after_emptying(input_sheet(doc))),
)


class Saved:
    """A change of a workbook made in Calc and saved, before the workbook is opened again."""

    def __init__(self, change):
        self.change = change


class CalcExtensionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velantis-calc-test-")
        cls.answers = os.path.join(cls.folder, "answers.json")
        cls.transcript = os.path.join(cls.folder, "transcript.jsonl")
        env = dict(os.environ)
        env.update(VELANTIS_CONFIG_DIR=os.path.join(cls.folder, "config"),
                   VELANTIS_CALC_ANSWERS=cls.answers, VELANTIS_CALC_TRANSCRIPT=cls.transcript,
                   HOME=cls.folder, SAL_USE_VCLPLUGIN="svp")
        env.pop("VELANTIS_PROGRAM", None)
        cls.env = env
        cls.book = os.path.join(cls.folder, "sample.xlsx")
        subprocess.run([PROGRAM, "new", cls.book, "--sample"], env=env, check=True, capture_output=True)
        cls.calc = CalcSession(cls.folder, env)

    @classmethod
    def tearDownClass(cls):
        cls.calc.close()
        log = os.path.join(cls.folder, "soffice.log")
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as f:
                text = "".join(line for line in f if "javaldx" not in line).strip()
            if text:
                sys.stderr.write("--- soffice's error output ---\n" + text[-4000:] + "\n")
        if not os.environ.get("VELANTIS_CALC_TEST_KEEP"):
            shutil.rmtree(cls.folder, ignore_errors=True)

    def script(self, answers):
        script_answers(self.answers, self.transcript, answers)

    def test_0_the_menu_is_in_calcs_menu_bar_as_the_program_builds_it(self):
        provider = self.calc.smgr.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", self.calc.ctx)
        access = provider.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationAccess",
            (prop("nodepath", "/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar"),))
        self.assertTrue(access.hasByName("org.velantis.calc.menu"), access.getElementNames())
        menu = access.getByName("org.velantis.calc.menu")
        self.assertEqual(menu.getByName("Title"), "Vel~antis")
        submenu = menu.getByName("Submenu")
        items = [submenu.getByName(n) for n in sorted(submenu.getElementNames())]
        shown = [(i.getByName("URL"), i.getByName("Title") if i.getByName("URL") != "private:separator" else "")
                 for i in items]
        menu_json = json.loads(subprocess.run([PROGRAM, "menu"], env=self.env, capture_output=True,
                                              check=True).stdout)
        expected = []
        for item in menu_json["items"]:
            if item["variable"] in ("MenuItemB", "MenuItem2b", "MenuItem4b"):
                continue  # created hidden, and nothing shows them
            if item["begin_group"] and expected:
                expected.append(("private:separator", ""))
            expected.append(("vnd.velantis:" + item["variable"], item["caption"].replace("&", "~")))
        self.assertEqual(shown, expected)

    def test_1_run_from_the_menu_fills_the_results_in_the_same_window(self):
        self.script([])  # every question takes its default answer, as in batch mode
        doc = self.calc.open(self.book)
        frame = doc.getCurrentController().getFrame()
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual(len(outcomes), 1, events)
        self.assertEqual(outcomes[0]["exit"], 0, events)
        self.assertEqual(outcomes[0]["saved"], self.book)
        statuses = [e["text"] for e in events if e["type"] == "status"]
        self.assertTrue(any("Ready" in s for s in statuses), statuses)
        # The status bar keeps the end of the run and names the data-quality log beside the workbook.
        log = os.path.join(self.folder, "sample.velantis.log")
        self.assertEqual([e["text"] for e in events if e["type"] == "summary"], ["Ready !    Data-quality log: " + log])
        self.assertTrue(os.path.isfile(log))
        # The window now shows the reloaded workbook with the run's results and pictures.
        reloaded = frame.getController().getModel()
        results = reloaded.getSheets().getByName("Results")
        c6 = results.getCellRangeByName("C6")
        self.assertGreater(c6.getValue(), 0.5, "Results!C6 holds no mean wind speed: %r" % c6.getString())
        self.assertLess(c6.getValue(), 30)
        pictures = 0
        for name in reloaded.getSheets().getElementNames():
            page = reloaded.getSheets().getByName(name).getDrawPage()
            for i in range(page.getCount()):
                if page.getByIndex(i).supportsService("com.sun.star.drawing.GraphicObjectShape"):
                    pictures += 1
        self.assertGreater(pictures, 0, "no picture was placed in the reloaded workbook")
        reloaded.close(True)

    def test_2_a_stop_shows_its_message_and_selects_the_cell(self):
        # The unsaved change is stored first (the extension asks), then the run stops on it.
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        doc = self.calc.open(self.book)
        doc.getSheets().getByName("Input").getCellRangeByName("U9").setValue(0)
        frame = doc.getCurrentController().getFrame()
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        events = wait_for_outcome(self.transcript)
        asked = [e for e in events if e["type"] == "answered"]
        self.assertEqual(len(asked), 1, events)
        messages = [e["text"] for e in events if e["type"] == "message" and "origin" not in e]
        # The message's own text, and under it the cell it selected.
        self.assertIn("The Time Step (in minutes) must be a number greater than 0 !!\n\nCell: Input!U9", messages)
        outcome = [e for e in events if e["type"] == "outcome"][0]
        self.assertEqual(outcome["exit"], 1)
        self.assertIsNone(outcome["saved"])
        selection = frame.getController().getSelection()
        self.assertEqual(selection.getSpreadsheet().getName(), "Input")
        address = selection.getCellAddress()
        self.assertEqual((address.Column, address.Row), (20, 8))  # U9, zero-based
        doc.close(True)

    def test_3_a_cancelled_question_says_the_user_stopped_the_command(self):
        book = self.new_sample("cancel.xlsx")
        self.script([{"type": "input", "contains": "Reference Anemometer", "cancel": True}])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        events = wait_for_outcome(self.transcript)
        outcome = [e for e in events if e["type"] == "outcome"][0]
        self.assertEqual(outcome["exit"], 1, events)
        said = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
        self.assertEqual(said, ["The command was stopped at your request."], events)
        doc.close(True)

    def new_sample(self, name):
        """A new sample workbook in the test's folder."""
        book = os.path.join(self.folder, name)
        subprocess.run([PROGRAM, "new", book, "--sample"], env=self.env, check=True, capture_output=True)
        return book

    def correlated_book(self, name):
        """A sample workbook after Calculate Correlations: Belvanne's direction list stands on H7."""
        book = self.new_sample(name)
        subprocess.run([PROGRAM, "--batch", "correlate", book], env=self.env, check=True, capture_output=True)
        return book

    def open_and_reload(self, book):
        """Opens the workbook and loads it again into its window (as the extension's own reload
        after a command does), never touching the Velantis menu; returns the window."""
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        location = doc.getLocation()
        reload = OnMainThread(lambda: frame.loadComponentFromURL(location, "_self", 0, (prop("Hidden", True),)))
        self.calc.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.calc.ctx).addCallback(
            reload, None)
        self.assertTrue(reload.wait(60), "the reload did not return")
        self.assertNotEqual(frame.getController().getModel(), doc)
        return frame

    def assert_curve_two_is_shown(self, frame):
        """The workbook the window shows (the saved file, loaded again) has curve 2 chosen and the
        density-corrected curve 2 in TempData AH:AI."""
        sheets = frame.getController().getModel().getSheets()
        self.assertEqual(sheets.getByName("Input").getCellRangeByName("AW20").getValue(), 2)
        curves = sheets.getByName("PowerCurve")
        self.assertEqual(sheets.getByName("Input").getCellRangeByName("AZ20").getString(),
                         curves.getCellRangeByName("C1").getString())
        self.assertIn("stall", curves.getCellRangeByName("D4").getString().lower())
        ratio = density_ratio_at_elevation(sheets.getByName("Input").getCellRangeByName("U15").getValue())
        temp = sheets.getByName("TempData")
        points = 0
        for row in range(6, 106):
            speed = curves.getCellByPosition(2, row - 1)
            if not speed.getString().strip():
                break
            points += 1
            power = curves.getCellByPosition(3, row - 1).getValue()
            # A stall curve keeps its speeds; its powers follow the air density.
            self.assertAlmostEqual(temp.getCellByPosition(33, points).getValue(), speed.getValue(), places=4)
            self.assertAlmostEqual(temp.getCellByPosition(34, points).getValue() / (power * ratio), 1, places=5)
        self.assertGreaterEqual(points, 4)
        self.assertEqual(temp.getCellByPosition(33, points + 1).getString(), "")

    def assert_direction_two_is_shown(self, frame):
        """The workbook the window shows has the first sector chosen on Belvanne and its stored
        bin table in the displayed one."""
        belvanne = frame.getController().getModel().getSheets().getByName("Belvanne")
        self.assertEqual(belvanne.getCellRangeByName("A126").getValue(), 2)
        bins = int(belvanne.getCellRangeByName("A123").getValue())
        sectors = int(belvanne.getCellRangeByName("A125").getValue())
        self.assertEqual(belvanne.getCellRangeByName("H7").getString(), "Only:  N ")
        # The selection cell (chart 2's title) shows the choice; Calc drops the trailing blank of
        # a formula's stored text as it loads it.
        self.assertEqual(belvanne.getCellByPosition(0, 128 + sectors).getString().rstrip(), "Only:  N")
        first = (2 - 1) * (bins + 1) + 202
        shown = belvanne.getCellRangeByName("C10:Q%d" % (9 + bins)).getDataArray()
        stored = belvanne.getCellRangeByName("C%d:Q%d" % (first, first + bins - 1)).getDataArray()
        self.assertEqual(shown, stored)
        self.assertTrue(any(isinstance(v, float) and v > 0 for row in shown for v in row[1:]), shown)
        everywhere = belvanne.getCellRangeByName("C202:Q%d" % (201 + bins)).getDataArray()
        self.assertNotEqual(shown, everywhere, "the all-directions table is still shown")
        self.assertEqual(belvanne.getCellRangeByName("J6").getString(), "")

    def test_4_a_pick_in_a_drop_down_runs_its_routine_from_the_load_on(self):
        # The menu is never opened: the extension listens to the drop-downs of every Velantis
        # workbook Calc loads, also after a reload.
        book = self.correlated_book("pick.xlsx")
        frame = self.open_and_reload(book)
        input_sheet = frame.getController().getModel().getSheets().getByName("Input")
        second_curve = input_sheet.getCellRangeByName("AW22").getString()
        self.assertNotEqual(second_curve, "")
        self.script([])
        # A pick stores the entry's text in the cell that shows the list.
        input_sheet.getCellRangeByName("AZ20").setString(second_curve)
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes], [("macro", 0, book)], events)
        self.assert_curve_two_is_shown(frame)
        self.assertEqual(selected_cell(frame), ("Input", "AZ20"))

        self.script([])
        frame.getController().getModel().getSheets().getByName("Belvanne").getCellRangeByName("H7").setString(
            "Only:  N ")
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes], [("macro", 0, book)], events)
        self.assert_direction_two_is_shown(frame)
        self.assertEqual(selected_cell(frame), ("Belvanne", "H7"))
        # The office's save before the routine turns every title link into its text: the saved
        # workbook has them back, chart 2's following the selection cell that shows the pick.
        sectors = int(frame.getController().getModel().getSheets().getByName("Belvanne")
                      .getCellRangeByName("A125").getValue())
        links = title_links(book)
        self.assertIn("Belvanne!$A$%d" % (129 + sectors), links)
        self.assertIn("Belvanne!$C$53", links)
        # The curve picked before is still the workbook's.
        self.assert_curve_two_is_shown(frame)
        frame.getController().getModel().close(True)

    def test_5_a_second_command_after_a_run_stores_the_edit_made_between(self):
        book = self.new_sample("twice.xlsx")
        self.script([])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        events = wait_for_outcome(self.transcript)
        outcome = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["exit"], o["saved"]) for o in outcome], [(0, book)], events)
        # The user edits the reloaded workbook and runs again: the edit is stored first, and the
        # command reads it (the time step 0 stops it on that cell).
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        reloaded = frame.getController().getModel()
        self.assertGreater(reloaded.getSheets().getByName("Results").getCellRangeByName("C6").getValue(), 0.5)
        reloaded.getSheets().getByName("Input").getCellRangeByName("U9").setValue(0)
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        events = wait_for_outcome(self.transcript)
        outcome = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([o["exit"] for o in outcome], [1], events)
        self.assertEqual(len([e for e in events if e["type"] == "saved_before_command"]), 1, events)
        messages = [e["text"] for e in events if e["type"] == "message" and "origin" not in e]
        self.assertIn("The Time Step (in minutes) must be a number greater than 0 !!\n\nCell: Input!U9", messages)
        selection = frame.getController().getSelection()
        self.assertEqual(selection.getSpreadsheet().getName(), "Input")
        frame.getController().getModel().close(True)

    def test_6_calc_handles_its_events_while_a_command_runs(self):
        book = self.new_sample("busy.xlsx")
        self.script([])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        callback = self.calc.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.calc.ctx)
        # Another command holds the workbook, so this one waits for it: a long command.
        held = HeldWorkbook(book)
        try:
            self.calc.dispatch(frame, "vnd.velantis:MenuItemA", timeout=10)
            ping = OnMainThread()
            callback.addCallback(ping, None)
            self.assertTrue(ping.wait(10), "Calc's main thread handled no event while the command ran")
            self.assertEqual([e for e in read_transcript(self.transcript) if e["type"] == "outcome"], [])
        finally:
            held.release()
        events = wait_for_outcome(self.transcript)
        outcome = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["exit"], o["saved"]) for o in outcome], [(0, book)], events)
        statuses = [e["text"] for e in events if e["type"] == "status"]
        self.assertIn("Ready !", statuses)
        results = frame.getController().getModel().getSheets().getByName("Results")
        self.assertGreater(results.getCellRangeByName("C6").getValue(), 0.5)
        frame.getController().getModel().close(True)

    def test_7_a_pick_while_a_routine_runs_waits_for_it(self):
        book = self.correlated_book("queued.xlsx")
        frame = self.open_and_reload(book)
        sheets = frame.getController().getModel().getSheets()
        second_curve = sheets.getByName("Input").getCellRangeByName("AW22").getString()
        self.script([])
        # Another command holds the workbook: the first pick's routine waits for it, and the
        # second pick is made while it runs.
        with self.curve_picked_while_held(book, sheets, second_curve):
            sheets.getByName("Belvanne").getCellRangeByName("H7").setString("Only:  N ")
            time.sleep(1)
            picks = [e for e in read_transcript(self.transcript) if e["type"] == "pick"]
            self.assertEqual([(p["cell"], p["waiting"]) for p in picks], [("AZ20", False), ("H7", True)], picks)
        events = wait_for_outcome(self.transcript, count=2)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["command"], o["exit"]) for o in outcomes], [("macro", 0), ("macro", 0)], events)
        # Neither pick is lost: the saved workbook has both.
        self.assert_curve_two_is_shown(frame)
        self.assert_direction_two_is_shown(frame)
        self.assertEqual(selected_cell(frame), ("Belvanne", "H7"))
        frame.getController().getModel().close(True)

    @contextlib.contextmanager
    def curve_picked_while_held(self, book, sheets, curve):
        """Picks `curve` in Input!AZ20 while another command holds the workbook: the body runs once
        the workbook is saved for the pick and its routine waits for the lock, which is released
        after the body."""
        held = HeldWorkbook(book)
        try:
            sheets.getByName("Input").getCellRangeByName("AZ20").setString(curve)
            deadline = time.time() + 60
            while not any(e["type"] == "saved_before_command" for e in read_transcript(self.transcript)):
                self.assertLess(time.time(), deadline, read_transcript(self.transcript))
                time.sleep(0.1)
            yield
        finally:
            held.release()

    def pick_in_selected_cell(self, frame, sheet, cell, text):
        """A pick as the user makes it: the cell is selected (its arrow is clicked) and the entry
        goes into it."""
        model = frame.getController().getModel()
        target = model.getSheets().getByName(sheet).getCellRangeByName(cell)
        frame.getController().select(target)
        target.setString(text)

    def test_9_a_pick_that_is_the_only_change_is_not_saved_by_the_office_first(self):
        book = self.correlated_book("alone.xlsx")
        # Chart 2 on Belvanne takes its title from the selection cell A145 (16 sectors).
        self.assertEqual(saved_chart_title(book, "Belvanne", 2), ("link", "Belvanne!$A$145"))
        frame = self.open_and_reload(book)
        self.script([])
        self.pick_in_selected_cell(frame, "Belvanne", "H7", "Only: SSW")
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes], [("macro", 0, book)], events)
        self.assertEqual([e for e in events if e["type"] == "saved_before_command"], [], events)
        # The office's save would have turned the title's link into fixed text; the program wrote
        # the file, so the title reads the pick.
        title = saved_chart_title(book, "Belvanne", 2)
        self.assertIn(title, (("link", "Belvanne!$A$145"), ("text", "Only: SSW")), title)
        belvanne = frame.getController().getModel().getSheets().getByName("Belvanne")
        self.assertEqual(belvanne.getCellRangeByName("H7").getString(), "Only: SSW")
        self.assertEqual(belvanne.getCellRangeByName("A126").getValue(), 11)  # SSW: the tenth of 16 sectors
        self.assertEqual(belvanne.getCellRangeByName("A145").getString().rstrip(), "Only: SSW")
        self.assertEqual(selected_cell(frame), ("Belvanne", "H7"))

        # An entry the list does not hold stops the routine on the cell; the file stays as it was.
        with open(book, "rb") as f:
            before = f.read()
        self.script([])
        self.pick_in_selected_cell(frame, "Belvanne", "H7", "Only: XYZ")
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["exit"], o["saved"]) for o in outcomes], [(1, None)], events)
        messages = [e["text"] for e in events if e["type"] == "message" and "origin" not in e]
        self.assertTrue(any('Belvanne!H7 holds "Only: XYZ"' in m for m in messages), messages)
        with open(book, "rb") as f:
            self.assertEqual(f.read(), before)
        frame.getController().getModel().close(True)

    def test_9b_a_pick_after_another_unsaved_change_saves_both_first(self):
        book = self.correlated_book("edited.xlsx")
        frame = self.open_and_reload(book)
        self.script([])
        sheets = frame.getController().getModel().getSheets()
        sheets.getByName("Belvanne").getCellRangeByName("Z3").setString("checked by hand")
        self.pick_in_selected_cell(frame, "Belvanne", "H7", "Only: SSW")
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes], [("macro", 0, book)], events)
        self.assertEqual(len([e for e in events if e["type"] == "saved_before_command"]), 1, events)
        self.assertEqual([e for e in events if e["type"] == "pick_given_to_command"], [], events)
        # The reloaded workbook has the edit and the pick.
        belvanne = frame.getController().getModel().getSheets().getByName("Belvanne")
        self.assertEqual(belvanne.getCellRangeByName("Z3").getString(), "checked by hand")
        self.assertEqual(belvanne.getCellRangeByName("A126").getValue(), 11)
        frame.getController().getModel().close(True)

    def settle(self):
        """Waits until Calc's main thread has handled what the extension handed to it (a pick is
        taken there once the change is over), and a moment for a command to start."""
        callback = self.calc.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.calc.ctx)
        for _ in range(2):
            ping = OnMainThread()
            callback.addCallback(ping, None)
            self.assertTrue(ping.wait(60), "Calc's main thread handled no event")
            time.sleep(1)

    def test_10_a_calc_action_that_is_no_pick_runs_and_saves_nothing(self):
        book = self.new_sample("actions.xlsx")
        with open(book, "rb") as f:
            before = f.read()
        for what, action in NOT_PICKS:
            with self.subTest(what):
                self.script([])
                doc = self.calc.open(book)
                try:
                    input_sheet(doc).getCellRangeByName("X70").setString("checked by hand")
                    action(doc)
                    self.settle()
                    events = read_transcript(self.transcript)
                    self.assertEqual([e for e in events if e["type"] in ("pick", "outcome", "saved_before_command",
                                                                         "message", "extension_error")], [], events)
                    self.assertTrue(doc.isModified())
                    with open(book, "rb") as f:
                        self.assertEqual(f.read(), before)
                finally:
                    doc.close(True)

    def test_11_a_pick_in_a_list_moved_by_a_deleted_row_writes_nothing_and_says_why(self):
        book = self.new_sample("moved.xlsx")
        with open(book, "rb") as f:
            before = f.read()
        self.script([])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        sheet = input_sheet(doc)
        second_curve = sheet.getCellRangeByName("AW22").getString()
        sheet.getCellRangeByName("X70").setString("checked by hand")
        sheet.getRows().removeByIndex(9, 1)  # row 10: the list now stands at AZ19
        now_at_az20 = sheet.getCellRangeByName("AZ20").getString()
        shown = sheet.getCellRangeByName("AZ19").getString()
        self.pick_in_selected_cell(frame, "Input", "AZ19", second_curve)
        self.settle()
        events = read_transcript(self.transcript)
        self.assertEqual([e for e in events if e["type"] in ("pick", "outcome", "saved_before_command")], [], events)
        said = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
        self.assertEqual(len(said), 1, events)
        self.assertIn("Input!AZ20 now stands at Input!AZ19", said[0])
        self.assertEqual(sheet.getCellRangeByName("AZ20").getString(), now_at_az20)
        # The refused pick is undone: the list shows the workbook's entry.
        self.assertEqual(sheet.getCellRangeByName("AZ19").getString(), shown)
        # Edit > Redo brings the pick back: it is a pick again, refused and undone again.
        doc.getUndoManager().redo()
        self.settle()
        events = read_transcript(self.transcript)
        said = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
        self.assertEqual(len(said), 2, events)
        self.assertIn("Input!AZ20 now stands at Input!AZ19", said[1])
        self.assertEqual(sheet.getCellRangeByName("AZ19").getString(), shown)
        self.assertTrue(doc.isModified())
        with open(book, "rb") as f:
            self.assertEqual(f.read(), before)
        doc.close(True)

    def test_12_an_edit_made_while_a_routine_runs_is_not_dropped_without_a_word(self):
        # (what the user does while the routine runs, what the extension says, the routines that run)
        cases = (
            ("X71 typed", lambda sheets: sheets.getByName("Input").getCellRangeByName("X71").setString("typed"),
             ["changed in this window while the drop-down's routine ran"], 1),
            # A pick waits for the routine and is made again after it: nothing is lost.
            ("a direction picked", lambda sheets: sheets.getByName("Belvanne").getCellRangeByName("H7").setString(
                "Only:  N "), [], 2),
        )
        for number, (what, meanwhile, said, routines) in enumerate(cases):
            with self.subTest(what):
                book = self.correlated_book("meanwhile%d.xlsx" % number)
                doc = self.calc.open(book)
                frame = doc.getCurrentController().getFrame()
                sheets = doc.getSheets()
                second_curve = sheets.getByName("Input").getCellRangeByName("AW22").getString()
                self.script([])
                # Another command holds the workbook: the routine waits for it, and the user goes on.
                with self.curve_picked_while_held(book, sheets, second_curve):
                    meanwhile(sheets)
                events = wait_for_outcome(self.transcript, count=routines)
                outcomes = [e for e in events if e["type"] == "outcome"]
                self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes],
                                 [("macro", 0, book)] * routines, events)
                told = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
                self.assertEqual(len(told), len(said), events)
                for text, expected in zip(told, said):
                    self.assertIn(expected, text)
                    self.assertIn(book, text)
                self.assert_curve_two_is_shown(frame)
                frame.getController().getModel().close(True)

    def saved_with(self, name, change):
        """The sample saved by Calc after `change`."""
        book = self.new_sample(name)
        doc = self.calc.open(book)
        change(doc)
        doc.store()
        doc.close(True)
        return book

    def test_13_every_pick_is_heard_whatever_was_done_to_the_sheets(self):
        # (what was done: a change in the window, or a change saved (`Saved`) in a workbook opened
        # again; the cell picked in; whether the routine runs or the pick is refused, and with which
        # words; the change made before a second pick of the same entry, and where)
        moved = "then pick the entry again"
        cases = (
            ("a sheet inserted first", lambda doc: doc.getSheets().insertNewByName("Notes", 0), "Input", "AZ20",
             True, None),
            ("Input renamed", lambda doc: input_sheet(doc).setName("Eingabe"), "Eingabe", "AZ20", moved,
             (lambda doc: doc.getSheets().getByName("Eingabe").setName("Input"), "Input", "AZ20")),
            ("a row inserted above AZ20", lambda doc: input_sheet(doc).getRows().insertByIndex(9, 1), "Input", "AZ21",
             moved, (lambda doc: input_sheet(doc).getRows().removeByIndex(9, 1), "Input", "AZ20")),
            ("saved with a row inserted above AZ20, opened again",
             Saved(lambda doc: input_sheet(doc).getRows().insertByIndex(9, 1)), "Input", "AZ21", moved, None),
            ("saved with 40 rows inserted above AZ20, opened again",
             Saved(lambda doc: input_sheet(doc).getRows().insertByIndex(9, 40)), "Input", "AZ60", moved, None),
            ("saved with Input renamed, opened again", Saved(lambda doc: input_sheet(doc).setName("Input2")),
             "Input2", "AZ20", 'is now on a sheet named "Input2"',
             (lambda doc: doc.getSheets().getByName("Input2").setName("Input"), "Input", "AZ20")),
            # The Velantis sheet renamed: still a workbook of the program, whose picks run.
            ("saved with Velantis renamed, opened again",
             Saved(lambda doc: doc.getSheets().getByName("Velantis").setName("About")), "Input", "AZ20", True, None),
            ("saved with a row inserted above AZ20 and Input renamed, opened again",
             Saved(lambda doc: (input_sheet(doc).getRows().insertByIndex(9, 1), input_sheet(doc).setName("Input2"))),
             "Input2", "AZ21", 'is now on a sheet named "Input2" (at Input2!AZ21)',
             (lambda doc: (doc.getSheets().getByName("Input2").setName("Input"),
                           input_sheet(doc).getRows().removeByIndex(9, 1)), "Input", "AZ20")),
            # Where another sheet has the name, the words say so, and their advice is followed.
            ("saved with Input and Belvanne named each other's names, opened again",
             Saved(lambda doc: swap_sheet_names(doc, "Input", "Belvanne")), "Belvanne", "AZ20",
             "Another sheet of the workbook is named Input now: give that sheet another name, then name the sheet "
             "\"Belvanne\" Input", (lambda doc: swap_sheet_names(doc, "Input", "Belvanne"), "Input", "AZ20")),
            # Save As .ods refuses the pick; Save As .xlsx as the refusal says, and the same pick runs.
            ("saved as .ods", lambda doc: doc.storeAsURL(doc.getLocation()[:-len("xlsx")] + "ods",
                                                        (prop("FilterName", "calc8"),)),
             "Input", "AZ20", "as an Excel 2007-365 (.xlsx) file first",
             (lambda doc: doc.storeAsURL(doc.getLocation()[:-len("ods")] + "xlsx",
                                         (prop("FilterName", "Calc MS Excel 2007 XML"),)), "Input", "AZ20")),
        )
        for number, (what, change, sheet, cell, refusal, put_back) in enumerate(cases):
            with self.subTest(what):
                if isinstance(change, Saved):
                    book = self.saved_with("moved%d.xlsx" % number, change.change)
                    change = None
                else:
                    book = self.new_sample("sheets%d.xlsx" % number)
                with open(book, "rb") as f:
                    before = f.read()
                self.script([])
                doc = self.calc.open(book)
                frame = doc.getCurrentController().getFrame()
                if change is not None:
                    change(doc)
                    self.settle()
                sheets = doc.getSheets()
                # The curve list moved down with the drop-down.
                second_curve = sheets.getByName(sheet).getCellRangeByName("AW%d" % (int(cell[2:]) + 2))
                second_curve = second_curve.getString()
                shown = sheets.getByName(sheet).getCellRangeByName(cell).getString()
                self.assertNotEqual(second_curve, shown)
                self.pick_in_selected_cell(frame, sheet, cell, second_curve)
                if refusal is True:
                    events = wait_for_outcome(self.transcript)
                    outcomes = [e for e in events if e["type"] == "outcome"]
                    self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes], [("macro", 0, book)],
                                     events)
                    self.assert_curve_two_is_shown(frame)
                    frame.getController().getModel().close(True)
                    continue
                self.settle()
                events = read_transcript(self.transcript)
                self.assertEqual([e for e in events if e["type"] in ("outcome", "saved_before_command",
                                                                     "extension_error")], [], events)
                said = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
                self.assertEqual(len(said), 1, events)
                self.assertIn(refusal, said[0])
                self.assertIn("The pick was undone", said[0])
                # The cell shows the entry the workbook holds; the file is as it was.
                self.assertEqual(sheets.getByName(sheet).getCellRangeByName(cell).getString(), shown)
                with open(book, "rb") as f:
                    self.assertEqual(f.read(), before)
                if put_back is not None:
                    undo_change, sheet, cell = put_back
                    undo_change(doc)
                    self.settle()
                    self.script([])
                    self.pick_in_selected_cell(frame, sheet, cell, second_curve)
                    events = wait_for_outcome(self.transcript)
                    outcomes = [e for e in events if e["type"] == "outcome"]
                    self.assertEqual([(o["command"], o["exit"], o["saved"]) for o in outcomes],
                                     [("macro", 0, book)], events)
                    self.assert_curve_two_is_shown(frame)
                frame.getController().getModel().close(True)

    def test_14_the_workbook_takes_no_input_and_no_close_while_a_command_runs(self):
        book = self.new_sample("held.xlsx")
        self.script([])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        other = self.calc.open(self.book)
        window = frame.getContainerWindow()
        self.assertTrue(window.isEnabled())
        held = HeldWorkbook(book)  # another command holds the file: this one waits for it
        try:
            self.calc.dispatch(frame, "vnd.velantis:MenuItemA", timeout=10)
            self.settle()
            self.assertFalse(window.isEnabled(), "the workbook's window takes input while the command runs")
            self.assertTrue(other.getCurrentController().getFrame().getContainerWindow().isEnabled())
            # A close of the workbook, or of the office, is refused with a word.
            with self.assertRaises(uno.getClass("com.sun.star.util.CloseVetoException")):
                doc.close(False)
            self.assertFalse(self.calc.desktop.terminate())
            self.settle()
            told = [e["text"] for e in read_transcript(self.transcript)
                    if e["type"] == "message" and e.get("origin") == "extension"]
            self.assertTrue(told and all("Velantis is running Run on held.xlsx" in t for t in told), told)
        finally:
            held.release()
        events = wait_for_outcome(self.transcript)
        outcomes = [e for e in events if e["type"] == "outcome"]
        self.assertEqual([(o["exit"], o["saved"]) for o in outcomes], [(0, book)], events)
        self.assertTrue(window.isEnabled())
        self.assertGreater(frame.getController().getModel().getSheets().getByName("Results")
                           .getCellRangeByName("C6").getValue(), 0.5)
        with zipfile.ZipFile(book) as z:
            self.assertIsNone(z.testzip())
        frame.getController().getModel().close(True)
        other.close(True)

    def test_15_a_save_that_fails_before_a_command_says_so_in_a_sentence(self):
        folder = os.path.join(self.folder, "gone")
        os.makedirs(folder)
        book = os.path.join(folder, "gone.xlsx")
        subprocess.run([PROGRAM, "new", book, "--sample"], env=self.env, check=True, capture_output=True)
        self.script([{"type": "message", "contains": "unsaved changes", "answer": "OK"}])
        doc = self.calc.open(book)
        frame = doc.getCurrentController().getFrame()
        input_sheet(doc).getCellRangeByName("X70").setString("checked by hand")
        shutil.rmtree(folder)
        self.calc.dispatch(frame, "vnd.velantis:MenuItemA")
        self.settle()
        events = read_transcript(self.transcript)
        said = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
        self.assertEqual(len(said), 2, events)  # the question, then the word
        self.assertIn("The workbook was not saved as %s (the save was cancelled, or its folder is gone" % book, said[1])
        self.assertNotIn("Traceback", said[1])
        self.assertEqual([e for e in events if e["type"] in ("outcome", "extension_error")], [], events)
        self.assertTrue(frame.getContainerWindow().isEnabled())
        self.assertEqual(input_sheet(doc).getCellRangeByName("X70").getString(), "checked by hand")
        doc.close(True)

    def test_16_a_window_closed_before_its_command_starts_is_told_and_nothing_runs(self):
        # The window closes in the same turn of Calc's main thread as the menu item or the pick
        # (Ctrl+W right after it): the command would start after the close.
        def pick(doc, frame):
            target = input_sheet(doc).getCellRangeByName("AZ20")
            frame.getController().select(target)
            target.setString(input_sheet(doc).getCellRangeByName("AW22").getString())
        helper = self.calc.smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", self.calc.ctx)
        cases = (
            ("Velantis > Run", lambda doc, frame: helper.executeDispatch(frame, "vnd.velantis:MenuItemA", "", 0, ()),
             "The workbook's window was closed before Velantis started, so Run did not start."),
            ("a pick in Input!AZ20", pick, "ran nothing: the workbook's window was closed before the drop-down's "
                                           "routine started"),
        )
        for number, (what, act, said) in enumerate(cases):
            with self.subTest(what):
                book = self.new_sample("closed%d.xlsx" % number)
                with open(book, "rb") as f:
                    before = f.read()
                self.script([])
                doc = self.calc.open(book)
                frame = doc.getCurrentController().getFrame()
                done = OnMainThread(lambda: (act(doc, frame), doc.close(True)))
                self.calc.smgr.createInstanceWithContext("com.sun.star.awt.AsyncCallback", self.calc.ctx).addCallback(
                    done, None)
                self.assertTrue(done.wait(60))
                self.settle()
                events = read_transcript(self.transcript)
                self.assertEqual([e for e in events if e["type"] in ("outcome", "saved_before_command",
                                                                     "workbook_held", "extension_error")], [], events)
                told = [e["text"] for e in events if e["type"] == "message" and e.get("origin") == "extension"]
                self.assertEqual(len(told), 1, events)
                self.assertIn(said, told[0])
                with open(book, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_8_an_input_box_opens_over_calcs_window(self):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "calc",
                                        "pythonpath"))
        from velantis_calc_ext import dialogs as calc_dialogs, transcript
        doc = self.calc.open(self.book)
        frame = doc.getCurrentController().getFrame()
        window = frame.getContainerWindow()
        window.setPosSize(300, 200, 900, 700, 15)  # PosSize.POSSIZE
        dialogs = calc_dialogs.CalcDialogs(self.calc.ctx, frame, transcript.ScriptedAnswers())
        try:
            model = dialogs._dialog_model("Velantis", 240, 100)
            box = dialogs._show(model)
            try:
                wx, wy, ww, wh = calc_dialogs.screen_area(window)
                bx, by, bw, bh = calc_dialogs.screen_area(box)
                self.assertEqual((wx, wy), (300, 200))
                self.assertGreater(ww, bw)
                # The box's middle is the window's middle (within a pixel of rounding).
                self.assertLessEqual(abs((bx + bw / 2) - (wx + ww / 2)), 1, (wx, wy, ww, wh, bx, by, bw, bh))
                self.assertLessEqual(abs((by + bh / 2) - (wy + wh / 2)), 1, (wx, wy, ww, wh, bx, by, bw, bh))
            finally:
                box.dispose()
        finally:
            dialogs.close()
            doc.close(True)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
