#!/usr/bin/env python3
"""Builds engine/drag_table_data.cpp: the Cd of laws 0..9 every 0.025 Mach from 0 to 4.2.

How the 169 rows of each law are made:

* Anchors: the rows below (the program's reference rows, ANCHORS) are held exactly, and
  so are the stated maxima (G1 0.6627 at Mach 1.375, GS 1.0091 at 1.625, GL 0.8188 at
  2.825, G7 0.4043 at 1.05), and the further known rows of KNOWN (G1 0.2593 at Mach
  0.025).
* G7 is the published function itself: a maker's G7 BC is referenced to it. Every Mach
  number G7.csv lists (up to 4.2) is an anchor with the published value, which wins over
  a reference row that differs (the transonic rows 0.85 to 1.05 and the row at 4.0);
  the reference row at 4.1, which the published function does not list, stays.
* G1, G7, GS: the public standard drag functions in G1.csv, G7.csv, GS.csv (their own
  Mach steps) are interpolated to the 0.025 grid with a monotone piecewise cubic
  (Fritsch-Carlson), held flat past their last point. Each value is then multiplied by
  a correction factor that is interpolated linearly in Mach between the anchors, where
  it is anchor / public value, so the column passes exactly through every anchor.
* RA4, GA, GA2, SLG0, SLG1, WC0, GL: a monotone piecewise cubic (Fritsch-Carlson)
  through the anchors alone. Being shape-preserving, it never overshoots: a maximum or a
  dip of the anchors (the dip between Mach 4.0 and 4.2) is kept where it lies.
* Every value is rounded to four decimals. The script checks every anchor and that each
  stated maximum is the column's largest value (a neighbouring row may equal it after
  rounding), and fails otherwise.

Run from the repository root:  python3 tools/drag-table/make_drag_table.py
Only the standard library is needed.
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "engine", "drag_table_data.cpp")

LAWS = ["G1", "GA", "GS", "RA4", "G7", "GA2", "SLG0", "SLG1", "WC0", "GL"]

ANCHOR_MACH = [0, 0.2, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.2,
               1.5, 2, 3, 4, 4.1, 4.2]
ANCHOR_ROWS = """
0.2629 0.4010 0.4662 0.2283 0.1198 0.5337 0.2100 0.1450 0.2671 0.3331
0.2344 0.2610 0.4772 0.2281 0.1193 0.3377 0.1941 0.1417 0.2213 0.2524
0.2104 0.1948 0.4882 0.2281 0.1193 0.1819 0.1999 0.1458 0.1582 0.2097
0.2032 0.1880 0.4970 0.2281 0.1194 0.1690 0.2090 0.1510 0.1547 0.2026
0.2034 0.1937 0.5260 0.2281 0.1194 0.1781 0.2190 0.1520 0.1796 0.2050
0.2170 0.2123 0.5920 0.2288 0.1202 0.1977 0.2320 0.1550 0.2072 0.2168
0.2546 0.2601 0.6610 0.2334 0.1242 0.2478 0.2460 0.1600 0.2362 0.2545
0.2901 0.2958 0.6982 0.2382 0.1248 0.2772 0.2527 0.1621 0.2480 0.2908
0.3415 0.3467 0.7370 0.2604 0.1664 0.3159 0.2770 0.1780 0.2624 0.3412
0.4092 0.4168 0.7758 0.3144 0.2751 0.3709 0.3610 0.2500 0.2864 0.4058
0.4805 0.4901 0.8140 0.3975 0.3803 0.4357 0.5420 0.4020 0.3166 0.4845
0.5416 0.5496 0.8511 0.4962 0.4122 0.4995 0.6916 0.4904 0.3342 0.5454
0.5883 0.5930 0.8870 0.5719 0.4014 0.5390 0.7650 0.5290 0.3451 0.5875
0.6393 0.6411 0.9510 0.5831 0.3884 0.5827 0.8331 0.5770 0.3572 0.6400
0.6573 0.6761 1.0080 0.5513 0.3440 0.6145 0.8681 0.6170 0.3660 0.6792
0.5934 0.6691 1.0010 0.5323 0.2980 0.6081 0.8611 0.6100 0.3642 0.7602
0.5133 0.6291 0.9610 0.5091 0.2424 0.5718 0.8211 0.5700 0.3542 0.8170
0.5005 0.5961 0.9280 0.4969 0.1941 0.5418 0.7881 0.5370 0.3459 0.7452
0.4788 0.5887 0.9206 0.4913 0.1901 0.5351 0.7807 0.5296 0.3440 0.7314
0.4998 0.5961 0.9280 0.4961 0.1861 0.5418 0.7881 0.5370 0.3459 0.7169
"""
# Stated maxima (law -> (Mach, Cd)); they join the anchors of their law.
MAXIMA = {"G1": (1.375, 0.6627), "G7": (1.05, 0.4043), "GS": (1.625, 1.0091),
          "GL": (2.825, 0.8188)}
# Further rows known from the program's own checks (law -> {Mach: Cd}).
KNOWN = {"G1": {0.025: 0.2593}}
PUBLIC = {"G1": "G1.csv", "G7": "G7.csv", "GS": "GS.csv"}
# Laws whose published function holds at every Mach number it lists.
PUBLISHED_HOLDS = {"G7"}
ROWS = 169


def pchip_slopes(xs, ys):
    """Fritsch-Carlson slopes of a monotone piecewise cubic through (xs, ys)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    if n == 2:
        return [d[0], d[0]]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])

    def end(h0, h1, d0, d1):
        s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if s * d0 <= 0:
            return 0.0
        if d0 * d1 <= 0 and abs(s) > abs(3 * d0):
            return 3 * d0
        return s
    m[0] = end(h[0], h[1], d[0], d[1])
    m[-1] = end(h[-1], h[-2], d[-1], d[-2])
    return m


