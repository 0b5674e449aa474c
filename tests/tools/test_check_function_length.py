"""The window functions' length checker: what it takes for a function, where
a function begins and ends, and what it answers."""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-function-length.py")
_spec = importlib.util.spec_from_file_location("checker", CHECKER)
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)


def found(text):
    return [(name, last - first + 1) for first, last, name in checker.funcoes(text)]


class WhatIsAFunction(unittest.TestCase):
    # Each case: a piece of C++ and the functions found in it, with their
    # lines (from the signature's first line to the closing brace).
    CASES = {
        "a member defined out of its class": (
            "void A::f()\n{\n    g();\n}\n", [("A::f", 4)]),
        "the return type on its own line and a comment above": (
            "// why\nQWidget *\nA::pagina()\n{\n}\n", [("A::pagina", 4)]),
        "a constructor with a braced member initializer": (
            "A::A(int x)\n    : B(x)\n    , m{x}\n{\n    h();\n}\n", [("A::A", 6)]),
        "members defined in their class, past an access label": (
            "class A {\n    int x{0};\n    std::function<void()> f{};\npublic:\n"
            "    void g() const { if (x) { h(); } }\n    A() : x{1} { }\n};\n",
            [("g", 1), ("A", 1)]),
        "a data table is no function": (
            "const QList<Linha> linhas = {\n    { 1, f(2) },\n    { 3, g(4) },\n};\n", []),
        "a lambda kept in a variable is one": (
            "auto soma = [](int a) {\n    return a;\n};\n", [("soma", 3)]),
        "braces in strings, characters and comments do not count": (
            "void f()\n{\n    s = \"}{\";\n    c = '{';\n    /* { */\n    // {\n"
            "    r = R\"x(})x\";\n}\n", [("f", 8)]),
        "a lambda inside counts with its function": (
            "void f()\n{\n    connect(a, b, [] {\n        g();\n    });\n}\n", [("f", 6)]),
        "namespaces, operators and templates": (
            "namespace {\nbool operator==(A a, B b)\n{\n    return true;\n}\n}\n"
            "template<typename T>\nT t(T a) noexcept\n{\n    return a;\n}\n",
            [("operator==", 4), ("t", 5)]),
        "a macro's braces are not the file's": (
            "#define M(a) { a\nvoid f()\n{\n}\n", [("f", 3)]),
        "an enumeration is no function": (
            "enum class E { A, B };\nvoid f() { }\n", [("f", 1)]),
    }

    def test_cases(self):
        for name, (text, expected) in self.CASES.items():
            with self.subTest(name):
                self.assertEqual(found(text), expected)


class WhatItAnswers(unittest.TestCase):
    def run_checker(self, *args):
        return subprocess.run([sys.executable, str(CHECKER), *args], capture_output=True, text=True)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.file = pathlib.Path(self.folder.name) / "frmJanela.cpp"
        body = "".join(f"    passo{i}();\n" for i in range(80))
        self.file.write_text("void frmJanela::longa()\n{\n" + body + "}\n\nvoid frmJanela::curta()\n{\n}\n")

    def test_a_function_over_the_limit_fails_with_its_place_and_length(self):
        r = self.run_checker(str(self.file))
        self.assertEqual(r.returncode, 1)
        self.assertIn("frmJanela.cpp:1: frmJanela::longa: 83 lines", r.stdout)
        self.assertNotIn("curta", r.stdout)

    def test_the_limit_is_inclusive(self):
        self.assertEqual(self.run_checker("--limit", "83", str(self.file)).returncode, 0)
        self.assertEqual(self.run_checker("--limit", "82", str(self.file)).returncode, 1)

    def test_a_survey_lists_without_failing(self):
        r = self.run_checker("--list", str(self.file))
        self.assertEqual(r.returncode, 0)
        self.assertIn("frmJanela::longa", r.stdout)

    def test_an_exclusion_must_name_a_folder(self):
        self.assertEqual(self.run_checker("--exclude", "no/such/folder").returncode, 2)


if __name__ == "__main__":
    unittest.main()
