"""The format check's include rule: inside the monitor a header is named by
its part's folder, inside the administration program by its own name, never
by a path that climbs out of a folder or starts at the repository. Each
case is a small repository of its own with the check and the project's
formatting rules copied in."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                      pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-format.sh")
ROOT = SCRIPT.resolve().parents[1]
REFUSED = "go around the parts' folders"


def run_check(files):
    with tempfile.TemporaryDirectory() as d:
        repo = pathlib.Path(d)
        (repo / "tools").mkdir()
        shutil.copy(SCRIPT, repo / "tools" / "check-format.sh")
        shutil.copy(ROOT / ".clang-format", repo / ".clang-format")
        for path, text in files.items():
            (repo / path).parent.mkdir(parents=True, exist_ok=True)
            (repo / path).write_text(text)
        subprocess.run(["git", "init", "-q", "."], cwd=repo, check=True)
        subprocess.run(["git", "add", "-A"], cwd=repo, check=True)
        return subprocess.run(["bash", "tools/check-format.sh"], cwd=repo,
                              capture_output=True, text=True)


class IncludesOfTheMonitor(unittest.TestCase):
    # Each case: a file, its text, and the lines the check names ("file:line:
    # path"); none when the file passes.
    CASES = {
        "a header by its part's folder": (
            "Monitoramento/motor/A.cpp", '#include "terminal/CZarvo.h"\n', []),
        "a relative path out of the part's folder": (
            "Monitoramento/motor/A.cpp", '#include "motor/A.h"\n#include "../terminal/CZarvo.h"\n',
            ['Monitoramento/motor/A.cpp:2: "../terminal/CZarvo.h"']),
        "a path from the repository, in angle brackets too": (
            "Monitoramento/console/B.h", '#pragma once\n#include "Monitoramento/motor/COLZarvo.h"\n'
            '#include <Monitoramento/terminal/CZarvo.h>\n',
            ['Monitoramento/console/B.h:2: "Monitoramento/motor/COLZarvo.h"',
             'Monitoramento/console/B.h:3: "Monitoramento/terminal/CZarvo.h"']),
        "a climb hidden inside the path, from the monitor's root": (
            "Monitoramento/frmMain.cpp", '#  include "console/../motor/COLZarvo.h"\n',
            ['Monitoramento/frmMain.cpp:1: "console/../motor/COLZarvo.h"']),
        "dots inside a name are no climb": (
            "Monitoramento/motor/A.cpp", '#include "x..y.h"\n', []),
        "outside the programs the rule does not apply": (
            "tests/motor/tst_A.cpp", '#include "../AmbienteBanco.h"\n', []),
    }

    def test_cases(self):
        for name, (path, text, named) in self.CASES.items():
            with self.subTest(name):
                result = run_check({path: text})
                if named:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(REFUSED, result.stderr)
                    listed = [l.strip() for l in result.stderr.splitlines()[1:]]
                    self.assertEqual(listed, named)
                else:
                    self.assertNotIn(REFUSED, result.stderr)
                    if shutil.which("clang-format"):
                        self.assertEqual(result.returncode, 0, result.stderr)


class IncludesOfTheAdministrationProgram(IncludesOfTheMonitor):
    CASES = {
        "a header by its name, and the shared code from the repository": (
            "Client/visitantes/A.cpp",
            '#include "CadastroFuncionarios.h"\n#include <shared/modGlobal.h>\n', []),
        "a relative path into another part": (
            "Client/visitantes/A.cpp", '#include "A.h"\n#include "../pessoas/X.h"\n',
            ['Client/visitantes/A.cpp:2: "../pessoas/X.h"']),
        "from a part's windows up to its logic's neighbour": (
            "Client/visitantes/janelas/B.cpp", '#include "../../pessoas/X.h"\n',
            ['Client/visitantes/janelas/B.cpp:1: "../../pessoas/X.h"']),
        "a path from the repository, in quotes and in angle brackets": (
            "Client/visitantes/B.h", '#pragma once\n#include "Client/pessoas/X.h"\n'
            '#include <Client/pessoas/X.h>\n',
            ['Client/visitantes/B.h:2: "Client/pessoas/X.h"',
             'Client/visitantes/B.h:3: "Client/pessoas/X.h"']),
        "dots inside a name are no climb": (
            "Client/visitantes/A.cpp", '#include "x..y.h"\n', []),
    }


if __name__ == "__main__":
    unittest.main()
