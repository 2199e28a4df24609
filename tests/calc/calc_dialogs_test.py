#!/usr/bin/python3
"""The Calc extension's dialog helpers, without LibreOffice running: the file chooser's filters
made from the program's "Title|pattern" strings, and the input box growing with its prompt.

Usage: calc_dialogs_test.py (Debian's python3 with its uno module)
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "calc", "pythonpath"))
from velantis_calc_ext import conversation, dialogs, pick_rule  # noqa: E402


class PickerFilters(unittest.TestCase):
    def test_import_lists_excel_workbooks_first_and_all_files_last(self):
        q = {"filters": ["Excel 2007-2019 files (*.xlsm)|*.xlsm", "Excel 2000-2003 files (*.xls)|*.xls",
                         "All Files (*.*)|*.*"], "for_saving": False}
        self.assertEqual(dialogs.picker_filters(q), [
            ("Excel workbooks (*.xlsx, *.xlsm, *.xls)", "*.xlsx;*.xlsm;*.xls"),
            ("Excel 2007-2019 files (*.xlsm)", "*.xlsm"),
            ("Excel 2000-2003 files (*.xls)", "*.xls"),
            ("All Files (*.*)", "*")])

    def test_patterns_are_split_from_their_titles(self):
        cases = [
            (["Velantis workbooks (*.xlsx)|*.xlsx"], True, [("Velantis workbooks (*.xlsx)", "*.xlsx")]),
            (["Text (*.txt;*.dat)|*.txt;*.dat", "All Files (*.*)|*"], True,
             [("Text (*.txt;*.dat)", "*.txt;*.dat"), ("All Files (*.*)", "*")]),
            ([], False, [("Excel workbooks (*.xlsx, *.xlsm, *.xls)", "*.xlsx;*.xlsm;*.xls"), ("All Files (*.*)", "*")]),
        ]
        for filters, for_saving, expected in cases:
            with self.subTest(filters=filters):
                self.assertEqual(dialogs.picker_filters({"filters": filters, "for_saving": for_saving}), expected)


class EndSummary(unittest.TestCase):
    def test_the_status_bar_keeps_the_log_of_the_command(self):
        log = "/data/site.velantis.log"
        cases = [
            ({"exit": 0, "last_status": "Ready !", "log": log}, "Ready !    Data-quality log: " + log),
            ({"exit": 3, "last_status": "Completed with 1 failed step(s)", "log": log},
             "Completed with 1 failed step(s)    Data-quality log: " + log),
            # A stopped command's last status text is no summary; the log it kept still is named.
            ({"exit": 1, "last_status": "Reading Hub height calculated values...", "log": log},
             "Data-quality log: " + log),
            ({"exit": 0, "last_status": None, "log": log}, "Data-quality log: " + log),
            ({"exit": 0, "last_status": "Ready !", "log": None}, ""),
        ]
        for outcome, expected in cases:
            with self.subTest(outcome=outcome):
                self.assertEqual(conversation.end_summary(outcome), expected)


class InputBox(unittest.TestCase):
    def test_each_line_of_the_prompt_keeps_its_own_line(self):
        prompt = "Which is the Reference Anemometer\r\n\r\n1:  10m\r\n2:  20m\r\n3:  40m\r\n4:  60m\r\n5:  80m"
        text = dialogs.normalised_lines(prompt)
        self.assertEqual(text.split("\n")[2:], ["1:  10m", "2:  20m", "3:  40m", "4:  60m", "5:  80m"])
        label, dialog = dialogs.input_dialog_layout(prompt)
        self.assertGreaterEqual(label, 7 * 9)  # seven lines of 9 units
        self.assertGreater(dialog, label + 40)  # the edit box and the buttons below it
        self.assertEqual(dialogs.input_dialog_layout("One line")[0], 40)


class DropDownNotices(unittest.TestCase):
    PLACE = "$Input.$AZ$20"
    ENTRIES = ["Generic 2MW pitch", "Generic 600kW stall"]

    def test_only_an_edit_to_another_entry_at_the_cell_read_is_a_pick(self):
        shown, other = self.ENTRIES
        cases = [
            # (what happened, where the cell stands, text before, text after, undone or redone, verdict)
            ("another entry picked", self.PLACE, shown, other, False, "pick"),
            ("a recalculation, a sheet inserted before", self.PLACE, shown, shown, False, None),
            ("a row inserted above: the cell moved, its text kept", "$Input.$AZ$21", shown, shown, False, None),
            ("the Delete key", self.PLACE, shown, "", False, None),
            ("a Replace All that hits a word", self.PLACE, shown, "Generic 600kW", False, None),
            ("the pick undone", self.PLACE, other, shown, True, None),
            ("the cell gone with its row", None, shown, None, False, None),
            ("an entry picked after the cell moved", "$Input.$AZ$19", shown, other, False, "moved"),
            ("an entry picked after its sheet was renamed", "$Inputs.$AZ$20", shown, other, False, "moved"),
            ("a text that only looks the same", self.PLACE, shown, other + " ", False, None),
        ]
        for what, at, before, text, undoing, verdict in cases:
            with self.subTest(what):
                self.assertEqual(pick_rule.pick_verdict(at, self.PLACE, before, text, self.ENTRIES, undoing),
                                 verdict)
        # A text past the list typed into the cell alone goes to the program, which names the entries.
        typed = [
            (self.PLACE, "Generic 3MW", "off_list"),
            ("$Input.$AZ$21", "Generic 3MW", None),
            (self.PLACE, "", None),
            (self.PLACE, other, "pick"),
        ]
        for at, text, verdict in typed:
            with self.subTest(typed=text, at=at):
                self.assertEqual(pick_rule.pick_verdict(at, self.PLACE, shown, text, self.ENTRIES, False, True),
                                 verdict)
        # A cut cell pasted elsewhere: the change moved the cell, the user picked nothing.
        self.assertIsNone(pick_rule.pick_verdict("$Input.$BC$30", self.PLACE, "", shown, self.ENTRIES, False,
                                                     was_at=self.PLACE))
        self.assertEqual(pick_rule.pick_verdict("$Input.$BC$30", self.PLACE, shown, other, self.ENTRIES, False,
                                                    was_at="$Input.$BC$30"), "moved")
        # A list that cannot be read takes any text but an empty one.
        self.assertEqual(pick_rule.pick_verdict(self.PLACE, self.PLACE, shown, "x", None, False), "pick")
        self.assertIsNone(pick_rule.pick_verdict(self.PLACE, self.PLACE, shown, "", None, False))

    def test_the_entries_spelled_out_in_a_list(self):
        cases = [
            ('"Generic 2MW pitch";"Generic 600kW stall"', self.ENTRIES),
            ('"Only:  N ";"Say ""hi""";""', ["Only:  N ", 'Say "hi"', ""]),
            ("$Input.$AW$21:$AW$30", None),
            ('"open', None),
            ("", None),
        ]
        for formula, entries in cases:
            with self.subTest(formula):
                self.assertEqual(pick_rule.list_entries(formula), entries)

    def test_a_pick_in_a_moved_list_says_where_it_went_and_what_to_do(self):
        moved = pick_rule.moved_list_message(self.PLACE, "$Input.$AZ$19")
        self.assertIn("now stands at Input!AZ19", moved)
        self.assertIn("Undo the change that moved it", moved)
        renamed = pick_rule.moved_list_message(self.PLACE, "$'Site A'.$AZ$20")
        self.assertIn('a sheet named "Site A" (at Site A!AZ20)', renamed)
        self.assertIn("Name the sheet Input again", renamed)
        self.assertEqual(pick_rule.absolute_name("Belvanne", "H7"), "$Belvanne.$H$7")


class ModuleOrder(unittest.TestCase):
    def test_the_listeners_and_the_runner_load_without_the_modules_above_them(self):
        # The menu hands commands to the runner, the listeners hand picks to it: neither the
        # listeners nor the runner may need the modules above them to be read or tested.
        folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "calc", "pythonpath")
        above = {"listeners": {"runner", "menu"}, "picks": {"listeners", "runner", "menu"}, "runner": {"menu"}}
        for module, forbidden in above.items():
            with self.subTest(module):
                loaded = subprocess.run(
                    [sys.executable, "-c", "import sys; import velantis_calc_ext.%s; print(' '.join(sys.modules))"
                     % module], cwd=folder, capture_output=True, text=True, check=True).stdout.split()
                self.assertEqual({m.split(".")[-1] for m in loaded if m.startswith("velantis_calc_ext.")} & forbidden,
                                 set())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
