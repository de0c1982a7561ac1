// The top bar button both forms of the extension share, made into each
// form's extension.js beside window_watch.js: the form's head names Gio,
// GLib, St, Clutter, Main, PanelMenu and PopupMenu, and _ (gettext in the
// extension's own domain). It follows the punch
// state hrmain keeps on the session bus: shown while the name has an
// owner, gone when it has none, and it never starts anything. Each
// callback from the shell or the bus runs guarded: a failure is logged
// once and goes no further, so it can never take the shell down.

const STATE_NAME = 'org.chronotallyware.Chronotallyware';
const STATE_PATH = '/org/chronotallyware/Chronotallyware';
const STATE_IFACE = 'org.chronotallyware.Chronotallyware1';
// The replies each call must have; anything else is a bad reply.
const REPLY_TYPES = {PunchIn: '()', PunchOut: '()', Projects: '(as)', Show: '()', GetAll: '(a{sv})'};

// The calls are answered at once by hrmain; a hung one is a fault.
const CALL_TIMEOUT_MS = 5000;
const RECENT_KEPT = 5;

// h:mm, as hrstatus writes a running session.
function hoursMinutes(seconds) {
    const minutes = Math.floor(Math.max(0, seconds) / 60);
    return `${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, '0')}`;
}

// A translated pattern's {names} filled in one pass, so that a project
// named "{start}" stays as it is.
function filled(pattern, values) {
    return pattern.replace(/\{(\w+)\}/g, (whole, name) => Object.hasOwn(values, name) ? values[name] : whole);
}

function startText(utcSeconds) {
    const start = GLib.DateTime.new_from_unix_local(utcSeconds);
    const today = GLib.DateTime.new_now_local();
    const sameDay = start.get_year() === today.get_year() &&
        start.get_day_of_year() === today.get_day_of_year();
    return start.format(sameDay ? '%H:%M' : '%a %e %b, %H:%M').replace(/ +/g, ' ');
}

// The button and its menu for one appearance of hrmain's name, talking to
// the connection that owns it. Its own subscription rather than a proxy's:
// that one would stay on the bus until the proxy is collected.
class StateButton {
    constructor(owner, connection, sender) {
        this._owner = owner;
        this._connection = connection;
        this._sender = sender;
        this._state = {};
        this._projects = [];
        this._tick = 0;
        // Its calls' answers count only while it is there.
        this._cancellable = new Gio.Cancellable();

        this._inIcon = Gio.icon_new_for_string(`${owner.dir}/icons/chronotallyware-in-symbolic.svg`);
        this._outIcon = Gio.icon_new_for_string(`${owner.dir}/icons/chronotallyware-out-symbolic.svg`);
        this.button = new PanelMenu.Button(0.5, 'Chronotallyware', false);
        const box = new St.BoxLayout({style_class: 'panel-status-menu-box'});
        this._icon = new St.Icon({gicon: this._outIcon, style_class: 'system-status-icon'});
        this._label = new St.Label({text: '', y_align: Clutter.ActorAlign.CENTER});
        box.add_child(this._icon);
        box.add_child(this._label);
        this.button.add_child(box);

        const menu = this.button.menu;
        this._active = new PopupMenu.PopupMenuItem('', {reactive: false});
        menu.addMenuItem(this._active);
        this._punchOut = new PopupMenu.PopupMenuItem(_('Punch Out'));
        this._punchOut.connect('activate', owner.guard(() => this._call('PunchOut', null)));
        menu.addMenuItem(this._punchOut);
        menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
        // A long project list scrolls inside the menu.
        this._list = new PopupMenu.PopupMenuSection();
        const scroll = new St.ScrollView({
            style_class: 'vfade',
            style: 'max-height: 24em;',
            hscrollbar_policy: St.PolicyType.NEVER,
            vscrollbar_policy: St.PolicyType.AUTOMATIC,
        });
        // Shell 46 took add_actor away; before it a scroll view's child
        // came only that way.
        if (scroll.add_actor)
            scroll.add_actor(this._list.actor);
        else
            scroll.set_child(this._list.actor);
        const scrolled = new PopupMenu.PopupMenuSection();
        scrolled.actor.add_child(scroll);
        menu.addMenuItem(scrolled);
        menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
        const show = new PopupMenu.PopupMenuItem(_('Show Chronotallyware'));
        show.connect('activate', owner.guard(() => this._call('Show', null)));
        menu.addMenuItem(show);
        // The names are asked for each time the menu opens: the list may
        // have been edited meanwhile.
        menu.connect('open-state-changed', owner.guard((m, open) => {
            if (open)
                this._askProjects();
        }));

        // Subscribed before the first read, so that no change falls between.
        this._changed = connection.signal_subscribe(sender, 'org.freedesktop.DBus.Properties',
            'PropertiesChanged', STATE_PATH, STATE_IFACE, Gio.DBusSignalFlags.NONE,
            owner.guard((c, s, path, iface, signal, parameters) => {
                const [, changed, invalidated] = parameters.deepUnpack();
                Object.assign(this._state, changed);
                if (invalidated.length > 0)
                    this._readAll();
                else
                    this.update();
            }));
        this._readAll();
        this.update();
    }

