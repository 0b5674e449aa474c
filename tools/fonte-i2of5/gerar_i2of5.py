#!/usr/bin/python3
"""Writes the bar-code font the administration program carries for visitor
badges: "Interleaved 2of5", a TrueType font whose characters are the start
pattern "(", the stop pattern ")" and one character per digit pair, 00 to 49
at the codes 48 to 97 and 50 to 99 at the codes 192 to 241 (Latin-1).

An em is 1000 units; a narrow element (bar or space) is 40 units and a wide
one 120, so a pair character is 720 units wide: the first digit in the bars,
the second in the spaces, bar first. Bars run from the baseline up to 688;
below the baseline each pair shows its two digits as figures, the zero
slashed.

Needs python3-fonttools (Debian). Usage:
    tools/fonte-i2of5/gerar_i2of5.py Client/resources/I2of5.ttf
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

NARROW = 40
WIDE = 120
BAR_TOP = 688
DESCENT = 250
FIGURE_BOTTOM = -250
FIGURE_TOP = -72

# Widths of the five elements of each digit: N narrow, W wide.
PATTERNS = {
    0: "NNWWN", 1: "WNNNW", 2: "NWNNW", 3: "WWNNN", 4: "NNWNW",
    5: "WNWNN", 6: "NWWNN", 7: "NNNWW", 8: "WNNWN", 9: "NWNWN",
}

# Seven segments of a figure: a top, b top right, c bottom right, d bottom,
# e bottom left, f top left, g middle.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc",
    5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def width(code):
    return WIDE if code == "W" else NARROW


def rect(pen, x0, y0, x1, y1):
    # Clockwise, as TrueType fills outer contours.
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def figure(pen, digit, centre):
    w, s = 150, 22
    x0, x1 = centre - w // 2, centre + w // 2
    y0, y1 = FIGURE_BOTTOM + 8, FIGURE_TOP - 8
    ym = (y0 + y1) // 2
    parts = {
        "a": (x0, y1 - s, x1, y1),
        "d": (x0, y0, x1, y0 + s),
        "g": (x0, ym - s // 2, x1, ym + s // 2),
        "f": (x0, ym, x0 + s, y1),
        "b": (x1 - s, ym, x1, y1),
        "e": (x0, y0, x0 + s, ym),
        "c": (x1 - s, y0, x1, ym),
    }
    for segment in SEGMENTS[digit]:
        rect(pen, *parts[segment])
    if digit == 0:
        # Slashed: six segments alone are a plain rectangle, which reads as
        # the box of a missing glyph.
        bx, by = x0 + s, y0 + s
        tx, ty = x1 - s, y1 - s
        t = 2 * s
        pen.moveTo((bx, by))
        pen.lineTo((bx, by + t))
        pen.lineTo((tx, ty))
        pen.lineTo((tx, ty - t))
        pen.closePath()


def pair_glyph(first, second):
    pen = TTGlyphPen(None)
    x = 0
    for bar, space in zip(PATTERNS[first], PATTERNS[second]):
        rect(pen, x, 0, x + width(bar), BAR_TOP)
        x += width(bar) + width(space)
    figure(pen, first, 180)
    figure(pen, second, 540)
    return pen.glyph(), x


def bars(elements):
    """Alternating bar and space widths, bar first."""
    pen = TTGlyphPen(None)
    x = 0
    for i, w in enumerate(elements):
        if i % 2 == 0 and w:
            rect(pen, x, 0, x + w, BAR_TOP)
        x += w
    return pen.glyph(), x


def main(destination):
    order = [".notdef", "space", "start", "stop"]
    glyphs = {}
    metrics = {}
    empty = TTGlyphPen(None).glyph()
    glyphs[".notdef"] = empty
    metrics[".notdef"] = (720, 0)
    glyphs["space"] = empty
    metrics["space"] = (720, 0)
    glyphs["start"], w = bars([NARROW, NARROW, NARROW, NARROW])
    metrics["start"] = (w, 0)
    glyphs["stop"], w = bars([WIDE, NARROW, NARROW, NARROW])
    metrics["stop"] = (w, 0)
    cmap = {32: "space", ord("("): "start", ord(")"): "stop"}
    for pair in range(100):
        name = "pair%02d" % pair
        glyph, w = pair_glyph(pair // 10, pair % 10)
        assert w == 720, (pair, w)
        glyphs[name] = glyph
        metrics[name] = (720, 0)
        order.append(name)
        cmap[pair + 48 if pair < 50 else pair + 142] = name

    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=BAR_TOP, descent=-DESCENT)
    family = "Interleaved 2of5"
    fb.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": family,
        "fullName": family,
        "psName": "Interleaved2of5",
        "version": "Version 1.0",
    })
    fb.setupOS2(sTypoAscender=BAR_TOP, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=BAR_TOP, usWinDescent=DESCENT)
    fb.setupPost()
    fb.save(destination)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gerar_i2of5.py <file.ttf>")
    main(sys.argv[1])
