#!/usr/bin/env python3
"""CPU time per second of song: zarnex-xm against two command-line players (openmpt123, xmp).

Every player renders the same XM files to a 44.1 kHz 16-bit stereo WAV with linear
interpolation, one pass through the song, in one run of this script; the players take turns
so that a busy machine weighs on all of them alike. CPU time (user + system) comes from the
children's resource usage; song seconds from each player's own WAV. Figures, never pass/fail.

usage: bench/peer_speed.py [--zarnex-xm PATH] [--runs N] [SONG.xm ...]
(default songs: the show's song and the fuzz corpus songs)
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SONGS = [os.path.join(ROOT, "resources", "song.xm")] + [
    os.path.join(ROOT, "tests", "fuzz", "corpus", name)
    for name in ("example.xm", "effects_linear.xm", "effects_amiga.xm")
]


def commands(zarnex_xm, song, wav):
    return {
        "zarnex-xm": [zarnex_xm, "render", song, wav, "--pass"],
        "openmpt123": ["openmpt123", "--batch", "--quiet", "--samplerate", "44100", "--channels", "2",
                       "--no-float", "--filter", "2", "--force", "-o", wav, song],
        "xmp": ["xmp", "--quiet", "--norc", "--interpolation", "linear", "--frequency", "44100", "--bits", "16",
                "--driver", "wav", "--output-file", wav, song],
    }


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def song_seconds(wav):
    # 44-byte canonical header from every player here; 4 bytes a frame.
    return max(os.path.getsize(wav) - 44, 0) / 4 / 44100


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zarnex-xm", default=os.path.join(ROOT, "build", "release", "tools", "xm", "zarnex-xm"))
    parser.add_argument("--runs", type=int, default=5, help="renders per player and song (default 5)")
    parser.add_argument("songs", nargs="*", default=DEFAULT_SONGS)
    args = parser.parse_args()

    players = list(commands(args.zarnex_xm, "", "").keys())
    for name, command in commands(args.zarnex_xm, "", "").items():
        if not shutil.which(command[0]):
            sys.exit(f"peer_speed: {name} not found ({command[0]})")

    totals = {p: [0.0, 0.0] for p in players}  # CPU seconds, song seconds
    print(f"{'song':<22}" + "".join(f"{p + ' ms/s':>18}" for p in players) + f"{'openmpt123/zx':>15}{'xmp/zx':>9}")
    with tempfile.TemporaryDirectory() as work:
        for song in args.songs:
            per = {p: [0.0, 0.0] for p in players}
            for _ in range(args.runs):
                for name in players:
                    wav = os.path.join(work, name + ".wav")
                    before = cpu_seconds()
                    subprocess.run(commands(args.zarnex_xm, song, wav)[name], check=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    per[name][0] += cpu_seconds() - before
                    per[name][1] += song_seconds(wav)
            rate = {p: 1000 * per[p][0] / per[p][1] for p in players}
            for p in players:
                totals[p][0] += per[p][0]
                totals[p][1] += per[p][1]
            print(f"{os.path.basename(song):<22}" + "".join(f"{rate[p]:>18.3f}" for p in players) +
                  f"{rate['openmpt123'] / rate['zarnex-xm']:>15.2f}{rate['xmp'] / rate['zarnex-xm']:>9.2f}")
    rate = {p: 1000 * totals[p][0] / totals[p][1] for p in players}
    print(f"{'all songs':<22}" + "".join(f"{rate[p]:>18.3f}" for p in players) +
          f"{rate['openmpt123'] / rate['zarnex-xm']:>15.2f}{rate['xmp'] / rate['zarnex-xm']:>9.2f}")
    print("ms/s: CPU milliseconds per second of song rendered (user + system, process start included)")


if __name__ == "__main__":
    main()