    destroy() {
        this._cancellable.cancel();
        this._connection.signal_unsubscribe(this._changed);
        this._stopTick();
        this.button.destroy();
        this.button = null;
    }

    // The button goes into the top bar once the state is known: never in
    // a look it does not have.
    _readAll() {
        this._call('GetAll', new GLib.Variant('(s)', [STATE_IFACE]), reply => {
            this._state = reply.deepUnpack()[0];
            this.update();
            if (!this._placed)
                Main.panel.addToStatusArea('chronotallyware', this.button);
            this._placed = true;
        });
    }

    _property(name, fallback) {
        const value = this._state[name];
        return value instanceof GLib.Variant ? value.unpack() : fallback;
    }

    update() {
        const punchedIn = this._property('PunchedIn', false);
        const project = this._property('Project', '');
        const ready = this._property('Ready', false);
        this._start = Number(this._property('SessionStart', 0));
        this._project = punchedIn ? project : '';
        this._ready = ready;
        if (this._project)
            this._owner.remember(this._project);

        this._icon.gicon = punchedIn ? this._inIcon : this._outIcon;
        this._active.label.text = punchedIn
            ? filled(_('{project}, since {start}'), {project, start: startText(this._start)})
            : _('Punched out');
        this._punchOut.setSensitive(punchedIn && ready);
        this._fillList();
        this._stopTick();
        this._showLabel();
    }

    // The label changes once a minute of the session, at that minute.
    _showLabel() {
        const shown = this._project !== '' && this._owner.showLabel();
        this._label.visible = shown;
        if (!shown) {
            this._label.text = '';
            return;
        }
        const elapsed = Date.now() / 1000 - this._start;
        this._label.text = `${this._project} ${hoursMinutes(elapsed)}`;
        const untilNext = Math.ceil((60 - ((elapsed % 60) + 60) % 60) * 1000);
        this._tick = GLib.timeout_add(GLib.PRIORITY_DEFAULT, Math.max(untilNext, 1000),
            this._owner.guard(() => {
                this._tick = 0;
                this._showLabel();
                return GLib.SOURCE_REMOVE;
            }, GLib.SOURCE_REMOVE));
    }

    _stopTick() {
        if (this._tick)
            GLib.source_remove(this._tick);
        this._tick = 0;
    }

    // The most recent projects first, then the list in its order; made
    // again only when that or the state changed, not at each total's tick.
    _fillList() {
        const names = [...this._owner.recent()];
        for (const name of this._projects) {
            if (!names.includes(name))
                names.push(name);
        }
        const shown = JSON.stringify([names, this._project, this._ready]);
        if (shown === this._listed)
            return;
        this._listed = shown;
        this._list.removeAll();
        for (const name of names) {
            const item = new PopupMenu.PopupMenuItem(name);
            if (name === this._project)
                item.setOrnament(PopupMenu.Ornament.DOT);
            item.setSensitive(this._ready);
            item.connect('activate', this._owner.guard(() => {
                if (name !== this._project)
                    this._call('PunchIn', new GLib.Variant('(s)', [name]));
            }));
            this._list.addMenuItem(item);
        }
    }

    _askProjects() {
        this._call('Projects', null, reply => {
            this._projects = reply.deepUnpack()[0];
            this._fillList();
        });
    }