def pchip(xs, ys, x):
    if x <= xs[0]:
        return ys[0]
    if x >= xs[-1]:
        return ys[-1]
    m = pchip_slopes(xs, ys)
    i = 0
    while x > xs[i + 1]:
        i += 1
    h = xs[i + 1] - xs[i]
    t = (x - xs[i]) / h
    h00 = (1 + 2 * t) * (1 - t) ** 2
    h10 = t * (1 - t) ** 2
    h01 = t * t * (3 - 2 * t)
    h11 = t * t * (t - 1)
    return h00 * ys[i] + h10 * h * m[i] + h01 * ys[i + 1] + h11 * h * m[i + 1]


def linear(xs, ys, x):
    if x <= xs[0]:
        return ys[0]
    if x >= xs[-1]:
        return ys[-1]
    i = 0
    while x > xs[i + 1]:
        i += 1
    return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i])


def read_public(name):
    xs, ys = [], []
    with open(os.path.join(HERE, name), newline="") as f:
        for row in csv.DictReader(f):
            xs.append(float(row["mach"]))
            ys.append(float(row["cd"]))
    return xs, ys


def anchors_of(law_index):
    rows = [line.split() for line in ANCHOR_ROWS.strip().splitlines()]
    pts = {round(m, 3): float(r[law_index]) for m, r in zip(ANCHOR_MACH, rows)}
    law = LAWS[law_index]
    if law in MAXIMA:
        m, cd = MAXIMA[law]
        pts[round(m, 3)] = cd
    for m, cd in KNOWN.get(law, {}).items():
        pts[round(m, 3)] = cd
    if law in PUBLISHED_HOLDS:
        for m, cd in zip(*read_public(PUBLIC[law])):
            if m <= 0.025 * (ROWS - 1) + 1e-9:
                pts[round(m, 3)] = cd
    xs = sorted(pts)
    return xs, [pts[x] for x in xs]


def build_column(law_index):
    law = LAWS[law_index]
    ax, ay = anchors_of(law_index)
    grid = [round(0.025 * r, 3) for r in range(ROWS)]
    if law in PUBLIC:
        px, py = read_public(PUBLIC[law])
        factors = [cd / pchip(px, py, m) for m, cd in zip(ax, ay)]
        col = [pchip(px, py, m) * linear(ax, factors, m) for m in grid]
    else:
        col = [pchip(ax, ay, m) for m in grid]
    return [round(v + 0.0, 4) for v in col], ax, ay


def check(law, col, ax, ay):
    ok = True
    for m, cd in zip(ax, ay):
        r = round(m / 0.025)
        if abs(col[r] - cd) > 1e-9:
            print(f"{law}: row {m} is {col[r]}, wants {cd}", file=sys.stderr)
            ok = False
    if law in MAXIMA:
        m, cd = MAXIMA[law]
        top = max(col)
        if top != cd or col[round(m / 0.025)] != cd:
            print(f"{law}: maximum {top}, wants {cd} at {m}",
                  file=sys.stderr)
            ok = False
    if min(col) <= 0:
        print(f"{law}: non-positive Cd", file=sys.stderr)
        ok = False
    return ok


def main():
    columns = []
    ok = True
    for i, law in enumerate(LAWS):
        col, ax, ay = build_column(i)
        ok = check(law, col, ax, ay) and ok
        columns.append(col)
    if not ok:
        return 1
    lines = [
        "// Generated by tools/drag-table/make_drag_table.py; edit the script, not this file.",
        "// Cd of laws 0..9 (G1 GA GS RA4 G7 GA2 SLG0 SLG1 WC0 GL), row r = Mach 0.025 * r.",
        '#include "engine/drag.h"',
        "",
        "const float BuiltInDragCd[kDragRows][kTabulatedLaws] = {",
    ]
    for r in range(ROWS):
        vals = ", ".join(f"{columns[c][r]:.4f}f" for c in range(len(LAWS)))
        lines.append(f"    {{{vals}}},  // Mach {0.025 * r:.3f}")
    lines.append("};")
    tmp = OUT + ".tmp"
    with open(tmp, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
