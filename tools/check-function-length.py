#!/usr/bin/env python3
"""Fails when a function in the administration program's window files is
longer than the limit.

What it reads: the C++ window files of Client/, that is every .cpp and .h
file in a janelas/ folder of Client/ (Client/janelas/ and each part's
janelas/), and the program's own Client/main.cpp. Other files can be named
on the command line instead.

What it counts: a function's lines from the line where its definition
begins (the first line of its signature, return type included, after any
comment above it) to the line of its closing brace, both included. Blank
lines and comments inside count, as a reader sees them. A function is any
body at file, namespace or class level whose head has a parameter list: free
functions, member functions defined out of their class or inside it,
constructors with their initializer lists, operators. A lambda, a local
class or a nested block counts as part of the function that holds it; an
initializer of data ("= { ... }"), a class and a namespace are not functions.
Strings, characters, raw strings and comments are skipped, so a brace inside
them does not count.

Exit status: 0 when no function is over the limit, 1 when some are (each
listed as "file:line: name: N lines"), 2 on a usage error.
"""

import argparse
import pathlib
import re
import sys

LIMITE = 80

RAIZ = pathlib.Path(__file__).resolve().parent.parent


# A raw string's opening, with its encoding prefix: R"x( ... )x".
CRU = re.compile(r'(?:u8|u|U|L)?R"')


def sem_comentarios(texto):
    """The text with comments, strings and character literals blanked
    (newlines kept, so line numbers hold)."""
    saida = []
    i = 0
    n = len(texto)
    while i < n:
        c = texto[i]
        if texto.startswith("//", i):
            fim = texto.find("\n", i)
            fim = n if fim < 0 else fim
            saida.append(" " * (fim - i))
            i = fim
        elif texto.startswith("/*", i):
            fim = texto.find("*/", i + 2)
            fim = n if fim < 0 else fim + 2
            saida.append(re.sub(r"[^\n]", " ", texto[i:fim]))
            i = fim
        elif CRU.match(texto, i) and (i == 0 or not (texto[i - 1].isalnum() or texto[i - 1] == "_")):
            inicio = texto.find('R"', i)
            abre = texto.find("(", inicio)
            delimitador = texto[inicio + 2:abre]
            fim = texto.find(")" + delimitador + '"', abre)
            fim = n if fim < 0 else fim + len(delimitador) + 2
            saida.append('"' + re.sub(r"[^\n]", " ", texto[i + 1:fim - 1]) + '"')
            i = fim
        elif c == '"' or (c == "'" and not (i > 0 and texto[i - 1].isalnum() and texto[i - 1] not in "uUL")):
            # A quote that follows a digit or a letter is a digit separator
            # (1'000), not a character literal.
            j = i + 1
            while j < n and texto[j] != c and texto[j] != "\n":
                j += 2 if texto[j] == "\\" else 1
            j = min(j + 1, n)
            saida.append(c + " " * (j - i - 2) + c if j - i >= 2 else texto[i:j])
            i = j
        else:
            saida.append(c)
            i += 1
    return "".join(saida)


def sem_preprocessador(texto):
    """The text with preprocessor lines blanked (a #define's braces are not
    the file's)."""
    linhas = texto.split("\n")
    saida = []
    continua = False
    for linha in linhas:
        if continua or linha.lstrip().startswith("#"):
            continua = linha.rstrip().endswith("\\")
            saida.append("")
        else:
            saida.append(linha)
    return "\n".join(saida)


def sem_parenteses(cabeca):
    """The head with what lies inside its parentheses removed (the
    parentheses kept), to read its shape."""
    saida = []
    profundidade = 0
    for c in cabeca:
        if c == "(":
            if profundidade == 0:
                saida.append("(")
            profundidade += 1
        elif c == ")":
            profundidade = max(0, profundidade - 1)
            if profundidade == 0:
                saida.append(")")
        elif profundidade == 0:
            saida.append(c)
    return "".join(saida)


ROTULOS = re.compile(
    r"^(?:(?:public|protected|private|signals|Q_SIGNALS)\s*(?:slots|Q_SLOTS)?\s*:(?!:)\s*|(?:Q_OBJECT|Q_GADGET)\b\s*)+")

# What may follow a function's parameter list before its body.
CAUDA_FUNCAO = re.compile(
    r"\)\s*(?:const\b\s*)?(?:&{1,2}\s*)?(?:noexcept\b\s*(?:\(\)\s*)?)?"
    r"(?:(?:override|final)\b\s*)*(?:->.*)?$", re.S)
# A constructor's parameter list followed by its initializer list.
LISTA_INICIALIZACAO = re.compile(r"\)\s*(?:noexcept\b\s*(?:\(\)\s*)?)?:(?!:)", re.S)
LAMBDA = re.compile(r"=\s*\[[^\]]*\]\s*(?:\(\)\s*)?(?:mutable\b\s*)?(?:->.*)?$", re.S)


