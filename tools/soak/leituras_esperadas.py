#!/usr/bin/env python3
"""Classify every card read a soak's monitors gave up after it waited in
their queue ("waited N ms after the monitor took it ... not decided").

Usage: leituras_esperadas.py SOAK_FOLDER [--detail]

For each such line it finds the card presented (cartoes.log: TIME TERMINAL
CARD [note]) that the line speaks of, and says whether the read was

  passed over  a card presented later at the same terminal was decided
               (its "Passou cartão" line) before this one was given up: the
               terminal's reads were not decided in the order taken;
  late         every card decided at that terminal before the line was
               presented before this one: the terminal's queue was decided
               in order, slower than its cards came.

With each, the terminal's decisions in the 60 s before the line and the
cards presented there that still waited (the backlog) at that moment.
"""

import bisect
import collections
import datetime as dt
import glob
import os
import re
import sys

CABECA = re.compile(r"^\[(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)\] -> \(([^)]*)\) \(Zarvo: (\d+)\) (.*)$")
DECIDIDA = re.compile(r"Passou cartão no leitor \d[^.]*\. Cartão: \[(\d+)\]")
ESPEROU = re.compile(
    r"the card read at (\S+) \(terminal\) waited (\d+) ms after the monitor took it"
)
ADIADA = re.compile(
    r"the card read at (\S+) \(terminal\), kept while the terminal was not served, waits behind"
)
JANELA = dt.timedelta(seconds=60)
JANELA_DECISAO = dt.timedelta(seconds=75)


def hora_rastro(texto):
    return dt.datetime.strptime(texto, "%d/%m/%Y %H:%M:%S")


def hora_iso(texto):
    return dt.datetime.fromisoformat(texto)


def rastros(pasta):
    """The trace files of each station, oldest first (rotated ones numbered)."""
    r = {}
    for estacao in sorted(glob.glob(os.path.join(pasta, "*", "estacao"))):
        nome = os.path.basename(os.path.dirname(estacao))
        numerados = sorted(glob.glob(os.path.join(estacao, "Debug.[0-9]*.txt")))
        atual = os.path.join(estacao, "Debug.txt")
        r[nome] = numerados + ([atual] if os.path.exists(atual) else [])
    return r


def ler_rastro(arquivos, estacao):
    linhas = []
    for arquivo in arquivos:
        with open(arquivo, encoding="utf-8", errors="replace") as f:
            for bruta in f:
                m = CABECA.match(bruta.rstrip("\n"))
                if m:
                    linhas.append(
                        (hora_rastro(m.group(1)), estacao, m.group(2), int(m.group(3)), m.group(4))
                    )
    return linhas


def ler_cartoes(pasta):
    cartoes = []
    with open(os.path.join(pasta, "cartoes.log"), encoding="utf-8") as f:
        for linha in f:
            partes = linha.split(None, 3)
            if len(partes) < 3:
                continue
            cartoes.append(
                {
                    "quando": hora_iso(partes[0]),
                    "terminal": int(partes[1]),
                    "cartao": partes[2],
                    "nota": partes[3].strip() if len(partes) > 3 else "",
                    "decidida": None,
                    "largada": None,
                }
            )
    cartoes.sort(key=lambda c: c["quando"])
    return cartoes


def casar(cartoes, eventos):
    """Gives each decision and each drop its card presented, in trace order.

    A decision line takes the earliest card of its number at its terminal,
    presented in the 75 s before it (a read is decided within 60 s of being
    taken, or dropped), that nothing took yet. A drop line tells when its
    read was taken (its wait): of the cards presented at its terminal in the
    5 s before that moment that nothing took yet, the one nearest its stamp;
    none there, the earliest before it.
    """
    por_terminal = collections.defaultdict(list)
    for c in cartoes:
        por_terminal[c["terminal"]].append(c)
    largadas = []
    adiadas = []
    livre = lambda c: c["decidida"] is None and c["largada"] is None
    for quando, estacao, tag, terminal, texto in eventos:
        lista = por_terminal.get(terminal, [])
        ate = quando + dt.timedelta(seconds=1)
        m = DECIDIDA.search(texto)
        if m:
            for c in lista:
                if c["quando"] > ate:
                    break
                if c["quando"] >= quando - JANELA_DECISAO and livre(c) and c["cartao"] == m.group(1):
                    c["decidida"] = quando
                    break
            continue
        m = ADIADA.search(texto)
        if m:
            adiadas.append((terminal, hora_iso(m.group(1)), quando))
            continue
        m = ESPEROU.search(texto)
        if not m:
            continue
        carimbo = hora_iso(m.group(1))
        tomada = ate - dt.timedelta(milliseconds=int(m.group(2)))
        antes = [c for c in lista if c["quando"] <= tomada and livre(c)]
        perto = [c for c in antes if c["quando"] >= tomada - dt.timedelta(seconds=5)]
        escolhida = min(
            perto,
            key=lambda c: abs((c["quando"] - carimbo).total_seconds()),
            default=antes[0] if antes else None,
        )
        if escolhida is not None:
            escolhida["largada"] = quando
        largadas.append(
            {
                "quando": quando,
                "estacao": estacao,
                "terminal": terminal,
                "carimbo": carimbo,
                "esperouMs": int(m.group(2)),
                "cartao": escolhida,
            }
        )
    return por_terminal, largadas, adiadas


