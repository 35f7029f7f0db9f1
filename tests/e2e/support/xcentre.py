#!/usr/bin/env python3
"""Watches the centre pixel of an X window: prints "SECONDS #RRGGBB" at the
start and whenever the colour changes, SECONDS counted from the start, until
the window goes or the given time has passed. One cheap 1 x 1 grab every
20 ms, so a loaded machine still sees short screens.
Usage: xcentre.py WINDOW_ID SECONDS"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("pad", ctypes.c_char * 256)]


ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2

window, seconds = int(sys.argv[1], 0), float(sys.argv[2])
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
x11.XSetErrorHandler(ignore_errors)
start = time.monotonic()
last = None
while time.monotonic() - start < seconds:
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        break
    image = x11.XGetImage(display, window, attributes.width // 2, attributes.height // 2, 1, 1,
                          ALL_PLANES, Z_PIXMAP)
    if image:
        colour = "#%06X" % (x11.XGetPixel(image, 0, 0) & 0xFFFFFF)
        x11.XDestroyImage(image)
        if colour != last:
            print("%.2f %s" % (time.monotonic() - start, colour), flush=True)
            last = colour
    time.sleep(0.02)
