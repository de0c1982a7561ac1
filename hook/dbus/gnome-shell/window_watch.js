// The part both forms of the extension share, made into each form's
// extension.js when the build is configured: the form's head names Gio,
// GLib and Meta and `global` is the shell's own. It reports the windows
// GNOME Shell manages to Chronotallyware over the session bus: a window
// created (once it has a title or half a second later is the watch's
// business), its title changing, and its end. The signals come from the
// shell's own connection, whose unique name owns org.gnome.Shell, which
// is how the watch tells them from spoofed ones.

const PATH = '/org/chronotallyware/Windows';
const IFACE = `<node>
  <interface name="org.chronotallyware.Windows">
    <method name="List">
      <arg name="windows" type="a(tssb)" direction="out"/>
    </method>
    <method name="KeepAbove">
      <arg name="above" type="b" direction="in"/>
    </method>
    <signal name="Started"/>
    <signal name="Stopped"/>
    <signal name="WindowOpened">
      <arg name="id" type="t"/>
      <arg name="title" type="s"/>
      <arg name="appId" type="s"/>
      <arg name="dialog" type="b"/>
    </signal>
    <signal name="TitleChanged">
      <arg name="id" type="t"/>
      <arg name="title" type="s"/>
    </signal>
    <signal name="WindowClosed">
      <arg name="id" type="t"/>
    </signal>
  </interface>
</node>`;

const OWN_APP_IDS = ['chronotallyware', 'hrmain', 'org.chronotallyware.Chronotallyware'];

function appIdOf(win) {
    return win.get_gtk_application_id() || win.get_sandboxed_app_id() || win.get_wm_class() || '';
}

// A dialog of another window, or anything that is not an application's
// ordinary window (menus, tooltips, the shell's own).
function isDialog(win) {
    return win.get_transient_for() !== null || win.get_window_type() !== Meta.WindowType.NORMAL;
}

function describe(win) {
    return [win.get_id(), win.get_title() || '', appIdOf(win), isDialog(win)];
}

class WindowWatch {
    enable() {
        this._watched = new Map();
        this._impl = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._impl.export(Gio.DBus.session, PATH);
        for (const actor of global.get_window_actors())
            this._watch(actor.meta_window);
        this._created = global.display.connect('window-created', (display, win) => {
            this._watch(win);
            this._impl.emit_signal('WindowOpened', new GLib.Variant('(tssb)', describe(win)));
        });
        this._impl.emit_signal('Started', null);
    }

    disable() {
        global.display.disconnect(this._created);
        for (const [win, ids] of this._watched)
            ids.forEach(id => win.disconnect(id));
        this._watched.clear();
        // The watch says so: nothing is seen until the next Started.
        this._impl.emit_signal('Stopped', null);
        this._impl.unexport();
        this._impl = null;
    }

    _watch(win) {
        if (this._watched.has(win))
            return;
        const id = win.get_id();
        const title = win.connect('notify::title', () => {
            this._impl.emit_signal('TitleChanged',
                new GLib.Variant('(ts)', [id, win.get_title() || '']));
        });
        const gone = win.connect('unmanaged', () => {
            this._watched.delete(win);
            this._impl.emit_signal('WindowClosed', new GLib.Variant('(t)', [id]));
        });
        this._watched.set(win, [title, gone]);
    }

    List() {
        return [...this._watched.keys()].map(describe);
    }

    // An Activate rule: Chronotallyware's own windows, and no others, above
    // the rest until the rule's next event lets them go.
    KeepAbove(above) {
        for (const win of this._watched.keys()) {
            if (!OWN_APP_IDS.includes(appIdOf(win)))
                continue;
            if (above) {
                win.make_above();
                win.activate(global.get_current_time());
            } else {
                win.unmake_above();
            }
        }
    }
}
