// The KWin scripts, as the watch hands them to KWin, against stand-ins for
// the workspace of Plasma 5 and of Plasma 6 (only KWin 5.27 runs here)
// and for callDBus: both desktops must give the watch the same calls, and
// only the program's own windows are kept above.
//   node kwin_script_test.js <kwin_script helper>
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const vm = require("node:vm");

const helper = process.argv[2];
const script = (...args) => execFileSync(helper, args, { encoding: "utf8" });

function signal() {
    const slots = [];
    return { connect: (slot) => slots.push(slot), emit: (...args) => slots.forEach((s) => s(...args)) };
}

function window(id, caption, names = {}) {
    return {
        internalId: { toString: () => "{" + id + "}" },  // a QUuid
        caption,
        desktopFileName: names.desktop ?? "",
        resourceClass: names.resourceClass ?? "",
        transient: names.transient ?? false,
        normalWindow: true,
        keepAbove: names.keepAbove ?? false,
        captionChanged: signal(),
    };
}

// The workspace under each release's names.
const plasmas = {
    "Plasma 5": (windows) => ({
        clientAdded: signal(),
        clientRemoved: signal(),
        clientList: () => windows,
        activeClient: null,
        added(w) { this.clientAdded.emit(w); },
        removed(w) { this.clientRemoved.emit(w); },
        active() { return this.activeClient; },
    }),
    "Plasma 6": (windows) => ({
        windowAdded: signal(),
        windowRemoved: signal(),
        windowList: () => windows,
        activeWindow: null,
        added(w) { this.windowAdded.emit(w); },
        removed(w) { this.windowRemoved.emit(w); },
        active() { return this.activeWindow; },
    }),
};

function run(text, workspace, calls = []) {
    vm.runInNewContext(text, { workspace, callDBus: (...args) => calls.push(args) });
    return calls;
}

// callDBus(service, path, interface, method, ...arguments)
const call = (method, ...args) =>
    [":1.42", "/org/chronotallyware/Windows", "org.chronotallyware.Windows", method, ...args];

for (const [plasma, makeWorkspace] of Object.entries(plasmas)) {
    test(plasma + ": windows become the same calls", () => {
        const konsole = window("k", "Konsole", { desktop: "org.kde.konsole" });
        const dialog = window("d", "Open File", { resourceClass: "kate", transient: true });
        const workspace = makeWorkspace([konsole, dialog]);
        const calls = run(script("watch", ":1.42"), workspace);
        const notepad = window("n", "Notepad - LETTER.TXT", { desktop: "org.example.Notepad" });
        workspace.added(notepad);
        notepad.caption = "Notepad - MEMO.TXT";
        notepad.captionChanged.emit();
        workspace.removed(notepad);
        konsole.caption = "Konsole - ~";
        konsole.captionChanged.emit();
        assert.deepEqual(calls, [
            call("WindowExists", "{k}", "Konsole", "org.kde.konsole", false),
            call("WindowExists", "{d}", "Open File", "kate", true),
            call("Started"),
            call("WindowOpened", "{n}", "Notepad - LETTER.TXT", "org.example.Notepad", false),
            call("TitleChanged", "{n}", "Notepad - MEMO.TXT"),
            call("WindowClosed", "{n}"),
            call("TitleChanged", "{k}", "Konsole - ~"),
        ]);
    });

    test(plasma + ": only the program's own windows are kept above", () => {
        const main = window("m", "Chronotallyware", { desktop: "org.chronotallyware.Chronotallyware" });
        const help = window("h", "Chronotallyware Help", { resourceClass: "hrmain" });
        const pinned = window("p", "Clock", { desktop: "org.example.Clock", keepAbove: true });
        const other = window("o", "Konsole", { desktop: "org.kde.konsole" });
        const workspace = makeWorkspace([main, other, help, pinned]);
        run(script("above", "true"), workspace);
        assert.deepEqual([main, help, pinned, other].map((w) => w.keepAbove), [true, true, true, false]);
        assert.equal(workspace.active(), help);
        run(script("above", "false"), workspace);
        assert.deepEqual([main, help, pinned, other].map((w) => w.keepAbove), [false, false, true, false]);
        assert.equal(workspace.active(), help);
    });
}
