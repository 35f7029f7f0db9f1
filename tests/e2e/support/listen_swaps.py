#!/usr/bin/env python3
"""Swaps two cells of the board again and again, each after a quiet, while it
records what the PulseAudio server plays from its null sink's monitor:
    listen_swaps.py OUT WINDOW_X WINDOW_Y AX AY BX BY SWAPS
The clicks are XTest's fake input sent from this process, so each click's
moment is read as it is sent (a command started for each click would start
late on a busy machine). The recording is raw 16-bit mono at 22050 Hz in
OUT/monitor.raw; OUT/clicks holds each press's moment (seconds, this process's
clock), and OUT/reads each read of the recording: its moment and the count of
samples read by then. A sample cannot be read before it was played, so the
reads around a moment tell where it lies in the recording (a server that
rewinds its sink may add or drop some samples in its monitor: the reads of
the whole recording would not)."""
import ctypes
import os
import subprocess
import sys
import threading
import time

out = sys.argv[1]
left, top, ax, ay, bx, by, swaps = (int(v) for v in sys.argv[2:9])
rate = 22050

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")


def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, left + x, top + y, 0)
    x11.XSync(display, 0)


def button(down):
    xtst.XTestFakeButtonEvent(display, 1, 1 if down else 0, 0)
    x11.XSync(display, 0)


# Small fragments: each reaches this process soon after it was played.
recorder = subprocess.Popen(
    ["parec", "-d", "null.monitor", "--raw", "--format=s16le", "--rate=%d" % rate, "--channels=1",
     "--latency-msec=20"], stdout=subprocess.PIPE, stderr=open(os.path.join(out, "parec.out"), "ab"), bufsize=0)
recorded = bytearray()
reads = []


def record():
    while True:
        chunk = os.read(recorder.stdout.fileno(), 8192)
        if not chunk:
            return
        now = time.time()
        recorded.extend(chunk)
        reads.append((now, len(recorded) // 2))


reader = threading.Thread(target=record)
reader.start()
clicks = []
quiet_from = None
try:
    # The first swap comes after a quiet too: the level's start sounds, late
    # on a busy machine, must have ended. The quiet's start is where the
    # recording is judged from (OUT/quiet, in samples).
    quiet = int(1.5 * rate)
    deadline = time.time() + 60
    while quiet_from is None:
        if time.time() > deadline:
            sys.exit("the game was never quiet for 1.5 s within 60 s")
        time.sleep(0.1)
        count = len(recorded) // 2
        if count >= quiet and all(abs(v) < 300 for v in memoryview(bytes(recorded[2 * (count - quiet): 2 * count])).cast("h")):
            quiet_from = count - quiet
    time.sleep(0.5)
    for _ in range(swaps):
        move(ax, ay)
        button(True)
        button(False)
        time.sleep(0.4)
        move(bx, by)
        time.sleep(0.3)
        clicks.append(time.time())
        button(True)
        time.sleep(0.05)
        button(False)
        # The swap and its way back, then the quiet in which the output rests.
        time.sleep(2.2)
    # The last swap's sound reaches the monitor before the recording stops.
    time.sleep(1)
finally:
    recorder.terminate()
    reader.join()
    x11.XCloseDisplay(display)
with open(os.path.join(out, "monitor.raw"), "wb") as raw:
    raw.write(recorded[: len(recorded) // 2 * 2])
with open(os.path.join(out, "clicks"), "w") as times:
    times.writelines("%.6f\n" % t for t in clicks)
with open(os.path.join(out, "quiet"), "w") as start:
    start.write("%d\n" % quiet_from)
with open(os.path.join(out, "reads"), "w") as moments:
    moments.writelines("%.6f %d\n" % read for read in reads)