def classificar(por_terminal, largada):
    c = largada["cartao"]
    lista = por_terminal.get(largada["terminal"], [])
    quando = largada["quando"]
    if c is None:
        largada["classe"] = "unmatched"
        return
    antes = [
        o
        for o in lista
        if o["quando"] > c["quando"] and o["decidida"] is not None and o["decidida"] < quando
    ]
    largada["classe"] = "passed over" if antes else "late"
    largada["passaram"] = antes
    largada["decisoes60s"] = sum(
        1 for o in lista if o["decidida"] is not None and quando - JANELA <= o["decidida"] <= quando
    )
    largada["fila"] = sum(
        1
        for o in lista
        if o["quando"] <= quando
        and (o["decidida"] is None or o["decidida"] > quando)
        and (o["largada"] is None or o["largada"] >= quando)
    )
    largada["espera"] = (quando - c["quando"]).total_seconds()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    pasta = sys.argv[1]
    detalhe = "--detail" in sys.argv
    eventos = []
    for estacao, arquivos in rastros(pasta).items():
        eventos.extend(ler_rastro(arquivos, estacao))
    eventos.sort(key=lambda e: e[0])
    cartoes = ler_cartoes(pasta)
    por_terminal, largadas, adiadas = casar(cartoes, eventos)
    for largada in largadas:
        classificar(por_terminal, largada)
    classes = collections.Counter(l["classe"] for l in largadas)
    por_estacao = collections.Counter((l["estacao"], l["classe"]) for l in largadas)
    terminais = collections.Counter((l["estacao"], l["terminal"], l["classe"]) for l in largadas)
    print(f"{pasta}: {len(largadas)} reads given up after 60 s in the queue")
    for classe, n in sorted(classes.items()):
        print(f"  {classe}: {n}")
    for (estacao, classe), n in sorted(por_estacao.items()):
        print(f"  station {estacao}, {classe}: {n}")
    for (estacao, terminal, classe), n in sorted(terminais.items()):
        print(f"    {estacao} T{terminal} {classe}: {n}")
    # Every card decided after a card presented later at its terminal was:
    # out of the order taken (a read kept through an outage waits behind the
    # reads taken since by design: its monitor says "waits behind").
    inversoes = []
    for terminal, lista in sorted(por_terminal.items()):
        maior = None
        for c in sorted((c for c in lista if c["decidida"]), key=lambda c: c["decidida"]):
            if maior is not None and c["quando"] < maior["quando"] and c["decidida"] > maior["decidida"]:
                inversoes.append((terminal, c, maior))
            if maior is None or c["quando"] > maior["quando"]:
                maior = c
    print(f"  cards decided after a card presented later at their terminal: {len(inversoes)}")
    for terminal, c, maior in inversoes:
        # Its monitor put it back behind a card read since (its stamp near
        # its presentation, the line before its decision).
        adiada = any(
            t == terminal
            and abs((carimbo - c["quando"]).total_seconds()) <= 3
            and dita <= c["decidida"]
            for t, carimbo, dita in adiadas
        )
        print(
            f"    T{terminal} card {c['cartao']} presented {c['quando']:%H:%M:%S.%f}"[:-3]
            + f" decided {c['decidida']:%H:%M:%S}, after card {maior['cartao']} presented"
            f" {maior['quando']:%H:%M:%S} decided {maior['decidida']:%H:%M:%S}"
            + (": a kept read put back behind it (\"waits behind\")" if adiada else "")
        )
    for l in largadas:
        if l["classe"] == "late" and not detalhe:
            continue
        c = l["cartao"]
        cabeca = (
            f"{l['quando']:%H:%M:%S} {l['estacao']} T{l['terminal']} stamp {l['carimbo']:%H:%M:%S}"
            f" waited {l['esperouMs']} ms: {l['classe']}"
        )
        if c is None:
            print(cabeca + " (no card presented matches)")
            continue
        print(
            cabeca + f"; card {c['cartao']} presented {c['quando']:%H:%M:%S.%f}"[:-3]
            + f" ({l['espera']:.0f} s before), {l['decisoes60s']} decided there in the last"
            f" 60 s, {l['fila']} waiting there"
            + (f" [{c['nota']}]" if c["nota"] else "")
        )
        for o in l.get("passaram", []):
            print(
                f"    later card {o['cartao']} presented {o['quando']:%H:%M:%S}"
                f" decided {o['decidida']:%H:%M:%S}"
            )
    return 0


if __name__ == "__main__":
    sys.exit(main())
