// GNOME Shell 45 and later as the module form of the extension meets it,
// on the session bus of DBUS_SESSION_BUS_ADDRESS: the shell's modules
// from the stand-ins of shell_modules.gresource (St's widgets among them:
// the real ones need the shell's stage), a `global` whose display and
// windows emit the signals Mutter's do, its settings on GSettings' memory
// backend, and org.gnome.Shell with its ShellVersion. The extension is loaded as the shell loads it: its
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
//   nodisplay         the display refuses handlers from now on
// The top bar, with a stand-in hrmain on a connection of its own that
// serves the interface of STATE_XML:
//   hrmain start      it takes its name, punched out, with the projects
//                     Alpha, Beta and Gamma; "start bad": its Projects
//                     answers a string
//   hrmain stop       its connection closes
//   punch P AGO       it punches in to P, AGO seconds ago; "punch": out
//   ready BOOL        its Ready
//   calls             "ok" and the calls it took, "|" between them
//   panel             "ok" and the button: its icon (in or out) and the
//                     label where shown; just "ok" when there is none
//   menu              the button's menu opens
//   items             "ok" and the menu's items, "|" between them: "* "
//                     before the ornamented one, "~" before an
//                     insensitive one
//   click TEXT        the menu's item TEXT is clicked
//   mode MODE         the session mode becomes MODE ("unlock-dialog")
//   set KEY BOOL      the extension's setting KEY
//   leftovers         "ok" and the actors, handlers and sources (timeouts,
//                     bus name watches) alive, as "A H S"
//   warnings          "ok" and what was logged, "|" between the lines
//   quit
// Anything thrown is answered "error: " and why.
//
//   gjs -m module_shell.js SHELL_MODULES.gresource EXTENSION_DIR STATE_XML
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import GObject from 'gi://GObject';
import Meta from 'gi://Meta';
import System from 'system';

const [resource, extensionDir, stateXml] = ARGV;
Gio.Resource.load(resource)._register();
const {Actor, Counted, liveActors} =
    await import('resource:///org/gnome/shell/ui/standIns.js');
const Main = await import('resource:///org/gnome/shell/ui/main.js');

// St's widgets need a stage that only the shell has: its namespace (the
// shell's own typelib) with actors of the stand-ins in their place.
for (const name of ['BoxLayout', 'Icon', 'Label', 'ScrollView'])
    imports.gi.St[name] = class extends Actor {};

// Every handler on a settings object, bus signal subscription, timeout
// and name watch, counted while alive.
let handlers = 0;
const counting = (type, connect, disconnect) => {
    const {[connect]: add, [disconnect]: remove} = type.prototype;
    type.prototype[connect] = function (...args) {
        handlers++;
        return add.apply(this, args);
    };
    type.prototype[disconnect] = function (id) {
        handlers--;
        return remove.call(this, id);
    };
};
counting(Gio.Settings, 'connect', 'disconnect');
counting(Gio.DBusConnection, 'signal_subscribe', 'signal_unsubscribe');
const sources = new Set();
const {timeout_add: timeoutAdd, source_remove: sourceRemove} = GLib;
GLib.timeout_add = (priority, interval, callback) => {
    const id = timeoutAdd(priority, interval, () => {
        const again = callback();
        if (!again)
            sources.delete(id);
        return again;
    });
    sources.add(id);
    return id;
};
GLib.source_remove = id => {
    sources.delete(id);
    return sourceRemove(id);
};
const {bus_watch_name: watchName, bus_unwatch_name: unwatchName} = Gio;
Gio.bus_watch_name = (...args) => {
    const id = watchName(...args);
    sources.add(`watch ${id}`);
    return id;
};
Gio.bus_unwatch_name = id => {
    sources.delete(`watch ${id}`);
    unwatchName(id);
};
// What the extension logs, kept; the rest of the log as it was.
const warnings = [];
GLib.log_set_writer_func((level, fields) => {
    const message = typeof fields.MESSAGE === 'string'
        ? fields.MESSAGE : new TextDecoder().decode(fields.MESSAGE);
    if (message.startsWith('Chronotallyware'))
        warnings.push(message);
    else if (level <= GLib.LogLevelFlags.LEVEL_WARNING)
        printerr(message);
    return GLib.LogWriterOutput.HANDLED;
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
}, class StandInDisplay extends Counted {
    connect(signal, callback) {
        if (this.refuses)
            throw new Error('the display refuses handlers');
        return super.connect(signal, callback);
    }
});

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

