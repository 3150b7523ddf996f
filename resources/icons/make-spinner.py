#!/usr/bin/env python3
"""Draws the waiting spinner, a turning arc over a faint ring, as smartanalysisloading.webp.

Frames are drawn here with supersampling into PAM files and joined by img2webp (Debian's
webp package): python3 make-spinner.py [OUTPUT]
"""
import math
import os
import subprocess
import sys
import tempfile

SIZE = 32            # pixels a side
FRAMES = 24          # one turn
FRAME_MS = 40
RADIUS = 12.0        # centre line of the ring
WIDTH = 3.0          # ring width
ARC_DEGREES = 100.0  # length of the turning arc
SAMPLES = 4          # supersampling per axis
ARC = (0x3a, 0x6e, 0xd8)
TRACK = (0x8c, 0x96, 0xa8)
TRACK_ALPHA = 0.30


def coverage(x, y, start):
    """Arc and track coverage of one pixel, each from 0 to 1."""
    arc = track = 0
    centre = SIZE / 2.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES - centre
            py = y + (sy + 0.5) / SAMPLES - centre
            if abs(math.hypot(px, py) - RADIUS) <= WIDTH / 2:
                track += 1
                angle = math.degrees(math.atan2(py, px)) % 360.0
                if (angle - start) % 360.0 <= ARC_DEGREES:
                    arc += 1
            elif in_cap(px, py, start) or in_cap(px, py, start + ARC_DEGREES):
                arc += 1
    total = SAMPLES * SAMPLES
    return arc / total, track / total


def in_cap(px, py, angle):
    """Inside the round cap at that end of the arc."""
    cx = RADIUS * math.cos(math.radians(angle))
    cy = RADIUS * math.sin(math.radians(angle))
    return math.hypot(px - cx, py - cy) <= WIDTH / 2


def frame(start):
    pixels = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            arc, track = coverage(x, y, start)
            track_alpha = track * TRACK_ALPHA * (1 - arc)
            alpha = arc + track_alpha
            if alpha <= 0:
                pixels += bytes(4)
                continue
            colour = [(a * arc + t * track_alpha) / alpha for a, t in zip(ARC, TRACK)]
            pixels += bytes(round(c) for c in colour) + bytes([round(min(alpha, 1.0) * 255)])
    header = "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (SIZE, SIZE)
    return header.encode() + bytes(pixels)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "smartanalysisloading.webp")
    with tempfile.TemporaryDirectory() as folder:
        files = []
        for i in range(FRAMES):
            path = os.path.join(folder, "frame%02d.pam" % i)
            with open(path, "wb") as f:
                f.write(frame(i * 360.0 / FRAMES))
            files += ["-d", str(FRAME_MS), path]
        subprocess.run(["img2webp", "-loop", "0", "-lossless"] + files + ["-o", output], check=True)


if __name__ == "__main__":
    main()
