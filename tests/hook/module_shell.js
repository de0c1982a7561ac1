// GNOME Shell 45 and later as the module form of the extension meets it,
// on the session bus of DBUS_SESSION_BUS_ADDRESS: the shell's modules
// from the stand-ins of shell_modules.gresource, a `global` whose display
// and windows emit the signals Mutter's do, and org.gnome.Shell with its
// ShellVersion. The extension is loaded as the shell loads it: its
// default export made with its metadata. Driven by lines on standard
// input as fake_gnome_shell.py is, each answered by "ok" once done:
//   own VERSION       export ShellVersion VERSION, take org.gnome.Shell
//   enable, disable   the extension's enable() and disable()
//   open ID TITLE     a window opens (app id "editor") as Mutter makes a
//                     Wayland client's: created with nothing known, then
//                     its title and app id, then shown
//   dialog ID TITLE   the same for a dialog of the first window
//   program ID TITLE  the same for a window of Chronotallyware's own
//   create ID         a window is created, nothing known yet
//   appid ID APP      its app id becomes APP
//   parent ID OTHER   it becomes transient for window OTHER (no
//                     notification, as in Mutter)
//   type ID TYPE      its type becomes Meta.WindowType.TYPE ("DIALOG")
//   show ID           it is shown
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

const string = name => GObject.ParamSpec.string(name, '', '', GObject.ParamFlags.READWRITE, '');
const StandInWindow = GObject.registerClass({
    Properties: {
        'title': string('title'),
        'gtk-application-id': string('gtk-application-id'),
        'wm-class': string('wm-class'),
        'window-type': GObject.ParamSpec.int('window-type', '', '', GObject.ParamFlags.READWRITE,
            0, 100, Meta.WindowType.NORMAL),
    },
    Signals: {unmanaged: {}, shown: {}},
}, class StandInWindow extends Counted {
    constructor(id) {
        super();
        this._id = id;
        this._title = '';
        this._appId = '';
        this._parent = null;
        this._type = Meta.WindowType.NORMAL;
        this.above = false;
    }

    get title() {
        return this._title;
    }

    set title(title) {
        this._title = title;
        this.notify('title');
    }

    // Mutter's Wayland windows: the app id is the WM class as well.
    setAppId(appId) {
        this._appId = appId;
        this.notify('gtk-application-id');
        this.notify('wm-class');
    }

    setParent(parent) {
        this._parent = parent;
    }

    setType(type) {
        this._type = type;
        this.notify('window-type');
    }

    get_id() {
        return this._id;
    }

    get_title() {
        return this._title;
    }

    get_gtk_application_id() {
        return this._appId || null;
    }

    get_sandboxed_app_id() {
        return null;
    }

    get_wm_class() {
        return this._appId || null;
    }

    get_transient_for() {
        return this._parent;
    }

    get_window_type() {
        return this._type;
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

function create(id) {
    const win = new StandInWindow(Number(id));
    windows.set(win.get_id(), win);
    global.display.emit('window-created', win);
    return win;
}

// As a Wayland client's window comes: created before the client's first
// requests are handled, shown once they are.
function open(id, title, appId, parent) {
    const win = create(id);
    win.title = title;
    win.setAppId(appId);
    win.setParent(parent);
    win.emit('shown');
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
    case 'create':
        create(id);
        break;
    case 'appid':
        windowOf(id).setAppId(title);
        break;
    case 'parent':
        windowOf(id).setParent(windowOf(title));
        break;
    case 'type':
        windowOf(id).setType(Meta.WindowType[title]);
        break;
    case 'show':
        windowOf(id).emit('shown');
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
