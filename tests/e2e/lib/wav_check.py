#!/usr/bin/env python3
"""Facts and comparisons of stereo WAV files, 16-bit PCM or 32-bit float, for the tool tests.

usage: wav_check.py facts FILE               prints "FORMAT RATE CHANNELS BITS FRAMES"
                                             (FORMAT 1 PCM, 3 IEEE float)
       wav_check.py float-is-s16 F32 S16     the float samples are the 16-bit ones / 32768,
                                             within rounding, as many
       wav_check.py tail PART FULL FRAME     PART's samples are FULL's from FRAME on, to its end
"""
import array
import sys


def read(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a RIFF/WAVE file")
    fmt, samples, pos = None, None, 12
    while pos + 8 <= len(data):
        size = int.from_bytes(data[pos + 4:pos + 8], "little")
        body = data[pos + 8:pos + 8 + size]
        if data[pos:pos + 4] == b"fmt ":
            fmt = [int.from_bytes(body[i:i + n], "little") for i, n in ((0, 2), (4, 4), (2, 2), (14, 2))]
        elif data[pos:pos + 4] == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit(f"{path}: no fmt or data chunk")
    return fmt, samples


def values(path):
    (kind, _, _, bits), data = read(path)
    return array.array("f" if kind == 3 else "h", data), bits // 8 * 2


def main(command, *args):
    if command == "facts":
        (kind, rate, channels, bits), data = read(args[0])
        print(kind, rate, channels, bits, len(data) // (bits // 8 * channels))
    elif command == "float-is-s16":
        floats, _ = values(args[0])
        ints, _ = values(args[1])
        worst = max((abs(f - i / 32768) for f, i in zip(floats, ints)), default=0)
        if len(floats) != len(ints) or worst > 1 / 32768:
            sys.exit(f"{len(floats)} float and {len(ints)} 16-bit samples, largest difference {worst * 32768:.3f} / 32768")
    elif command == "tail":
        (_, part), (_, full) = read(args[0]), read(args[1])
        start = int(args[2]) * 4
        if full[start:] != part:
            sys.exit(f"{len(part) // 4} frames differ from the {len(full[start:]) // 4} from frame {args[2]} on")
    else:
        sys.exit(__doc__)


main(*sys.argv[1:])
