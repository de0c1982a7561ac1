#!/usr/bin/env python3
"""GNOME Shell as the window watch meets it on the session bus, driven by
lines on standard input; each answered by "ok" once done:
  own [VERSION]       take org.gnome.Shell (no extension yet), its
                      ShellVersion VERSION (none without)
  enable              export the extension's object and emit Started
  disable             emit Stopped and take the object back
  open ID TITLE       WindowOpened, an ordinary window (app id "editor")
  title ID TITLE      TitleChanged
  close ID            WindowClosed
  spoof ID TITLE      WindowOpened from another connection, broadcast and
                      sent to every other unique name on the bus
  calls               answered "ok" and the KeepAbove calls so far
  quit                drop the name and the connection
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/chronotallyware/Windows"
IFACE = "org.chronotallyware.Windows"

DBusGMainLoop(set_as_default=True)
shell = dbus.SessionBus()
windows = {}
calls = []


class Extension(dbus.service.Object):
    @dbus.service.method(IFACE, out_signature="a(tssb)")
    def List(self):
        return [(dbus.UInt64(i), t, "editor", False) for i, t in windows.items()]

    @dbus.service.method(IFACE, in_signature="b")
    def KeepAbove(self, above):
        calls.append("above:" + ("true" if above else "false"))

    @dbus.service.signal(IFACE)
    def Started(self):
        pass

    @dbus.service.signal(IFACE)
    def Stopped(self):
        pass

    @dbus.service.signal(IFACE, signature="tssb")
    def WindowOpened(self, id, title, app_id, dialog):
        pass

    @dbus.service.signal(IFACE, signature="ts")
    def TitleChanged(self, id, title):
        pass

    @dbus.service.signal(IFACE, signature="t")
    def WindowClosed(self, id):
        pass


class Shell(dbus.service.Object):
    def __init__(self, version):
        super().__init__(shell, "/org/gnome/Shell")
        self.version = version

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface != "org.gnome.Shell" or prop != "ShellVersion":
            raise dbus.exceptions.DBusException("no such property",
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.String(self.version)


extension = None
name = None
shell_object = None


def spoof(id, title):
    other = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
    me = other.get_unique_name()
    proxy = other.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    targets = [n for n in proxy.ListNames(dbus_interface="org.freedesktop.DBus")
               if n.startswith(":") and n not in (me, shell.get_unique_name())]
    for destination in [None] + targets:
        message = dbus.lowlevel.SignalMessage(PATH, IFACE, "WindowOpened")
        message.append(dbus.UInt64(id), title, "editor", False, signature="tssb")
        if destination:
            message.set_destination(destination)
        other.send_message(message)
    other.flush()
    other.close()


def handle(line):
    global extension, name, shell_object
    words = line.split(" ", 2)
    command = words[0]
    if command == "own":
        if len(words) > 1:
            shell_object = Shell(words[1])
        name = dbus.service.BusName("org.gnome.Shell", shell)
    elif command == "enable":
        extension = Extension(shell, PATH)
        extension.Started()
    elif command == "disable":
        extension.Stopped()
        extension.remove_from_connection()
    elif command == "open":
        windows[int(words[1])] = words[2]
        extension.WindowOpened(dbus.UInt64(int(words[1])), words[2], "editor", False)
    elif command == "title":
        windows[int(words[1])] = words[2]
        extension.TitleChanged(dbus.UInt64(int(words[1])), words[2])
    elif command == "close":
        windows.pop(int(words[1]), None)
        extension.WindowClosed(dbus.UInt64(int(words[1])))
    elif command == "spoof":
        spoof(int(words[1]), words[2])
    elif command == "calls":
        print(" ".join(["ok"] + calls), flush=True)
        return
    elif command == "quit":
        shell.close()
        print("ok", flush=True)
        sys.exit(0)
    shell.flush()
    print("ok", flush=True)


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        sys.exit(0)
    handle(line.rstrip("\n"))
    return True


GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
print("ready", flush=True)
GLib.MainLoop().run()
