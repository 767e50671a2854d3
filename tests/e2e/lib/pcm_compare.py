#!/usr/bin/env python3
"""Compares captured 16-bit stereo PCM with a reference WAV frame for frame.

usage: pcm_compare.py CAPTURED.raw REFERENCE.wav SECONDS [--longest]
The capture may start with silence (the device runs before the music starts): the offset is
where its first non-silent frame lines up with the reference's first non-silent frame.
With --longest, the capture must hold a stretch of at least SECONDS equal to the reference frame
for frame, wherever it lies; what the sound server did before it (a late or starved stream start)
is reported, not judged.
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


def locate(chunk, reference):
    """Where a mostly sounding chunk stands in the reference, at a frame; -1 when nowhere."""
    at = reference.find(chunk) if chunk.count(0) < len(chunk) // 2 else -1
    while at > 0 and at % FRAME:
        at = reference.find(chunk, at + 1)
    return at


def longest_stretch(captured, reference):
    """(frames, capture frame, reference frame) of the longest exactly equal stretch."""
    probe = 441 * FRAME  # 10 ms
    best = (0, 0, 0)
    pos = 0
    while pos + probe <= len(captured):
        at = locate(captured[pos:pos + probe], reference)
        if at < 0:
            pos += probe
            continue
        back = 0
        while pos - back >= FRAME and at - back >= FRAME and \
                captured[pos - back - FRAME:pos - back] == reference[at - back - FRAME:at - back]:
            back += FRAME
        length, step = back + probe, 1 << 16
        while step >= FRAME:
            a, b = pos + length - back, at + length - back
            if captured[a:a + step] == reference[b:b + step] and len(captured[a:a + step]) == step:
                length += step
            else:
                step //= 2
        if length > best[0] * FRAME:
            best = (length // FRAME, (pos - back) // FRAME, (at - back) // FRAME)
        pos += length - back + probe
    return best


def extend(captured, reference, pos, at):
    """Frames equal from capture byte pos and reference byte at on."""
    length, step = 0, 1 << 16
    while step >= FRAME:
        a, b = captured[pos + length:pos + length + step], reference[at + length:at + length + step]
        if len(a) == step and a == b:
            length += step
        else:
            step //= 2
    return length // FRAME


# A starved stream may also let go of the frames that came too late: up to this many at a time.
# (The show's own failure, its ring's device position passing the mixing, plays the ring's
# frames of two seconds before, which no forward search this short finds.)
MOST_DROPPED = 4410  # 100 ms


def music_with_gaps(captured, reference):
    """(frames, gaps, silent frames, dropped frames): the longest run of the reference that the
    capture holds in order, where the sound server may have put silence between two frames or
    let go of a few (a starved stream plays zeros, then goes on with the frames it still holds).
    Frames repeated, changed or in another order end the run."""
    best = (0, 0, 0, 0)
    probe = 441 * FRAME
    pos = 0
    while pos + probe <= len(captured):
        at = locate(captured[pos:pos + probe], reference)
        if at < 0:
            pos += probe
            continue
        start, gaps, silent, dropped = at, 0, 0, 0
        while True:
            n = extend(captured, reference, pos, at)
            pos, at = pos + n * FRAME, at + n * FRAME
            zeros = 0
            while captured[pos + zeros * FRAME:pos + (zeros + 1) * FRAME] == b"\0\0\0\0":
                zeros += 1
            # The music goes on at a later reference frame: no further than the zero run (the
            # song's own silence at the gap is in it too) and what the stream may let go of.
            after = captured[pos + zeros * FRAME:pos + zeros * FRAME + probe]
            resume = reference.find(after, at, at + (zeros + MOST_DROPPED) * FRAME + probe)
            while resume > 0 and (resume - at) % FRAME:
                resume = reference.find(after, resume + 1, at + (zeros + MOST_DROPPED) * FRAME + probe)
            if len(after) < probe or after.count(0) >= len(after) // 2 or resume < 0:
                break
            skipped = (resume - at) // FRAME
            if not zeros and not skipped:
                break
            gaps, silent = gaps + 1, silent + zeros
            dropped += skipped if reference[at:resume].count(0) != resume - at else 0
            pos, at = pos + zeros * FRAME, resume
        if (at - start) // FRAME > best[0]:
            best = ((at - start) // FRAME, gaps, silent, dropped)
        pos += probe
    return best


captured = open(sys.argv[1], "rb").read()
if "--gaps" in sys.argv:
    reference = wav_data(sys.argv[2])
    frames, gaps, silent, dropped = music_with_gaps(captured, reference)
    print(f"the capture holds {frames} frames ({frames / RATE:.2f} s) of the song in order, with "
          f"{gaps} gaps where the sound server put silence ({silent / RATE * 1000:.0f} ms in all) or let "
          f"frames go ({dropped} frames, {dropped / RATE * 1000:.0f} ms)")
    sys.exit(0 if frames >= float(sys.argv[3]) * RATE else 1)
if "--longest" in sys.argv:
    reference = wav_data(sys.argv[2])
    frames, at, ref_at = longest_stretch(captured, reference)
    print(f"longest equal stretch: {frames} frames ({frames / RATE:.2f} s), song time "
          f"{ref_at / RATE:.2f} s to {(ref_at + frames) / RATE:.2f} s, at frame {at} of the capture")
    sys.exit(0 if frames >= float(sys.argv[3]) * RATE else 1)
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