    _call(method, parameters, done) {
        const cancellable = this._cancellable;
        const iface = method === 'GetAll' ? 'org.freedesktop.DBus.Properties' : STATE_IFACE;
        this._connection.call(this._sender, STATE_PATH, iface, method, parameters,
            new GLib.VariantType(REPLY_TYPES[method]), Gio.DBusCallFlags.NO_AUTO_START,
            CALL_TIMEOUT_MS, cancellable, this._owner.guard((connection, result) => {
                let reply;
                try {
                    reply = connection.call_finish(result);
                } catch (e) {
                    // A refusal says why in its message; the menu stays as
                    // the state says.
                    if (!e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.CANCELLED))
                        this._owner.report(`${method} failed`, e);
                    return;
                }
                if (done && !cancellable.is_cancelled())
                    done(reply);
            }));
    }
}

class Indicator {
    // `settings` may be null (the schema missing): then the defaults hold.
    constructor(dir, settings) {
        this.dir = dir;
        this._settings = settings;
        this._reported = new Set();
        this._memory = [];
    }

    enable() {
        this._settingsChanged = [];
        if (this._settings) {
            for (const key of ['show-indicator', 'show-label']) {
                this._settingsChanged.push(this._settings.connect(`changed::${key}`,
                    this.guard(() => this._follow())));
            }
        }
        // In the lock screen's mode nothing of it shows at all.
        this._modeChanged = Main.sessionMode.connect('updated', this.guard(() => this._follow()));
        this._follow();
    }

    // Also after an enable() that failed part way.
    disable() {
        this._stopWatching();
        if (this._modeChanged)
            Main.sessionMode.disconnect(this._modeChanged);
        this._modeChanged = 0;
        this._settingsChanged?.forEach(id => this._settings.disconnect(id));
        this._settingsChanged = [];
    }

    // A callback that never throws into its caller; `fallback` is returned
    // after a failure.
    guard(callback, fallback) {
        return (...args) => {
            try {
                return callback(...args);
            } catch (e) {
                this.report('failed', e);
                return fallback;
            }
        };
    }

    report(what, error) {
        const text = `Chronotallyware indicator: ${what}: ${error?.message ?? error}`;
        if (this._reported.has(text))
            return;
        this._reported.add(text);
        console.warn(text);
    }

    showLabel() {
        return this._settings ? this._settings.get_boolean('show-label') : true;
    }

    recent() {
        return this._settings ? this._settings.get_strv('recent-projects') : this._memory;
    }

    remember(project) {
        const recent = this.recent();
        if (recent[0] === project)
            return;
        const kept = [project, ...recent.filter(name => name !== project)].slice(0, RECENT_KEPT);
        if (this._settings)
            this._settings.set_strv('recent-projects', kept);
        else
            this._memory = kept;
    }

    _wanted() {
        const shown = this._settings ? this._settings.get_boolean('show-indicator') : true;
        return shown && Main.sessionMode.currentMode !== 'unlock-dialog' &&
            !Main.sessionMode.isLocked;
    }

    _follow() {
        if (this._wanted() && !this._watch) {
            this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, STATE_NAME,
                Gio.BusNameWatcherFlags.NONE,
                this.guard((connection, name, owner) => this._appeared(connection, owner)),
                this.guard(() => this._vanished()));
        } else if (!this._wanted()) {
            this._stopWatching();
        } else if (this._button) {
            this._button.update();
        }
    }

    _stopWatching() {
        if (!this._watch)
            return;
        Gio.bus_unwatch_name(this._watch);
        this._watch = 0;
        this._vanished();
    }

    _appeared(connection, owner) {
        // A second owner comes only after the first one's vanishing.
        if (!this._button)
            this._button = new StateButton(this, connection, owner);
    }

    _vanished() {
        if (!this._button)
            return;
        this._button.destroy();
        this._button = null;
    }
}

// The extension's parts start and stop each on its own: one that fails
// leaves the other at work.
function startPart(what, make) {
    let part = null;
    try {
        part = make();
        part.enable();
        return part;
    } catch (e) {
        console.warn(`Chronotallyware ${what}: not started: ${e.message}`);
        // Whatever it took before failing is given back.
        try {
            part?.disable();
        } catch {
        }
        return null;
    }
}

// The extension's settings; without its schema, none (the defaults).
function settingsOrNone(get) {
    try {
        return get();
    } catch (e) {
        console.warn(`Chronotallyware indicator: no settings: ${e.message}`);
        return null;
    }
}

function stopPart(what, part) {
    try {
        part?.disable();
    } catch (e) {
        console.warn(`Chronotallyware ${what}: not stopped cleanly: ${e.message}`);
    }
}
