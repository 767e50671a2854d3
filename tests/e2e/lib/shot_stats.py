#!/usr/bin/env python3
"""What a screenshot of the lattice scene holds.

usage: shot_stats.py FILE.ppm
Prints key=value pairs: lit (fraction of pixels whose brightest channel exceeds 24), blue (mean
blue of lit pixels minus their mean red: each lattice face adds (4, 7, 12)), white (light grey
to white pixels whose green is not saturated: caption text, which the lattice alone cannot
draw, since its red reaches 180 only where its green has long been saturated).
"""
import sys

data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    if data[pos:pos + 1] == b"#":  # a comment runs to the end of its line
        pos = data.index(b"\n", pos)
        continue
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pos += 1
if fields[0] != b"P6" or fields[3] != b"255":
    sys.exit(f"{sys.argv[1]}: not an 8-bit binary PPM")
width, height = int(fields[1]), int(fields[2])
pixels = data[pos:pos + width * height * 3]
lit = white = 0
red = blue = 0
for i in range(0, len(pixels), 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    if max(r, g, b) > 24:
        lit += 1
        red += r
        blue += b
        if min(r, g, b) >= 180 and g < 255:
            white += 1
count = width * height
print(f"lit={lit / count:.3f} blue={(blue - red) / max(lit, 1):.1f} white={white}")
