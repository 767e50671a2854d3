#!/usr/bin/env python3
"""Compares captured 16-bit stereo PCM with a reference WAV frame for frame.

usage: pcm_compare.py CAPTURED.raw REFERENCE.wav SECONDS
The capture may start with silence (the device runs before the music starts): the offset is
where its first non-silent frame lines up with the reference's first non-silent frame.
"""
import sys

RATE, FRAME = 44100, 4


def wav_data(path):
    data = open(path, "rb").read()
    pos = 12
    while pos + 8 <= len(data):
        size = int.from_bytes(data[pos + 4:pos + 8], "little")
        if data[pos:pos + 4] == b"data":
            return data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


def first_sound(pcm):
    for i in range(0, len(pcm) - FRAME + 1, FRAME):
        if pcm[i:i + FRAME] != b"\0\0\0\0":
            return i // FRAME
    return None


captured = open(sys.argv[1], "rb").read()
reference = wav_data(sys.argv[2])
frames = int(float(sys.argv[3]) * RATE)
ref_start, cap_start = first_sound(reference), first_sound(captured)
if ref_start is None or cap_start is None:
    sys.exit("no sound in the reference or in the capture")
offset = cap_start - ref_start
if offset < 0:
    sys.exit(f"the capture starts {-offset} frames into the song")
want = reference[:frames * FRAME]
got = captured[offset * FRAME:offset * FRAME + frames * FRAME]
if len(want) < frames * FRAME:
    sys.exit(f"the reference holds only {len(want) // FRAME} frames")
if len(got) < len(want):
    sys.exit(f"the capture holds only {len(got) // FRAME} frames after offset {offset}")
if got != want:
    first = next(i for i in range(0, len(want), FRAME) if got[i:i + FRAME] != want[i:i + FRAME]) // FRAME
    sys.exit(f"differs from frame {first} on ({first / RATE:.3f} s, offset {offset})")
print(f"{frames} frames equal (offset {offset} frames)")
