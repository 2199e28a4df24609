#!/usr/bin/python3
"""The Calc extension's dialog helpers, without LibreOffice running: the file chooser's filters
made from the program's "Title|pattern" strings, and the input box growing with its prompt.

Usage: calc_dialogs_test.py (Debian's python3 with its uno module)
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "calc"))
import velantis_calc  # noqa: E402


class PickerFilters(unittest.TestCase):
    def test_import_lists_excel_workbooks_first_and_all_files_last(self):
        q = {"filters": ["Excel 2007-2019 files (*.xlsm)|*.xlsm", "Excel 2000-2003 files (*.xls)|*.xls",
                         "All Files (*.*)|*.*"], "for_saving": False}
        self.assertEqual(velantis_calc.picker_filters(q), [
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
                self.assertEqual(velantis_calc.picker_filters({"filters": filters, "for_saving": for_saving}), expected)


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
                self.assertEqual(velantis_calc.end_summary(outcome), expected)


class InputBox(unittest.TestCase):
    def test_each_line_of_the_prompt_keeps_its_own_line(self):
        prompt = "Which is the Reference Anemometer\r\n\r\n1:  10m\r\n2:  20m\r\n3:  40m\r\n4:  60m\r\n5:  80m"
        text = velantis_calc.normalised_lines(prompt)
        self.assertEqual(text.split("\n")[2:], ["1:  10m", "2:  20m", "3:  40m", "4:  60m", "5:  80m"])
        label, dialog = velantis_calc.input_dialog_layout(prompt)
        self.assertGreaterEqual(label, 7 * 9)  # seven lines of 9 units
        self.assertGreater(dialog, label + 40)  # the edit box and the buttons below it
        self.assertEqual(velantis_calc.input_dialog_layout("One line")[0], 40)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
