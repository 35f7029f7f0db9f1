#!/usr/bin/env python3
"""Sends an X window the client message a window manager's button would:
    xmessage.py close WINDOW_ID      WM_DELETE_WINDOW, the close button
    xmessage.py maximize WINDOW_ID   _NET_WM_STATE add both maximised states, to
                                     the root window, for the window manager
    xmessage.py fullscreen WINDOW_ID _NET_WM_STATE add the full-screen state:
                                     the window manager's own full screen
    xmessage.py windowed WINDOW_ID   _NET_WM_STATE remove the full-screen state
    xmessage.py takefocus WINDOW_ID  WM_TAKE_FOCUS, a window manager's offer of
                                     the focus"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)
NET_WM_STATE_REMOVE = 0
NET_WM_STATE_ADD = 1

kind, window = sys.argv[1], int(sys.argv[2], 0)
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
atom = lambda name: x11.XInternAtom(display, name, 0)
event = XEvent()
event.xclient.type = CLIENT_MESSAGE
event.xclient.window = window
event.xclient.format = 32
if kind == "close":
    event.xclient.message_type = atom(b"WM_PROTOCOLS")
    event.xclient.data[0] = atom(b"WM_DELETE_WINDOW")
    target, mask = window, 0
elif kind == "takefocus":
    event.xclient.message_type = atom(b"WM_PROTOCOLS")
    event.xclient.data[0] = atom(b"WM_TAKE_FOCUS")
    target, mask = window, 0
elif kind == "maximize":
    event.xclient.message_type = atom(b"_NET_WM_STATE")
    event.xclient.data[0] = NET_WM_STATE_ADD
    event.xclient.data[1] = atom(b"_NET_WM_STATE_MAXIMIZED_VERT")
    event.xclient.data[2] = atom(b"_NET_WM_STATE_MAXIMIZED_HORZ")
    event.xclient.data[3] = 1
    target, mask = x11.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT_AND_NOTIFY
elif kind in ("fullscreen", "windowed"):
    event.xclient.message_type = atom(b"_NET_WM_STATE")
    event.xclient.data[0] = NET_WM_STATE_ADD if kind == "fullscreen" else NET_WM_STATE_REMOVE
    event.xclient.data[1] = atom(b"_NET_WM_STATE_FULLSCREEN")
    event.xclient.data[3] = 1
    target, mask = x11.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT_AND_NOTIFY
else:
    sys.exit("unknown message " + kind)
if not x11.XSendEvent(display, target, 0, mask, ctypes.byref(event)):
    sys.exit("the message was not sent")
x11.XFlush(display)
x11.XCloseDisplay(display)
