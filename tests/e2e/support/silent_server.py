#!/usr/bin/env python3
"""A sound server that accepts and never answers: listens on the Unix socket
PATH (replacing what is there), takes every connection and keeps it without a
word. The file EVENTS gets "listening" once a client can connect; each
connection is numbered from 1, and EVENTS gets "open N" as it is taken and
"closed N" once its client let it go, a line each as it happens.
Usage: silent_server.py PATH EVENTS"""
import os
import selectors
import socket
import sys

path, events = sys.argv[1], sys.argv[2]
try:
    os.unlink(path)
except FileNotFoundError:
    pass
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(64)
log = open(events, "a", buffering=1)
log.write("listening\n")
watched = selectors.DefaultSelector()
watched.register(server, selectors.EVENT_READ, 0)
taken = 0
while True:
    for key, _ in watched.select():
        if key.data == 0:
            client, _ = server.accept()
            taken += 1
            watched.register(client, selectors.EVENT_READ, taken)
            log.write(f"open {taken}\n")
        elif not key.fileobj.recv(65536):
            watched.unregister(key.fileobj)
            key.fileobj.close()
            log.write(f"closed {key.data}\n")
