// The part both forms of the extension share, made into each form's
// extension.js when the build is configured: the form's head names Gio,
// GLib and Meta and `global` is the shell's own. It reports the windows
// GNOME Shell manages to Chronotallyware over the session bus: a window
// created, its app id, transient parent and type as they become known,
// its first showing, its title changing, and its end. Mutter creates a
// Wayland client's window before the client has named it, given it an app
// id or a parent; by its first showing it has had all that, and the watch
// decides the window then (a Start once it has a title or half a second
// later is the watch's business). The signals come from the shell's own
// connection, whose unique name owns org.gnome.Shell, which is how the
// watch tells them from spoofed ones.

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
    <signal name="WindowChanged">
      <arg name="id" type="t"/>
      <arg name="appId" type="s"/>
      <arg name="dialog" type="b"/>
    </signal>
    <signal name="WindowShown">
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

const OWN_APP_IDS = ['chronotallyware', 'hrmain', 'org.chronotallyware.chronotallyware'];

// What changes a window's app id or type; its transient parent has no
// notification (Mutter 43 to 50), so it is read again at each of these and
// at the first showing.
const DETAILS = ['notify::gtk-application-id', 'notify::wm-class', 'notify::window-type'];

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
        // There already, as far as anyone can tell shown and complete.
        for (const actor of global.get_window_actors())
            this._watch(actor.meta_window, true);
        this._created = global.display.connect('window-created', (display, win) => {
            this._watch(win, false);
            this._impl.emit_signal('WindowOpened', new GLib.Variant('(tssb)', describe(win)));
        });
        this._impl.emit_signal('Started', null);
    }

    // Also after an enable() that failed part way: what it took goes back.
    disable() {
        if (this._created)
            global.display.disconnect(this._created);
        this._created = 0;
        for (const [win, watched] of this._watched ?? [])
            watched.handlers.forEach(id => win.disconnect(id));
        this._watched?.clear();
        if (!this._impl)
            return;
        // The watch says so: nothing is seen until the next Started.
        this._impl.emit_signal('Stopped', null);
        this._impl.unexport();
        this._impl = null;
    }

    _watch(win, shown) {
        if (this._watched.has(win))
            return;
        const id = win.get_id();
        const [, , appId, dialog] = describe(win);
        const watched = {shown, appId, dialog, handlers: []};
        const on = (signal, handler) => watched.handlers.push(win.connect(signal, handler));
        on('notify::title', () => {
            this._impl.emit_signal('TitleChanged',
                new GLib.Variant('(ts)', [id, win.get_title() || '']));
        });
        for (const signal of DETAILS)
            on(signal, () => this._changed(win, watched));
        if (!shown) {
            on('shown', () => {
                if (watched.shown)
                    return;
                watched.shown = true;
                const details = describe(win);
                [, , watched.appId, watched.dialog] = details;
                this._impl.emit_signal('WindowShown', new GLib.Variant('(tssb)', details));
            });
        }
        on('unmanaged', () => {
            this._watched.delete(win);
            this._impl.emit_signal('WindowClosed', new GLib.Variant('(t)', [id]));
        });
        this._watched.set(win, watched);
    }

    _changed(win, watched) {
        const [id, , appId, dialog] = describe(win);
        if (appId === watched.appId && dialog === watched.dialog)
            return;
        watched.appId = appId;
        watched.dialog = dialog;
        this._impl.emit_signal('WindowChanged', new GLib.Variant('(tsb)', [id, appId, dialog]));
    }

    // The windows whose details are complete; the others come with their
    // WindowShown.
    List() {
        return [...this._watched].filter(([, watched]) => watched.shown).map(([win]) => describe(win));
    }

    // An Activate rule: Chronotallyware's own windows, and no others, above
    // the rest until the rule's next event lets them go.
    KeepAbove(above) {
        for (const win of this._watched.keys()) {
            if (!OWN_APP_IDS.includes(appIdOf(win).toLowerCase()))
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
