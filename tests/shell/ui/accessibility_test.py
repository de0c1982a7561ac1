#!/usr/bin/python3
"""The main window as a screen reader sees it, over AT-SPI.

An X server, a window manager, a session bus and the accessibility bus of
their own; the main program runs with Qt's accessibility on, and the
project field, the project list and the status line carry their names.
  accessibility_test.py <directory of hrmain>
Exits 77 (skipped) where a tool is missing, unless CI=true.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "support"))
from desktop_session import DesktopSession, skip, wait_for  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
EXPECTED = {("text", "Project"), ("list", "Projects"), ("text", "Status")}


def check():
    """Run on the test's buses: prints what was missing, ends 0 when none."""
    import pyatspi

    def walk(node, depth=0):
        if node is None or depth > 30:
            return
        yield node
        for i in range(node.childCount):
            yield from walk(node.getChildAtIndex(i), depth + 1)

    def named():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Chronotallyware":
                return {(node.getRoleName(), node.name) for node in walk(app)}
        return None

    found = wait_for(lambda: (lambda seen: seen if seen and EXPECTED <= seen else None)(named()))
    if found:
        return 0
    print("missing:", sorted(EXPECTED - (named() or set())), "seen:", sorted(named() or set()))
    return 1


def registry_answers(desktop):
    """Whether the registry answers on the accessibility bus, which starts
    it on the first call."""
    address = desktop.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                           "--object-path", "/org/a11y/bus", "--method",
                           "org.a11y.Bus.GetAddress"]).stdout.strip()
    if not address.startswith("('") or not address.endswith("',)"):
        return False
    ping = desktop.run(["gdbus", "call", "--address", address[2:-3], "--dest",
                        "org.a11y.atspi.Registry", "--object-path", "/org/a11y/atspi/registry",
                        "--method", "org.freedesktop.DBus.Peer.Ping"])
    return ping.returncode == 0


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("python3-pyatspi is not installed")
    with DesktopSession(tools=(BUS_LAUNCHER,)) as desktop:
        desktop.start([BUS_LAUNCHER, "--launch-immediately"], env=desktop.env)
        if not wait_for(lambda: desktop.has_bus_name("org.a11y.Bus")):
            desktop.fail("the accessibility bus did not start")
        # The registry started before the main program: Qt's first calls to
        # it wait for it, and its start on a loaded machine could hold the
        # window back past the wait for it.
        if not wait_for(lambda: registry_answers(desktop), 60):
            desktop.fail("the accessibility registry did not start")
        desktop.start_main_program(bin_dir, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                             "QT_ACCESSIBILITY": "1"})
        result = desktop.run([sys.executable, os.path.abspath(__file__), "--check"])
        print(result.stdout + result.stderr)
        if result.returncode != 0:
            desktop.fail("the controls lack their accessible names")
        print("the project field, the project list and the status line are named")


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    main()
