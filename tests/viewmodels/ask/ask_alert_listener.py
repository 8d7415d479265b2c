#!/usr/bin/python3
# Prints the name of every alert-role object that becomes showing, one per
# line, until its standard input closes. "ready" once it listens.
import sys

import pyatspi
from gi.repository import GLib


def on_showing(event):
    if event.detail1 != 1:
        return
    try:
        if event.source.getRole() != pyatspi.ROLE_ALERT:
            return
        print("alert:" + event.source.name, flush=True)
    except Exception:
        pass


def on_input(source, condition):
    if condition & (GLib.IO_HUP | GLib.IO_ERR) or not sys.stdin.readline():
        pyatspi.Registry.stop()
        return False
    return True


def on_name(event):
    pass


# Listening for name changes keeps the client's cached names current, so the
# showing event reads the new name.
pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_input)
GLib.timeout_add_seconds(60, pyatspi.Registry.stop)
print("ready", flush=True)
pyatspi.Registry.start()
