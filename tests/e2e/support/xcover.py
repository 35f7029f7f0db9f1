#!/usr/bin/env python3
"""Covers a part of the screen with a magenta window that no window manager
manages (so it takes no focus), until the process is ended:
    xcover.py X Y WIDTH HEIGHT
The X server takes the window away when the process ends, and the windows under
it are asked to draw that part again."""
import ctypes
import signal
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateWindow.restype = ctypes.c_ulong
x11.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                              ctypes.c_ulong, ctypes.c_void_p]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


CW_BACK_PIXEL = 1 << 1
CW_OVERRIDE_REDIRECT = 1 << 9
COPY_FROM_PARENT = 0
INPUT_OUTPUT = 1

x, y, width, height = (int(v) for v in sys.argv[1:5])
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
attributes = XSetWindowAttributes()
attributes.background_pixel = 0xFF00FF
attributes.override_redirect = 1
window = x11.XCreateWindow(display, x11.XDefaultRootWindow(display), x, y, width, height, 0, COPY_FROM_PARENT,
                           INPUT_OUTPUT, None, CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
x11.XMapRaised(display, window)
x11.XSync(display, 0)
print("covered", flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
signal.pause()
