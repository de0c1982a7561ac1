#!/usr/bin/python3
"""The tray item over StatusNotifier, as a desktop's panel sees it.

An X server, a window manager and a session bus of its own, with a small
StatusNotifierWatcher on it; the main program registers
its item there once minimized. The item is titled "Chronotallyware", its
tooltip carries the punch state (the project, since when, today's total)
and follows a punch, and a ContextMenu call is answered at once, the
project popup opening after the answer.
  status_notifier_test.py <directory of hrlog and hrmain>
Exits 77 (skipped) where a tool is missing, unless CI=true.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "support"))
from desktop_session import DesktopSession, skip, wait_for  # noqa: E402

ITEM_PATH = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
   <arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
</node>"""


def run_watcher(registered_file):
    """The watcher: takes items' registrations and says a host is there."""
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        items = []

        @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            # A name, or a path on the caller's connection.
            name = service if not service.startswith("/") else sender
            self.items.append(name)
            with open(registered_file + ".tmp", "w") as out:
                out.write(name + "\n")
            os.rename(registered_file + ".tmp", registered_file)

        @dbus.service.method(WATCHER, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        def _properties(self):
            return {
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            }

        # Qt reads the properties through an interface built from this.
        @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
        def Introspect(self):
            return WATCHER_XML

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
        def Get(self, interface, name):
            return self._properties()[name]

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            return self._properties()

    watcher = Watcher(bus, "/StatusNotifierWatcher")
    name = dbus.service.BusName(WATCHER, bus)  # released when dropped
    GLib.MainLoop().run()
    del watcher, name


STATE_NAME = "org.chronotallyware.Chronotallyware"
STATE_PATH = "/org/chronotallyware/Chronotallyware"
STATE_INTERFACE = "org.chronotallyware.Chronotallyware1"


def check_tooltip(desktop, item):
    """The item's ToolTip, as a panel reads it, before and after a punch."""
    import dbus

    bus = dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"])

    def tooltip():
        # (icon name, pixmaps, title, text): the state is in the title and
        # text together, whichever a panel shows.
        value = bus.get_object(item, ITEM_PATH).Get(ITEM_INTERFACE, "ToolTip",
                                                    dbus_interface=dbus.PROPERTIES_IFACE)
        return "\n".join(str(part) for part in (value[2], value[3]) if part)

    before = tooltip()
    if "HrLog" not in before or "today 0:00" not in before or "since" in before:
        desktop.fail("the tooltip punched out: %r" % before)
    state = bus.get_object(STATE_NAME, STATE_PATH)
    state.PunchIn("Beta", dbus_interface=STATE_INTERFACE)
    start = int(state.Get(STATE_INTERFACE, "SessionStart", dbus_interface=dbus.PROPERTIES_IFACE))
    # The session's start as the tooltip writes it, in either clock.
    hour, minute = time.gmtime(start).tm_hour, time.gmtime(start).tm_min
    since = ["since %d:%02d" % (hour, minute), "since %02d:%02d" % (hour, minute),
             "since %d:%02d%s" % ((hour + 11) % 12 + 1, minute, "a" if hour < 12 else "p")]

    def punched_in():
        tip = tooltip()
        return tip if "HrLog - Beta" in tip and any(s in tip for s in since) else None

    after = wait_for(punched_in)
    if not after or "today 0:0" not in after:
        desktop.fail("the tooltip after a punch in to Beta: %r" % tooltip())
    print("the tooltip follows the punch: %r" % after)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    try:
        import dbus  # noqa: F401
        import gi  # noqa: F401
    except ImportError:
        skip("python3-dbus or python3-gi is not installed")

    with DesktopSession() as desktop:
        registered = os.path.join(desktop.work, "registered")
        desktop.start([sys.executable, os.path.abspath(__file__), "--watcher", registered],
                      env=desktop.env)
        if not wait_for(lambda: desktop.has_bus_name(WATCHER)):
            desktop.fail("the watcher did not start")
        hrmain, window = desktop.start_main_program(
            bin_dir, {"QT_LOGGING_RULES": "qt.qpa.tray*=true"})
        # Minimized, as a user does it: the item appears.
        desktop.xdotool("windowminimize", window)

        # The item last registered, once its connection is there.
        def owner():
            if not os.path.exists(registered):
                return None
            name = open(registered).read().strip()
            call = desktop.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                "--object-path", "/org/freedesktop/DBus", "--method",
                                "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                "'%s'" % name])
            return name if call.stdout == "(uint32 %d,)\n" % hrmain.pid else None

        item = wait_for(owner)
        if not item:
            desktop.fail("no StatusNotifier item of the main program registered")

        def item_call(method, *args, timeout=5):
            return desktop.run(["gdbus", "call", "--session", "--dest", item, "--object-path",
                                ITEM_PATH, "--timeout", str(timeout), "--method", method, *args])

        title = item_call("org.freedesktop.DBus.Properties.Get", ITEM_INTERFACE, "Title")
        if title.stdout.strip() != "(<'Chronotallyware'>,)":
            desktop.fail("the item's title: " + title.stdout + title.stderr)

        check_tooltip(desktop, item)

        def popup_shown():
            return desktop.xdotool("search", "--onlyvisible", "--classname", "^chronotallyware$")

        if not wait_for(lambda: not popup_shown()):
            desktop.fail("a window is shown before the call")
        # Answered while the popup is yet to open; a host that waited for
        # the popup to close would hang, its call timed out.
        answer = item_call(ITEM_INTERFACE + ".ContextMenu", "20", "20")
        if answer.returncode != 0 or answer.stdout.strip() != "()":
            desktop.fail("ContextMenu was not answered: " + answer.stdout + answer.stderr)
        if not wait_for(popup_shown):
            desktop.fail("the popup did not open after the answer")
        # The answer did not wait for it: a call with the popup open is
        # answered too.
        again = item_call("org.freedesktop.DBus.Properties.Get", ITEM_INTERFACE, "Status")
        if again.returncode != 0:
            desktop.fail("the item stopped answering while the popup is open: " + again.stderr)
        print("ContextMenu answered, then the popup opened")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--watcher":
        run_watcher(sys.argv[2])
    else:
        main()
