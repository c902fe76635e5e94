#!/usr/bin/env python3
"""Derive Resources/standard-book.otf, the typeface the editor embeds.

Takes Noto Sans Regular (SIL OFL 1.1, no Reserved Font Name) from Debian's
fonts-noto-core, keeps only the characters the interface draws, converts the
TrueType outlines to CFF and renames the result "Standard Book". The output is
byte-identical on every run with the same source file.

Usage: tools/make-font.py [SOURCE.ttf] [OUTPUT.otf]
"""
import os
import sys

try:
    from fontTools import subset
    from fontTools.fontBuilder import FontBuilder
    from fontTools.misc.timeTools import timestampFromString
    from fontTools.pens.reverseContourPen import ReverseContourPen
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.ttLib import TTFont
except ImportError:
    # A pyenv/venv python3 may shadow the system one that has Debian's fontTools.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system] + sys.argv)
    sys.exit("fontTools is missing: apt-get install -y python3-fonttools")

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
SOURCE_PACKAGE = "fonts-noto-core"
OUTPUT = os.path.join(REPO, "Resources", "standard-book.otf")

FAMILY, STYLE = "Standard", "Book"
FULL_NAME, PS_NAME = "Standard Book", "Standard-Book"
# Pinned so that reruns give the same bytes (the fonts-noto-core snapshot date).
TIMESTAMP = timestampFromString("Fri Dec 25 00:00:00 2020")

# Printable ASCII, the degree, multiplication and division signs and the true minus sign: all the
# interface shows.
MINUS = 0x2212
UNICODES = list(range(0x20, 0x7F)) + [0x00B0, 0x00D7, 0x00F7, MINUS]

OFL_DESCRIPTION = ("This Font Software is licensed under the SIL Open Font License, "
                   "Version 1.1. This license is available with a FAQ at: "
                   "https://openfontlicense.org")
OFL_URL = "https://openfontlicense.org"


def subset_font(path):
    options = subset.Options()
    options.layout_features = ["kern"]  # no ligatures/alternates: they would add unmapped glyphs
    options.hinting = False             # TrueType instructions mean nothing to CFF outlines
    options.notdef_outline = True
    options.glyph_names = True          # CFF needs a name for every glyph
    options.name_IDs = ["*"]            # renamed below
    options.name_languages = ["*"]
    options.drop_tables += ["DSIG", "gasp", "GSUB"]
    font = TTFont(path, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    return font


def add_minus(font, charstrings):
    """Noto Sans 2.004 has no U+2212; give it the horizontal bar of its own plus,
    so that minus and plus share width, height and stroke as they should."""
    points, _, _ = font["glyf"]["plus"].getCoordinates(font["glyf"])
    left, right = min(x for x, _ in points), max(x for x, _ in points)
    bottom, top = (f(y for x, y in points if x == left) for f in (min, max))
    width = font["hmtx"]["plus"][0]
    pen = T2CharStringPen(width, None)
    pen.moveTo((left, bottom))  # counter-clockwise, as PostScript outer contours run
    pen.lineTo((right, bottom))
    pen.lineTo((right, top))
    pen.lineTo((left, top))
    pen.closePath()
    charstrings["minus"] = pen.getCharString()
    font.setGlyphOrder(font.getGlyphOrder() + ["minus"])
    font["hmtx"]["minus"] = (width, left)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[MINUS] = "minus"
    if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
        font["GDEF"].table.GlyphClassDef.classDefs["minus"] = 1  # base glyph


def to_cff(font):
    glyph_set = font.getGlyphSet()
    hmtx = font["hmtx"]
    charstrings = {}
    for name in font.getGlyphOrder():
        pen = T2CharStringPen(hmtx[name][0], glyph_set)
        # TrueType outer contours run clockwise, PostScript ones counter-clockwise.
        glyph_set[name].draw(ReverseContourPen(pen))
        charstrings[name] = pen.getCharString()
    if MINUS not in font.getBestCmap():
        add_minus(font, charstrings)

    copyright = font["name"].getDebugName(0)
    version = "%.3f" % font["head"].fontRevision
    del font["glyf"], font["loca"]
    fb = FontBuilder(font=font)  # now without glyf, so it builds an OpenType/CFF font
    fb.setupCFF(PS_NAME, {
        "version": version,
        "Copyright": copyright,
        "FullName": FULL_NAME,
        "FamilyName": FAMILY,
        "Weight": STYLE,
    }, charstrings, {})
    fb.setupMaxp()
    font["post"].formatType = 3.0  # glyph names live in the CFF charset
    font["post"].extraNames, font["post"].mapping = [], {}
    return font


def rename(font, source_name):
    name = font["name"]
    version = "%.3f" % font["head"].fontRevision
    copyright = name.getDebugName(0)
    name.names = [r for r in name.names if r.nameID not in (
        7,        # the source's trademark, which this name no longer uses
        11,       # the source vendor's URL
        16, 17, 21, 22)]  # typographic/WWS names: the plain ones say it all
    for name_id, text in {
        0: "%s\nThis is a modified version of %s %s, renamed \"%s\"."
           % (copyright, source_name, version, FAMILY),
        1: FAMILY,
        2: STYLE,
        3: "%s;NONE;%s" % (version, PS_NAME),
        4: FULL_NAME,
        5: "Version %s" % version,  # drops the autohinter settings, whose hints are gone
        6: PS_NAME,
        13: OFL_DESCRIPTION,
        14: OFL_URL,
    }.items():
        name.removeNames(nameID=name_id)
        name.setName(text, name_id, 3, 1, 0x409)
    name.names.sort(key=lambda r: (r.platformID, r.platEncID, r.langID, r.nameID))


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    if not os.path.isfile(source):
        sys.exit("%s not found: apt-get install -y %s" % (source, SOURCE_PACKAGE))

    font = subset_font(source)
    source_name = font["name"].getDebugName(1)
    to_cff(font)
    rename(font, source_name)
    font["head"].created = font["head"].modified = TIMESTAMP
    os2 = font["OS/2"]
    os2.usWeightClass = 400
    os2.achVendID = "NONE"  # not the source vendor's release any more
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | 0b1000000  # REGULAR only

    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    font.save(output)
    print("wrote %s (%d bytes)" % (output, os.path.getsize(output)))


if __name__ == "__main__":
    main()
