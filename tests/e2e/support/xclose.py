#!/usr/bin/env python3
"""Asks an X window to close, as a window manager's close button does: a
WM_DELETE_WINDOW client message. Usage: xclose.py WINDOW_ID (xmessage.py close)."""
import os
import subprocess
import sys

tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xmessage.py")
sys.exit(subprocess.call([sys.executable, tool, "close"] + sys.argv[1:]))
