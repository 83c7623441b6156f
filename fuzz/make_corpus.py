#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses: fuzz/corpus/<harness>/, one folder per
fuzz_<harness>.cpp. Real, small files the readers take as they are (the built-in setups,
preferences, database lines, reticle texts, statistics data files), archives that reach
the extraction and its checks, and PNG pictures of every colour type, so that a run
starts inside the code and not at its first test. Run again after a change of the built-in files:

    python3 fuzz/make_corpus.py
"""
import io
import os
import shutil
import stat
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, "corpus")
FIXED_TIME = (2024, 1, 1, 0, 0, 0)  # archives come out byte for byte the same each run


def resource(*parts):
    with open(os.path.join(ROOT, "resources", *parts), "rb") as f:
        return f.read()


def write(harness, name, data):
    folder = os.path.join(OUT, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- PNG pictures ---------------------------------------------------------------

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, palette=None, trns=None, interlaced=False):
    """rows: the raw scanlines (without filter bytes) of the picture, or of its seven
    Adam7 passes in order when interlaced. The rows take the five filter types in turn
    (any bytes are a valid picture under each); palette pictures keep filter 0 so that
    their indexes stay inside the palette."""
    raw = b"".join(bytes([0 if colour == 3 else i % 5]) + row for i, row in enumerate(rows))
    body = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", body)
    if palette is not None:
        out += chunk(b"PLTE", palette)
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return out


def bits_per_pixel(depth, colour):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    return depth * channels


def scanlines(width, height, depth, colour, seed):
    size = (width * bits_per_pixel(depth, colour) + 7) // 8
    return [bytes((seed * 31 + y * 17 + x * 7) & 0xFF for x in range(size)) for y in range(height)]


def adam7_passes(width, height, depth, colour):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    rows = []
    for n, (x0, y0, dx, dy) in enumerate(passes):
        w = (width - x0 + dx - 1) // dx if width > x0 else 0
        h = (height - y0 + dy - 1) // dy if height > y0 else 0
        if w and h:
            rows += scanlines(w, h, depth, colour, n)
    return rows


def make_pngs():
    cases = [  # width, height, depth, colour
        (1, 1, 1, 0), (7, 5, 2, 0), (9, 3, 4, 0), (16, 16, 8, 0), (5, 4, 16, 0),
        (3, 3, 8, 2), (8, 2, 16, 2),
        (6, 6, 1, 3), (5, 5, 4, 3), (12, 7, 8, 3),
        (4, 4, 8, 4), (3, 2, 16, 4),
        (1, 1, 8, 6), (10, 6, 8, 6), (33, 3, 8, 6), (4, 3, 16, 6),
    ]
    for width, height, depth, colour in cases:
        palette = bytes(range(0, 48)) if colour == 3 else None
        trns = b"\x00\x80\xff" if colour == 3 else None
        rows = scanlines(width, height, depth, colour, width + height)
        if colour == 3 and depth == 8:  # indexes within the 16-entry palette
            rows = [bytes(b & 0x0F for b in r) for r in rows]
        name = "c%d-d%d-%dx%d.png" % (colour, depth, width, height)
        write("png", name, png(width, height, depth, colour, rows, palette, trns))
    write("png", "grey-trns.png", png(4, 4, 8, 0, scanlines(4, 4, 8, 0, 1), trns=b"\x00\x10"))
    write("png", "rgb-trns.png", png(4, 4, 8, 2, scanlines(4, 4, 8, 2, 2), trns=b"\x00\x10\x00\x20\x00\x30"))
    write("png", "interlaced-rgba.png", png(9, 9, 8, 6, adam7_passes(9, 9, 8, 6), interlaced=True))
    write("png", "interlaced-grey.png", png(5, 7, 4, 0, adam7_passes(5, 7, 4, 0), interlaced=True))
    write("png", "builtin-icon.png", resource("images", "60.png"))
    write("png", "builtin-arrow.png", resource("images", "66.png"))


# ---- ZIP archives -----------------------------------------------------------------

def entry(name, method=zipfile.ZIP_DEFLATED, mode=0o100644):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = method
    info.create_system = 3  # Unix, so that the mode bits below count
    info.external_attr = mode << 16
    return info


def archive(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for info, data in entries:
            z.writestr(info, data)
    return buf.getvalue()


def make_zips(reticle_text, reticle_png):
    pair = [(entry("Fuzz Reticle.txt"), reticle_text), (entry("Fuzz Reticle.png", zipfile.ZIP_STORED), reticle_png)]
    write("zip", "good-pair.zip", archive(pair))
    write("zip", "stored-pair.zip", archive([(entry(i.filename, zipfile.ZIP_STORED), d) for i, d in pair]))
    write("zip", "dot-dot-name.zip", archive(pair + [(entry("../escape.txt"), b"outside\n")]))
    write("zip", "absolute-name.zip", archive([(entry("/tmp/abs.txt"), b"abs\n")] + pair))
    write("zip", "link-entry.zip", archive(pair + [(entry("link.txt", zipfile.ZIP_STORED, 0o120777), b"../../etc/passwd")]))
    write("zip", "nested-folder.zip", archive(
        [(entry("Reticles/", zipfile.ZIP_STORED, 0o040755), b""),
         (entry("Reticles/Inner/", zipfile.ZIP_STORED, 0o040755), b"")] +
        [(entry("Reticles/Inner/" + i.filename, i.compress_type), d) for i, d in pair]))
    write("zip", "backslash-name.zip", archive([(entry("dir\\file.txt"), b"x\n")] + pair))
    write("zip", "empty.zip", archive([]))
    write("zip", "one-byte-entries.zip", archive([(entry("a%d.txt" % i), bytes([65 + i])) for i in range(4)]))


# ---- Texts -------------------------------------------------------------------------

def make_texts():
    setups = sorted(os.listdir(os.path.join(ROOT, "resources", "setups")))
    for name in setups:
        if name.endswith(".dat"):
            write("setup_file", name.replace(" ", "_"), resource("setups", name))
    for name in ("first-run.prefs", "sample.prefs"):
        with open(os.path.join(ROOT, "tests", "data", "fixtures", "prefs", name), "rb") as f:
            write("keyvalue", name, f.read())
    write("keyvalue", "few-keys.prefs", b"\xef\xbb\xbf\nwinX(0) = 3000\nNRUNS = 9223372036854775807\n"
                                        b"PanelTab = 10\nsetupFileName$ = 22 LR HV.dat\nTableStep = 5.0\n")
    write("keyvalue", "setup-as-prefs.dat", resource("setups", "177 Airgun.dat"))
    # a BC with more digits than the file keeps and the spread at its quarter of it: the
    # spread is held against the BC as the file keeps it
    write("keyvalue", "bc-spread-at-its-limit.prefs", b"\xef\xbb\xbf\nBC = 0.01224\nBCVAR = 0.0050\n")
    # air that contradicts itself, as a previous version wrote it: brought together at the start
    write("keyvalue", "pressure-fault.prefs", b"\xef\xbb\xbf\nPRES = 13.754\nMSLP = 20.000\nALT = 10000.0\n")

    db = resource("projectiles", "projectiles.tsv").split(b"\n")
    write("projectile_db", "first-lines.tsv", b"\n".join(db[:6]) + b"\n")
    write("projectile_db", "groups.tsv", b"\n".join(db[i] for i in (0, 110, 120, 205, 235, 240)) + b"\n")
    write("projectile_db", "crlf-bom.tsv", b"\xef\xbb\xbf" + b"\r\n".join(db[:4]) + b"\r\n")
    write("projectile_db", "merge-layout.tsv", b"NewPellet\t0.177\t8.5\t0.021\tGA2\nSlug\t0.300\t44.5\t0.06\tSLG0\n")
    write("projectile_db", "latin1-and-short.tsv", b"1\tCaf\xe9 Pellet\t0.177\t8.00\t0.0200\tga2\nab\n5\tX\n")
    # what another program may leave: a last line without its end, a file cut inside a
    # line, a cut piece with lines added after it, values outside today's limits
    write("projectile_db", "no-last-line-end.tsv", b"\n".join(db[:3]))
    write("projectile_db", "cut-inside-a-line.tsv", b"\n".join(db[:3]) + b"\n" + db[3][:12])
    write("projectile_db", "cut-then-grown.tsv", b"\n".join(db[:2]) + b"\n" + db[2][:9] + b"\n" + db[4] + b"\n")
    write("projectile_db", "old-values.tsv", b"7\tOld Group\t0.05\t5000\t0\tG7\n1\tExp\t1.77e-1\t+8\t.02\tSLG1\n")
    # names with control bytes as the previous version's merge wrote them, and lines as a
    # spreadsheet leaves them: blanks around fields, a trailing TAB, decimal commas, GL
    write("projectile_db", "control-bytes-and-spreadsheet.tsv",
          b"1\tVT\x0bPellet\t0.177\t8.44\t0.0195\tGA2\n3\tESC\x1b Slug\x7f\t0.220\t15.89\t0.0280\tGA2\n"
          b" 1 \t Blanks \t 0.177 \t 8.44 \t 0.0195 \t ga2 \t\n1\tComma\t0,177\t8,14\t0,0195\tGL\t \t\n")
    # the same bytes are the record of second names: an entry naming the database with an
    # empty stamp, one naming a version TOLV keeps beside it, with its records
    write("projectile_db", "second-names.tsv",
          b"@\tprojectiles.tsv\t0\t\t\t\t\t\t0\n@\tprojectiles (kept 1).tsv\tab12CD\t2049\t131\t96\t1700000000\t5\t1\n"
          + db[0] + b"\n" + db[1] + b"\n")

    texts = sorted(n for n in os.listdir(os.path.join(ROOT, "resources", "reticles")) if n.endswith(".txt"))
    for name in texts[:6]:
        write("reticle_config", name.replace(" ", "_"), resource("reticles", name))
    return resource("reticles", texts[0]), resource("reticles", texts[0][:-4] + ".png")


# ---- Statistics data files ----------------------------------------------------------

def make_statistics_files():
    velocities = [2810, 2795, 2822, 2803, 2817, 2799, 2808, 2826, 2791, 2812]
    write("statistics_file", "velocities.txt", b"".join(b"%d\n" % v for v in velocities))
    write("statistics_file", "decimals-crlf.txt", b"0.512\r\n0.75\r\n1.0625\r\n0.4\r\n")
    write("statistics_file", "cr-only.txt", b"-12.5\r3\r.5\r-0.25\r")
    write("statistics_file", "beyond-the-limit.txt", b"123456\n-250000\n5\n99999.5\n")
    write("statistics_file", "blank-lines.txt", b"\n\n1\n\n2\n3\n\n")
    write("statistics_file", "more-than-200.txt", b"".join(b"%d.%d\n" % (900 + i % 50, i % 10) for i in range(205)))
    write("statistics_file", "five-decimals.txt", b"1.12345\n2.5\n3\n0.00001\n")
    write("statistics_file", "refused-line.txt", b"1\n2\n--3\n4\n")
    write("statistics_file", "lone-dot.txt", b".\n1\n2\n3")
    write("statistics_file", "two-values.txt", b"10\n20\n")


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    reticle_text, reticle_png = make_texts()
    make_pngs()
    make_zips(reticle_text, reticle_png)
    make_statistics_files()


if __name__ == "__main__":
    main()
