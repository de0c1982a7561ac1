#!/usr/bin/python3
"""The tray item over StatusNotifier, as a desktop's panel sees it.

An X server, a window manager and a session bus of its own, with a small
StatusNotifierWatcher on it; the main program registers
its item there once minimized. The item is titled "Chronotallyware", and a ContextMenu
call is answered at once, the project popup opening after the answer.
  status_notifier_test.py <directory of hrlog and hrmain>
Exits 77 (skipped) where a tool is missing, unless CI=true.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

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


def skip(why):
    if os.environ.get("CI") == "true":
        print("FAILED: " + why)
        sys.exit(1)
    print("skipped: " + why)
    sys.exit(77)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "openbox", "dbus-daemon", "gdbus", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    try:
        import dbus  # noqa: F401
        import gi  # noqa: F401
    except ImportError:
        skip("python3-dbus or python3-gi is not installed")

    work = tempfile.mkdtemp()
    children = []

    def start(args, **kw):
        child = subprocess.Popen(args, **kw)
        children.append(child)
        return child

    def fail(why):
        log = os.path.join(work, "hrmain.log")
        if os.path.exists(log):
            print(open(log).read())
        print("FAILED: " + why)
        sys.exit(1)

    def wait_for(check, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if check():
                return True
            time.sleep(0.1)
        return False

    try:
        display_in, display_out = os.pipe()
        start(["Xvfb", "-displayfd", str(display_out), "-screen", "0", "800x600x24",
               "-nolisten", "tcp"], pass_fds=(display_out,), stderr=subprocess.DEVNULL)
        os.close(display_out)
        with os.fdopen(display_in) as display:
            number = display.readline().strip()  # ends with Xvfb, if it fails
        if not number:
            fail("Xvfb did not start")
        env = dict(os.environ)
        env["DISPLAY"] = ":" + number
        env.pop("WAYLAND_DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "xcb"

        bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                    stdout=subprocess.PIPE, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        if not env["DBUS_SESSION_BUS_ADDRESS"]:
            fail("no session bus")
        start(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
              stderr=subprocess.DEVNULL)
        registered = os.path.join(work, "registered")
        start([sys.executable, os.path.abspath(__file__), "--watcher", registered], env=env)
        has_watcher = lambda: subprocess.run(  # noqa: E731
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", WATCHER],
            env=env, capture_output=True, text=True).stdout.startswith("(true,")
        if not wait_for(has_watcher):
            fail("the watcher did not start")

        for folder in ("config", "run", "data", "cwd"):
            os.makedirs(os.path.join(work, folder), mode=0o700)
        env.update(XDG_CONFIG_HOME=work + "/config", XDG_RUNTIME_DIR=work + "/run",
                   XDG_DATA_HOME=work + "/data", TZ="UTC0")
        env.pop("CHRONOTALLYWARE_SHOW_MINIMIZED", None)
        os.makedirs(work + "/data/chronotallyware")
        with open(work + "/data/chronotallyware/DEFAULT.HRP", "w") as out:
            out.write("Alpha\nBeta\n")
        log = open(os.path.join(work, "hrmain.log"), "w")
        env["QT_LOGGING_RULES"] = "qt.qpa.tray*=true"
        hrmain = start([bin_dir + "/hrmain", "+wv"], env=env, cwd=work + "/cwd", stdout=log,
                       stderr=log)
        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                                  text=True).stdout.split()

        # Minimized, as a user does it: the item appears.
        if not wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Chronotallyware$")):
            fail("no main window")
        window = xdotool("search", "--onlyvisible", "--name", "^Chronotallyware$")[0]
        xdotool("windowminimize", window)

        # The item last registered, once its connection is there.
        def owner():
            if not os.path.exists(registered):
                return None
            name = open(registered).read().strip()
            call = subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                 "/org/freedesktop/DBus", "--method",
                 "org.freedesktop.DBus.GetConnectionUnixProcessID", "'%s'" % name],
                env=env, capture_output=True, text=True)
            return name if call.stdout == "(uint32 %d,)\n" % hrmain.pid else None

        if not wait_for(owner):
            fail("no StatusNotifier item of the main program registered")
        item = owner()

        def item_call(method, *args, timeout=5):
            return subprocess.run(
                ["gdbus", "call", "--session", "--dest", item, "--object-path", ITEM_PATH,
                 "--timeout", str(timeout), "--method", method, *args],
                env=env, capture_output=True, text=True)

        title = item_call("org.freedesktop.DBus.Properties.Get", ITEM_INTERFACE, "Title")
        if title.stdout.strip() != "(<'Chronotallyware'>,)":
            fail("the item's title: " + title.stdout + title.stderr)

        def popup_shown():
            return len(xdotool("search", "--onlyvisible", "--classname", "^chronotallyware$")) > 0

        if not wait_for(lambda: not popup_shown()):
            fail("a window is shown before the call")
        # Answered while the popup is yet to open; a host that waited for
        # the popup to close would hang, its call timed out.
        answer = item_call(ITEM_INTERFACE + ".ContextMenu", "20", "20")
        if answer.returncode != 0 or answer.stdout.strip() != "()":
            fail("ContextMenu was not answered: " + answer.stdout + answer.stderr)
        if not wait_for(popup_shown):
            fail("the popup did not open after the answer")
        # The answer did not wait for it: a second call, with the popup
        # open, is answered too.
        again = item_call("org.freedesktop.DBus.Properties.Get", ITEM_INTERFACE, "Status")
        if again.returncode != 0:
            fail("the item stopped answering while the popup is open: " + again.stderr)
        print("ContextMenu answered, then the popup opened")
    finally:
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--watcher":
        run_watcher(sys.argv[2])
    else:
        main()
