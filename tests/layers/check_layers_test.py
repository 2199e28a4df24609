#!/usr/bin/env python3
"""The layer check on small trees: what it must refuse and what it must let pass."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class CheckLayersTest(unittest.TestCase):
    def test_downward_and_own_includes_pass(self):
        root = tree({
            "host/text.h": "#pragma once\n",
            "results/cells.h": '#include "host/text.h"\n#include "results/other.h"\n',
            "results/other.h": "#pragma once\n",
            "run/driver.cpp": '#include "results/cells.h"\n#include "velantis2.h"\n#include <vector>\n',
            "run/steps.cpp": '#include <results/cells.h>\n#include "../host/text.h"\n#include "driver_part.h"\n',
            "run/driver_part.h": '#include <string>\n#include <velantis2.h>\n',
            "engine/include/velantis2.h": "#pragma once\n",
            "engine/correlation/x.h": "#pragma once\n",
            "engine/vesk.cpp": '#include "correlation/x.h"\n#include "velantis2.h"\n',
        })
        self.assertEqual(check_layers.check(root), [])

    def test_refused(self):
        cases = [
            ("an upward include", {"host/a.h": '#include "results/b.h"\n', "results/b.h": ""}, "a higher layer"),
            ("a lateral include", {"sheets/a.h": '#include "graphs/b.h"\n', "graphs/b.h": ""}, "the same layer"),
            ("the engine reaching the add-in", {"engine/a.cpp": '#include "host/b.h"\n', "host/b.h": ""},
             "the engine includes"),
            ("the add-in reaching inside the engine", {"run/a.cpp": '#include "engine/vesk.h"\n', "engine/vesk.h": ""},
             "inside the engine"),
            ("a folder of no layer", {"extra/a.cpp": ""}, "a folder of no layer"),
            ("an upward include in angle brackets", {"host/a.h": "#include <results/b.h>\n", "results/b.h": ""},
             "<results/b.h> is of a higher layer"),
            ("an upward include by a relative path", {"host/x/a.cpp": '#include "../../results/b.h"\n',
                                                      "results/b.h": ""}, '"../../results/b.h" is of a higher layer'),
            ("a lateral include by a relative path", {"sheets/a.cpp": '#include "../graphs/b.h"\n', "graphs/b.h": ""},
             "the same layer"),
            ("the engine reaching out by a relative path", {"engine/w/a.cpp": '#include "../../host/b.h"\n',
                                                            "host/b.h": ""}, "the engine includes"),
            ("the engine reaching out in angle brackets", {"engine/a.cpp": "#include <host/b.h>\n", "host/b.h": ""},
             "the engine includes"),
            ("the add-in reaching inside the engine by a relative path",
             {"run/a.cpp": '#include "../engine/vesk.h"\n', "engine/vesk.h": ""}, "inside the engine"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                problems = check_layers.check(tree(files))
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_cycle_is_named(self):
        problems = check_layers.check(tree({
            "sheets/a.h": '#include "graphs/b.h"\n', "graphs/b.h": '#include "sheets/a.h"\n'}))
        self.assertIn("a cycle: graphs -> sheets -> graphs", "\n".join(problems))


if __name__ == "__main__":
    unittest.main()
