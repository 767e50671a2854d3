#!/usr/bin/env python3
"""Pixel statistics of an 8-bit RGB/RGBA PNG (unfiltered rows, as the capture writes them).

usage: png_stats.py FILE [THRESHOLD]
Prints one line of key=value pairs over the pixels whose brightest channel exceeds THRESHOLD
(default 24): lit (fraction of the frame), the lit box x0 y0 x1 y1, and the mean r g b of lit pixels.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}.get(color)
            if depth != 8 or not channels:
                sys.exit(f"{path}: only 8-bit RGB or RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    raw = zlib.decompress(idat)
    stride = width * channels + 1
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            sys.exit(f"{path}: filtered rows are not supported")
        rows.append(row[1:])
    return width, height, channels, rows


def stats(path, threshold=24):
    width, height, channels, rows = read_png(path)
    lit, sums = 0, [0, 0, 0]
    x0, y0, x1, y1 = width, height, -1, -1
    for y, row in enumerate(rows):
        for x in range(width):
            p = row[x * channels:x * channels + 3]
            if max(p) > threshold:
                lit += 1
                sums[0] += p[0]
                sums[1] += p[1]
                sums[2] += p[2]
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    n = max(lit, 1)
    return {"lit": lit / (width * height), "x0": x0, "y0": y0, "x1": x1, "y1": y1,
            "r": sums[0] / n, "g": sums[1] / n, "b": sums[2] / n}


if __name__ == "__main__":
    s = stats(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 24)
    print(" ".join(f"{k}={v:.4f}" if isinstance(v, float) else f"{k}={v}" for k, v in s.items()))
