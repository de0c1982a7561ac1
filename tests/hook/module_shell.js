// GNOME Shell 45 and later as the module form of the extension meets it,
// on the session bus of DBUS_SESSION_BUS_ADDRESS: the shell's modules
// from the stand-ins of shell_modules.gresource, a `global` whose display
// and windows emit the signals Mutter's do, and org.gnome.Shell with its
// ShellVersion. The extension is loaded as the shell loads it: its
// default export made with its metadata. Driven by lines on standard
// input as fake_gnome_shell.py is, each answered by "ok" once done:
//   own VERSION       export ShellVersion VERSION, take org.gnome.Shell
//   enable, disable   the extension's enable() and disable()
//   open ID TITLE     a window opens (app id "editor")
//   dialog ID TITLE   a dialog of the first window opens
//   program ID TITLE  a window of Chronotallyware's own opens
//   title ID TITLE    its title changes
//   close ID          it is unmanaged
//   handlers          "ok N": the signal handlers connected to the display
//                     and the open windows
//   above             "ok" and the ids of the windows kept above
//   quit
// Anything thrown is answered "error: " and why.
//
//   gjs -m module_shell.js SHELL_MODULES.gresource EXTENSION_DIR
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import GObject from 'gi://GObject';
import Meta from 'gi://Meta';
import System from 'system';

const [resource, extensionDir] = ARGV;
Gio.Resource.load(resource)._register();

// What disable() must give back: each object counts the handlers on it.
const Counted = GObject.registerClass(class Counted extends GObject.Object {
    connect(signal, callback) {
        this.handlers = (this.handlers ?? 0) + 1;
        return super.connect(signal, callback);
    }

    disconnect(id) {
        this.handlers--;
        super.disconnect(id);
    }
});

const StandInWindow = GObject.registerClass({
    Properties: {
        title: GObject.ParamSpec.string('title', '', '', GObject.ParamFlags.READWRITE, ''),
    },
    Signals: {unmanaged: {}},
}, class StandInWindow extends Counted {
    constructor(id, title, appId, parent) {
        super();
        this._id = id;
        this._title = title;
        this._appId = appId;
        this._parent = parent;
        this.above = false;
    }

    get title() {
        return this._title;
    }

    set title(title) {
        this._title = title;
        this.notify('title');
    }

    get_id() {
        return this._id;
    }

    get_title() {
        return this._title;
    }

    get_gtk_application_id() {
        return this._appId;
    }

    get_sandboxed_app_id() {
        return null;
    }

    get_wm_class() {
        return null;
    }

    get_transient_for() {
        return this._parent;
    }

    get_window_type() {
        return this._parent ? Meta.WindowType.DIALOG : Meta.WindowType.NORMAL;
    }

    make_above() {
        this.above = true;
    }

    unmake_above() {
        this.above = false;
    }

    activate() {}
});

const StandInDisplay = GObject.registerClass({
    Signals: {'window-created': {param_types: [GObject.TYPE_OBJECT]}},
}, class StandInDisplay extends Counted {});

const windows = new Map();
globalThis.global = {
    display: new StandInDisplay(),
    get_window_actors: () => [...windows.values()].map(win => ({meta_window: win})),
    get_current_time: () => 0,
};

const bus = Gio.DBus.session;
const metadata = JSON.parse(new TextDecoder().decode(
    GLib.file_get_contents(`${extensionDir}/metadata.json`)[1]));
const {default: ExtensionClass} =
    await import(GLib.filename_to_uri(`${extensionDir}/extension.js`, null));
const extension = new ExtensionClass(
    {...metadata, dir: Gio.File.new_for_path(extensionDir), path: extensionDir});

const SHELL_IFACE = `<node><interface name="org.gnome.Shell">
  <property name="ShellVersion" type="s" access="read"/>
</interface></node>`;
let shellObject = null;

function own(version) {
    // Exported first: the watch asks as soon as the name is taken.
    shellObject = Gio.DBusExportedObject.wrapJSObject(SHELL_IFACE, {ShellVersion: version});
    shellObject.export(bus, '/org/gnome/Shell');
    const [reply] = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus', 'RequestName',
        new GLib.Variant('(su)', ['org.gnome.Shell', 4]), null,
        Gio.DBusCallFlags.NONE, 5000, null).deepUnpack();
    if (reply !== 1)
        throw new Error(`org.gnome.Shell not taken (${reply})`);
}

function open(id, title, appId, parent) {
    const win = new StandInWindow(Number(id), title, appId, parent);
    windows.set(win.get_id(), win);
    global.display.emit('window-created', win);
}

function windowOf(id) {
    const win = windows.get(Number(id));
    if (!win)
        throw new Error(`no window ${id}`);
    return win;
}

function handle(line) {
    const [command, id, ...rest] = line.split(' ');
    const title = rest.join(' ');
    switch (command) {
    case 'own':
        own(id);
        break;
    case 'enable':
        extension.enable();
        break;
    case 'disable':
        extension.disable();
        break;
    case 'open':
        open(id, title, 'editor', null);
        break;
    case 'dialog':
        open(id, title, 'editor', windows.values().next().value);
        break;
    case 'program':
        open(id, title, 'org.chronotallyware.Chronotallyware', null);
        break;
    case 'title':
        windowOf(id).title = title;
        break;
    case 'close': {
        const win = windowOf(id);
        windows.delete(win.get_id());
        win.emit('unmanaged');
        break;
    }
    case 'handlers': {
        let count = global.display.handlers ?? 0;
        for (const win of windows.values())
            count += win.handlers ?? 0;
        return `ok ${count}`;
    }
    case 'above':
        return ['ok', ...[...windows.values()].filter(w => w.above).map(w => w.get_id())].join(' ');
    case 'quit':
        answer('ok');
        System.exit(0);
        break;
    default:
        throw new Error(`unknown command ${command}`);
    }
    return 'ok';
}

const input = new Gio.DataInputStream({
    base_stream: new Gio.UnixInputStream({fd: 0, close_fd: false}),
});
// Unbuffered: each answer reaches the test at once.
const output = new Gio.UnixOutputStream({fd: 1, close_fd: false});
const loop = new GLib.MainLoop(null, false);

function answer(text) {
    output.write_all(new TextEncoder().encode(`${text}\n`), null);
}

function readNext() {
    input.read_line_async(GLib.PRIORITY_DEFAULT, null, (stream, result) => {
        const [line] = stream.read_line_finish_utf8(result);
        if (line === null) {
            loop.quit();
            return;
        }
        let text;
        try {
            text = handle(line);
            bus.flush_sync(null);
        } catch (e) {
            text = `error: ${e.message}`;
        }
        answer(text);
        readNext();
    });
}

readNext();
answer('ready');
loop.run();
