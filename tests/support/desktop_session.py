"""A desktop of a test's own: an X server, a window manager and a session
bus, every process stopped by its id when the test ends."""

import os
import shutil
import subprocess
import sys
import tempfile
import time


def skip(why):
    """Skips where a tool is missing, unless CI=true: there it fails."""
    if os.environ.get("CI") == "true":
        print("FAILED: " + why)
        sys.exit(1)
    print("skipped: " + why)
    sys.exit(77)


def wait_for(check, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    return None


class DesktopSession:
    def __init__(self, tools=()):
        for tool in ("Xvfb", "openbox", "dbus-daemon", "gdbus", "xdotool", *tools):
            if not shutil.which(tool) and not os.path.exists(tool):
                skip(tool + " is not installed")
        self.work = tempfile.mkdtemp()
        self.children = []
        self.log_path = os.path.join(self.work, "hrmain.log")
        self.env = dict(os.environ)

    def __enter__(self):
        display_in, display_out = os.pipe()
        self.start(["Xvfb", "-displayfd", str(display_out), "-screen", "0", "800x600x24",
                    "-nolisten", "tcp"], pass_fds=(display_out,), stderr=subprocess.DEVNULL)
        os.close(display_out)
        with os.fdopen(display_in) as display:
            number = display.readline().strip()  # ends with Xvfb, if it fails
        if not number:
            self.fail("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        if not self.env["DBUS_SESSION_BUS_ADDRESS"]:
            self.fail("no session bus")
        self.start(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        return self

    def __exit__(self, *exc):
        for child in reversed(self.children):
            child.terminate()
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    def start(self, args, **kw):
        child = subprocess.Popen(args, **kw)
        self.children.append(child)
        return child

    def fail(self, why):
        if os.path.exists(self.log_path):
            print(open(self.log_path).read())
        print("FAILED: " + why)
        sys.exit(1)

    def has_bus_name(self, name):
        return self.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                         "--object-path", "/org/freedesktop/DBus", "--method",
                         "org.freedesktop.DBus.NameHasOwner", name]).stdout.startswith("(true,")

    def run(self, args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=60)

    def xdotool(self, *args):
        return self.run(["xdotool", *args]).stdout.split()

    def start_main_program(self, bin_dir, extra_env=None):
        """hrmain with empty settings and a project list of Alpha and Beta,
        its window shown."""
        for folder in ("config", "run", "data/chronotallyware", "cwd"):
            os.makedirs(os.path.join(self.work, folder), mode=0o700)
        with open(self.work + "/data/chronotallyware/DEFAULT.HRP", "w") as out:
            out.write("Alpha\nBeta\n")
        env = dict(self.env, XDG_CONFIG_HOME=self.work + "/config",
                   XDG_RUNTIME_DIR=self.work + "/run", XDG_DATA_HOME=self.work + "/data",
                   TZ="UTC0", **(extra_env or {}))
        env.pop("CHRONOTALLYWARE_SHOW_MINIMIZED", None)
        log = open(self.log_path, "w")
        hrmain = self.start([bin_dir + "/hrmain", "+wv"], env=env, cwd=self.work + "/cwd",
                            stdout=log, stderr=log)
        window = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name",
                                               "^Chronotallyware$"), 30)
        if not window:
            self.fail("no main window")
        return hrmain, window[0]