def tipo_do_bloco(cabeca):
    """What a brace at file, namespace or class level opens, from the text
    between the previous statement and it: "namespace", "classe", "funcao",
    "membro" (a brace of a constructor's initializer list) or "dados"."""
    plana = ROTULOS.sub("", sem_parenteses(cabeca).strip())
    if re.match(r"^(inline\s+)?namespace\b", plana) or re.match(r'^extern\s*"', plana):
        return "namespace"
    sem_template = re.sub(r"^template\s*<.*?>\s*", "", plana, flags=re.S)
    if re.match(r"^(class|struct|union|enum)\b", sem_template) and "(" not in sem_template:
        return "classe"
    if LAMBDA.search(plana):
        return "funcao"
    sem_operador = re.sub(r"\boperator\s*[^\s(]*\s*\(", "operator(", plana)
    if LISTA_INICIALIZACAO.search(sem_operador):
        antes = plana.rstrip()
        return "funcao" if antes.endswith(")") or antes.endswith("}") else "membro"
    if "=" in sem_operador.split("(")[0]:
        return "dados"
    if CAUDA_FUNCAO.search(sem_operador):
        return "funcao"
    return "dados"


def nome_da_funcao(cabeca):
    plana = " ".join(ROTULOS.sub("", cabeca.strip()).split())
    plana = re.sub(r"^template\s*<.*?>\s*", "", plana)
    operador = re.search(r"([\w:~]*operator\s*[^\s(]*)\s*\(", plana)
    if operador:
        return operador.group(1)
    if LAMBDA.search(sem_parenteses(plana)):
        antes = plana.split("=")[0].split()
        return antes[-1] if antes else "?"
    antes = plana.split("(")[0].replace("*", " ").replace("&", " ").split()
    return antes[-1] if antes else "?"


def fim_do_bloco(limpo, abre):
    """The index of the brace that closes the one at abre."""
    profundidade = 0
    for j in range(abre, len(limpo)):
        if limpo[j] == "{":
            profundidade += 1
        elif limpo[j] == "}":
            profundidade -= 1
            if profundidade == 0:
                return j
    return len(limpo) - 1


def funcoes(texto):
    """Each function of a file as (first line, last line, name), lines
    counted from 1."""
    limpo = sem_preprocessador(sem_comentarios(texto))
    achadas = []
    abertos = []  # kinds of the open namespace and class braces
    inicio_cabeca = 0
    i = 0
    while i < len(limpo):
        c = limpo[i]
        if c == "{":
            cabeca = limpo[inicio_cabeca:i]
            tipo = tipo_do_bloco(cabeca)
            if tipo in ("namespace", "classe"):
                abertos.append(tipo)
                inicio_cabeca = i + 1
            elif tipo == "membro":
                # The head goes on past a member's braces to the body.
                i = fim_do_bloco(limpo, i)
            else:
                fim = fim_do_bloco(limpo, i)
                if tipo == "funcao":
                    sem_rotulo = ROTULOS.sub("", cabeca.lstrip())
                    comeco = i - len(sem_rotulo)
                    primeira = limpo.count("\n", 0, comeco) + 1
                    ultima = limpo.count("\n", 0, fim) + 1
                    achadas.append((primeira, ultima, nome_da_funcao(sem_rotulo)))
                i = fim
                inicio_cabeca = i + 1
        elif c == "}":
            if abertos:
                abertos.pop()
            inicio_cabeca = i + 1
        elif c == ";":
            inicio_cabeca = i + 1
        i += 1
    return achadas


def arquivos_de_janela():
    cliente = RAIZ / "Client"
    lista = sorted(p for p in cliente.rglob("*") if p.suffix in (".cpp", ".h") and "janelas" in p.relative_to(cliente).parts[:-1])
    principal = cliente / "main.cpp"
    if principal.exists():
        lista.append(principal)
    return lista


def main():
    analisador = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="\n\n".join(__doc__.split("\n\n")[1:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    analisador.add_argument("arquivos", nargs="*", metavar="FILE",
                            help="files to read instead of the window files of Client/")
    analisador.add_argument("--limit", type=int, default=LIMITE,
                            help="the most lines a function may have (default %(default)s)")
    analisador.add_argument("--exclude", action="append", default=[], metavar="FOLDER",
                            help="a folder under the project's root to leave out (repeatable)")
    analisador.add_argument("--list", action="store_true",
                            help="list every function over the limit and exit 0 (a survey, not a check)")
    argumentos = analisador.parse_args()

    caminhos = [pathlib.Path(a).resolve() for a in argumentos.arquivos] or arquivos_de_janela()
    excluidas = [(RAIZ / e).resolve() for e in argumentos.exclude]
    for pasta in excluidas:
        if not pasta.is_dir():
            print(f"check-function-length: {pasta} is no folder", file=sys.stderr)
            return 2
    caminhos = [c for c in caminhos if not any(pasta in c.parents for pasta in excluidas)]
    longas = []
    for caminho in caminhos:
        texto = caminho.read_text(encoding="utf-8", errors="replace")
        for primeira, ultima, nome in funcoes(texto):
            tamanho = ultima - primeira + 1
            if tamanho > argumentos.limit:
                try:
                    mostrado = caminho.relative_to(RAIZ)
                except ValueError:
                    mostrado = caminho
                longas.append((tamanho, f"{mostrado}:{primeira}: {nome}: {tamanho} lines"))
    longas.sort(key=lambda item: (-item[0], item[1]))
    for _, linha in longas:
        print(linha)
    if longas and not argumentos.list:
        print(f"check-function-length: {len(longas)} functions over {argumentos.limit} lines"
              " (split them into named steps)", file=sys.stderr)
        return 1
    if not longas:
        print(f"check-function-length: {len(caminhos)} files, no function over {argumentos.limit} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
