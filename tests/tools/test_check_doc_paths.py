"""The check of the paths the guide and the READMEs name: what it takes for a
path of the repository, where it looks for it, and what it leaves alone.
Each case is a small repository of its own with the check copied in."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                      pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-doc-paths.py")

# What every case's repository holds besides its documents.
KEPT = ["Client/janelas/PreviaImpressao.h", "Client/contexto/FerramentasMain.cpp",
        "Client/visitantes/CCadastroVisitantes.h", "shared/modGlobal.h", "docs/guide/tests.md",
        "Monitoramento/motor/COLZarvo.h"]


def run_check(documents, untracked=None):
    with tempfile.TemporaryDirectory() as d:
        repo = pathlib.Path(d)
        (repo / "tools").mkdir()
        shutil.copy(SCRIPT, repo / "tools" / "check-doc-paths.py")
        for path in KEPT:
            (repo / path).parent.mkdir(parents=True, exist_ok=True)
            (repo / path).write_text("\n")
        for path, text in documents.items():
            (repo / path).parent.mkdir(parents=True, exist_ok=True)
            (repo / path).write_text(text)
        (repo / ".gitignore").write_text("/build/\n")
        subprocess.run(["git", "init", "-q", "."], cwd=repo, check=True)
        subprocess.run(["git", "add", "-A"], cwd=repo, check=True)
        for path in untracked or []:
            (repo / path).parent.mkdir(parents=True, exist_ok=True)
            (repo / path).write_text("\n")
        return subprocess.run([sys.executable, "tools/check-doc-paths.py"], cwd=repo,
                              capture_output=True, text=True)


class PathsOfTheGuideAndTheReadmes(unittest.TestCase):
    # Each case: the documents, and the lines the check names ("document:
    # line: path"); none when they pass.
    CASES = {
        "a file that moved, named from the root in the guide": (
            {"docs/guide/registers.md": "The rights are in\n`Client/principal/FerramentasMain.cpp`.\n"},
            ["docs/guide/registers.md:2: Client/principal/FerramentasMain.cpp"]),
        "the same file where it is": (
            {"docs/guide/registers.md": "In `Client/contexto/FerramentasMain.cpp`.\n"}, []),
        "beside the README, by a class's name without its extension": (
            {"Client/README.md": "the preview (`janelas/PreviaImpressao`, `janelas/`)\n"}, []),
        "from a folder above the README": (
            {"Client/visitantes/README.md": "over `shared/modGlobal.h` and `janelas/PreviaImpressao`\n"},
            []),
        "a part's README naming a file of its part that is gone": (
            {"Client/visitantes/README.md": "x\n\nthe service (`janelas/CCadastroVisitantes.h`)\n"},
            ["Client/visitantes/README.md:3: janelas/CCadastroVisitantes.h"]),
        "links, relative to the document": (
            {"docs/guide/README.md": "[tests](tests.md#fixtures), [x](../../Client/README.md), "
             "[web](https://example.org/a/b)\n[gone](monitor.md)\n"},
            ["docs/guide/README.md:1: ../../Client/README.md",
             "docs/guide/README.md:2: monitor.md"]),
        "what is no path of the repository": (
            {"README.md": "`/var/lib/portaris`, `build/bin/Portaris`, `dd/mm/yyyy`, "
             "`Monitoramento/motor/...`, `tests/<part>/CMakeLists.txt`, `\"../pessoas/X.h\"`, "
             "`https://example.org/x/y`, `Client/*/janelas/*.ui`, `cd build && ctest`\n"},
            []),
        "an include's spelling is read as its path": (
            {"Monitoramento/README.md": "`\"motor/COLZarvo.h\"` and `<motor/Gone.h>`\n"},
            ["Monitoramento/README.md:1: motor/Gone.h"]),
        "a fenced block is an example, not a reference": (
            {"README.md": "```\ncd build/tests/Client && cat Client/gone.txt\n`Client/gone.h`\n```\n"},
            []),
        "only the guide and the READMEs are read": (
            {"docs/notes.md": "`Client/gone.h`\n", "Client/NOTES.md": "`Client/gone.h`\n"}, []),
    }

    def test_cases(self):
        for name, (documents, named) in self.CASES.items():
            with self.subTest(name):
                result = run_check(documents)
                if named:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    listed = [l.strip() for l in result.stderr.splitlines()[1:]]
                    self.assertEqual(listed, named)
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_file_not_yet_added_counts_and_the_build_folder_does_not(self):
        documents = {"README.md": "`Client/novo/Novo.h` and `build/Client/gerado.h`\n"}
        result = run_check(documents, untracked=["Client/novo/Novo.h", "build/Client/gerado.h"])
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run_check({"README.md": "`Client/janelas/Gerado.h`\n"},
                           untracked=["build/Client/janelas/Gerado.h"])
        self.assertEqual(result.returncode, 1, result.stderr)


if __name__ == "__main__":
    unittest.main()
