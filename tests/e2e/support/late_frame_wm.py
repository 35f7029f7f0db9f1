#!/usr/bin/env python3
"""A window manager reduced to one habit: it puts each new window in a frame
and maps the window at once, but shows the frame only a second later, and it
announces nothing (no _NET_SUPPORTING_WM_CHECK), as a window manager starting
up or a slow one can. Until the frame shows, the window is mapped but not
viewable: a program that then gives itself the focus is refused (BadMatch).
Usage: late_frame_wm.py [SECONDS]; runs until killed."""
import ctypes
import select
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XReparentWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XAddToSaveSet.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# Windows may go while this one still speaks of them: nothing to end for.
ignore_errors = ERROR_HANDLER(lambda display, error: 0)
x11.XSetErrorHandler(ignore_errors)

MAP_REQUEST, CONFIGURE_REQUEST = 20, 23
SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)


class XMapRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XConfigureRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
                ("detail", ctypes.c_int), ("value_mask", ctypes.c_ulong)]


class XWindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong),
                ("stack_mode", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmaprequest", XMapRequestEvent),
                ("xconfigurerequest", XConfigureRequestEvent), ("pad", ctypes.c_long * 24)]


delay = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(display)
x11.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT_AND_NOTIFY)
x11.XSync(display, 0)
print("managing", flush=True)

frames_due = []  # (time, frame)
event = XEvent()
while True:
    now = time.monotonic()
    for due, frame in [f for f in frames_due if f[0] <= now]:
        x11.XMapWindow(display, frame)
        frames_due.remove((due, frame))
    x11.XFlush(display)
    while x11.XPending(display):
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_REQUEST:
            window = event.xmaprequest.window
            frame = x11.XCreateSimpleWindow(display, root, 0, 0, 1280, 1024, 0, 0, 0)
            x11.XAddToSaveSet(display, window)
            x11.XReparentWindow(display, window, frame, 0, 0)
            x11.XMapWindow(display, window)
            frames_due.append((time.monotonic() + delay, frame))
        elif event.type == CONFIGURE_REQUEST:
            request = event.xconfigurerequest
            changes = XWindowChanges(request.x, request.y, request.width, request.height,
                                     request.border_width, request.above, request.detail)
            x11.XConfigureWindow(display, request.window, request.value_mask & 0x7F,
                                 ctypes.byref(changes))
    x11.XFlush(display)
    select.select([x11.XConnectionNumber(display)], [], [], 0.05)
