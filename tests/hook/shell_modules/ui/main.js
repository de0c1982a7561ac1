// Stand-in for GNOME Shell's ui/main.js, as much as an extension meets:
// the top bar's status area and the session mode, whose `updated` comes
// when the screen is locked or unlocked.
import GObject from 'gi://GObject';
import {Counted} from './standIns.js';

const SessionMode = GObject.registerClass({
    Signals: {updated: {}},
}, class SessionMode extends Counted {
    constructor() {
        super();
        this.currentMode = 'user';
        this.isLocked = false;
    }

    switchTo(mode) {
        this.currentMode = mode;
        this.isLocked = mode === 'unlock-dialog';
        this.emit('updated');
    }
});

export const sessionMode = new SessionMode();

export const panel = {
    statusArea: {},
    addToStatusArea(role, indicator) {
        if (this.statusArea[role])
            throw new Error(`Extension point conflict: there is already a status indicator for role ${role}`);
        this.statusArea[role] = indicator;
        indicator.connect('destroy', () => delete this.statusArea[role]);
        return indicator;
    },
};