// The settings as the user changes them: another object on the same
// backend.
const settings = extension.getSettings();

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

// hrmain's state object on a connection of its own, as another process's.
class StandInMain {
    constructor(bad) {
        this.PunchedIn = false;
        this.Project = '';
        this.SessionStart = 0;
        this.TodaySeconds = 0;
        this.WeekSeconds = 0;
        this.Ready = true;
        this.TargetSeconds = -1;
        this.BalanceSeconds = 0;
        this.calls = [];
        let xml = new TextDecoder().decode(GLib.file_get_contents(stateXml)[1]);
        if (bad)
            xml = xml.replace('name="names" type="as"', 'name="names" type="s"');
        this._connection = Gio.DBusConnection.new_for_address_sync(
            GLib.getenv('DBUS_SESSION_BUS_ADDRESS'),
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
        this._impl = Gio.DBusExportedObject.wrapJSObject(xml, this);
        this._impl.export(this._connection, '/org/chronotallyware/Chronotallyware');
        this._bad = bad;
        this._connection.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'RequestName',
            new GLib.Variant('(su)', ['org.chronotallyware.Chronotallyware', 4]), null,
            Gio.DBusCallFlags.NONE, 5000, null);
    }

    stop() {
        this._impl.unexport();
        this._connection.close_sync(null);
    }

    set(state) {
        Object.assign(this, state);
        for (const [name, value] of Object.entries(state)) {
            const type = {PunchedIn: 'b', Ready: 'b', Project: 's'}[name] ?? 'x';
            this._impl.emit_property_changed(name, new GLib.Variant(type, value));
        }
        this._impl.flush();
    }

    punch(project, ago) {
        this.set(project
            ? {PunchedIn: true, Project: project, SessionStart: Math.floor(Date.now() / 1000) - ago}
            : {PunchedIn: false, Project: '', SessionStart: 0});
    }

    PunchIn(project) {
        this.calls.push(`PunchIn ${project}`);
        this.punch(project, 0);
    }

    PunchOut() {
        this.calls.push('PunchOut');
        this.punch('', 0);
    }

    Projects() {
        this.calls.push('Projects');
        return this._bad ? 'Alpha' : ['Alpha', 'Beta', 'Gamma'];
    }

    Show() {
        this.calls.push('Show');
    }
}
let hrmain = null;

const button = () => Main.panel.statusArea['chronotallyware'];

function describeItem(item) {
    const text = item.label?.text ?? '';
    return `${item.sensitive ? '' : '~'}${item.ornament ? '* ' : ''}${text}`;
}

function listed(lines) {
    return ['ok', ...lines.length ? [lines.join('|')] : []].join(' ');
}

function menuItems() {
    return button().menu.items().filter(item => item.label);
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
    case 'nodisplay':
        global.display.refuses = true;
        break;
    case 'hrmain':
        if (id === 'start') {
            hrmain = new StandInMain(title === 'bad');
        } else {
            hrmain.stop();
            hrmain = null;
        }
        break;
    case 'punch':
        hrmain.punch(id, Number(title));
        break;
    case 'ready':
        hrmain.set({Ready: id === 'true'});
        break;
    case 'calls':
        return listed(hrmain.calls);
    case 'panel': {
        if (!button())
            return 'ok';
        const [icon, label] = button().children[0].children;
        const look = icon.gicon.get_file().get_basename().includes('-in-') ? 'in' : 'out';
        return ['ok', look, ...label.visible && label.text ? [label.text] : []].join(' ');
    }
    case 'menu':
        button().menu.open();
        break;
    case 'items':
        return listed(menuItems().map(describeItem));
    case 'click': {
        const text = [id, ...rest].join(' ');
        const item = menuItems().find(i => i.label.text === text);
        if (!item)
            throw new Error(`no item ${text}`);
        item.activate();
        break;
    }
    case 'mode':
        Main.sessionMode.switchTo(id);
        break;
    case 'set':
        settings.set_boolean(id, title === 'true');
        break;
    case 'leftovers': {
        let counted = handlers + (Main.sessionMode.handlers ?? 0) + (global.display.handlers ?? 0);
        for (const win of windows.values())
            counted += win.handlers ?? 0;
        return `ok ${liveActors.size} ${counted} ${sources.size}`;
    }
    case 'warnings':
        return listed(warnings);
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
