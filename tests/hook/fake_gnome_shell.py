#!/usr/bin/env python3
"""GNOME Shell as the window watch meets it on the session bus, driven by
lines on standard input; each answered by "ok" once done:
  own [VERSION]       take org.gnome.Shell (no extension running yet), its
                      ShellVersion VERSION (none without) and its extension
                      list, which has both forms of the extension, disabled
  own-late VERSION    the same, with the shell's objects there only 0.8 s
                      after the name, as GNOME Shell takes its name first
  uninstall           from now on the list has no Chronotallyware extension
  state UUID STATE    the extension UUID in state STATE (GNOME's numbers):
                      ExtensionStateChanged
  enable [ID TITLE]   export the extension's object and emit Started; then
                      announce ID TITLE, before any call can be answered
  disable             emit Stopped and take the object back
  open ID TITLE       an ordinary window (app id "editor") as Mutter makes
                      a Wayland client's: WindowOpened with nothing known,
                      its title, its app id, then WindowShown
  create ID           WindowOpened with nothing known yet
  details ID APP DIALOG  WindowChanged: app id APP, a dialog when DIALOG is 1
  show ID             WindowShown, with what is known
  announce ID TITLE   WindowOpened with every detail and nothing more, as
                      the extension did before WindowShown
  title ID TITLE      TitleChanged
  close ID            WindowClosed
  spoof ID TITLE      WindowOpened and WindowShown from another connection,
                      broadcast and sent to every other unique name
  spoof-state UUID STATE  ExtensionStateChanged the same way
  calls               answered "ok" and the KeepAbove calls so far
  quit                drop the name and the connection
The extension lists the windows that were shown.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/chronotallyware/Windows"
IFACE = "org.chronotallyware.Windows"
EXTENSIONS = "org.gnome.Shell.Extensions"

DBusGMainLoop(set_as_default=True)
shell = dbus.SessionBus()
# id: [title, app id, dialog, shown]
windows = {}
calls = []
UUIDS = ["chronotallyware@chronotallyware.org", "chronotallyware-module@chronotallyware.org"]
DISABLED = 2
states = {uuid: DISABLED for uuid in UUIDS}


class Extension(dbus.service.Object):
    @dbus.service.method(IFACE, out_signature="a(tssb)")
    def List(self):
        return [(dbus.UInt64(i), w[0], w[1], w[2]) for i, w in windows.items() if w[3]]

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

    @dbus.service.signal(IFACE, signature="tsb")
    def WindowChanged(self, id, app_id, dialog):
        pass

    @dbus.service.signal(IFACE, signature="tssb")
    def WindowShown(self, id, title, app_id, dialog):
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
        if interface != "org.gnome.Shell" or prop != "ShellVersion" or self.version is None:
            raise dbus.exceptions.DBusException("no such property",
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.String(self.version)

    # As GNOME Shell describes an extension: its metadata and state; an
    # empty description for one it does not have.
    @dbus.service.method(EXTENSIONS, in_signature="s", out_signature="a{sv}")
    def GetExtensionInfo(self, uuid):
        if uuid not in states:
            return dbus.Dictionary({}, signature="sv")
        return dbus.Dictionary({"uuid": dbus.String(uuid, variant_level=1),
                                "state": dbus.Double(states[uuid], variant_level=1)},
                               signature="sv")

    @dbus.service.signal(EXTENSIONS, signature="sa{sv}")
    def ExtensionStateChanged(self, uuid, state):
        pass


extension = None
name = None
shell_object = None


def spoof(messages):
    """Each (path, interface, member, signature, args) from another
    connection, broadcast and sent to every other unique name."""
    other = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
    me = other.get_unique_name()
    proxy = other.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    targets = [n for n in proxy.ListNames(dbus_interface="org.freedesktop.DBus")
               if n.startswith(":") and n not in (me, shell.get_unique_name())]
    for destination in [None] + targets:
        for path, interface, member, signature, args in messages:
            message = dbus.lowlevel.SignalMessage(path, interface, member)
            message.append(*args, signature=signature)
            if destination:
                message.set_destination(destination)
            other.send_message(message)
    other.flush()
    other.close()


def opened(id, title="", app_id="", dialog=False):
    windows[id] = [title, app_id, dialog, False]
    extension.WindowOpened(dbus.UInt64(id), title, app_id, dialog)


def shown(id):
    window = windows[id]
    window[3] = True
    extension.WindowShown(dbus.UInt64(id), window[0], window[1], window[2])


def handle(line):
    global extension, name, shell_object, states
    words = line.split(" ", 2)
    command = words[0]
    id = int(words[1]) if len(words) > 1 and words[1].isdigit() else None
    if command == "own":
        shell_object = Shell(words[1] if len(words) > 1 else None)
        name = dbus.service.BusName("org.gnome.Shell", shell)
    elif command == "own-late":
        name = dbus.service.BusName("org.gnome.Shell", shell)

        def export(version=words[1]):
            global shell_object
            shell_object = Shell(version)
            return False
        GLib.timeout_add(800, export)
    elif command == "uninstall":
        states = {}
    elif command == "state":
        uuid, state = line.split(" ")[1:3]
        states[uuid] = int(state)
        shell_object.ExtensionStateChanged(uuid, dbus.Dictionary(
            {"state": dbus.Double(int(state), variant_level=1)}, signature="sv"))
    elif command == "enable":
        extension = Extension(shell, PATH)
        extension.Started()
        if id is not None:
            handle(f"announce {id} {words[2]}")
            return
    elif command == "disable":
        extension.Stopped()
        extension.remove_from_connection()
    elif command == "open":
        opened(id)
        windows[id][0:2] = [words[2], "editor"]
        extension.TitleChanged(dbus.UInt64(id), words[2])
        extension.WindowChanged(dbus.UInt64(id), "editor", False)
        shown(id)
    elif command == "create":
        opened(id)
    elif command == "details":
        app_id, dialog = words[2].split(" ")
        windows[id][1:3] = [app_id, dialog == "1"]
        extension.WindowChanged(dbus.UInt64(id), app_id, dialog == "1")
    elif command == "show":
        shown(id)
    elif command == "announce":
        opened(id, words[2], "editor", False)
        windows[id][3] = True
    elif command == "title":
        windows[id][0] = words[2]
        extension.TitleChanged(dbus.UInt64(id), words[2])
    elif command == "close":
        windows.pop(id, None)
        extension.WindowClosed(dbus.UInt64(id))
    elif command == "spoof":
        spoof([(PATH, IFACE, member, "tssb", [dbus.UInt64(id), words[2], "editor", False])
               for member in ("WindowOpened", "WindowShown")])
    elif command == "spoof-state":
        uuid, state = line.split(" ")[1:3]
        spoof([("/org/gnome/Shell", EXTENSIONS, "ExtensionStateChanged", "sa{sv}",
                [uuid, {"state": dbus.Double(int(state), variant_level=1)}])])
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
