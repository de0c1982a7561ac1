// What the stand-ins of the shell's ui modules share: actors that know
// their children and whether they are destroyed, and objects that count
// the handlers connected to them, so that a test sees what a disable()
// left behind.
import GObject from 'gi://GObject';

export const liveActors = new Set();

// Signals as the shell's JavaScript objects have them.
export class Signals {
    constructor() {
        this.handlers = new Map();
        this._next = 1;
    }

    connect(signal, callback) {
        const id = this._next++;
        this.handlers.set(id, {signal, callback});
        return id;
    }

    disconnect(id) {
        this.handlers.delete(id);
    }

    emit(signal, ...args) {
        for (const {signal: s, callback} of [...this.handlers.values()]) {
            if (s === signal)
                callback(this, ...args);
        }
    }
}

export class Actor extends Signals {
    constructor(params = {}) {
        super();
        Object.assign(this, {visible: true}, params);
        this.children = [];
        liveActors.add(this);
    }

    add_child(child) {
        this.children.push(child);
    }

    add_actor(child) {
        this.add_child(child);
    }

    set_child(child) {
        this.children = [child];
    }

    destroy() {
        for (const child of this.children)
            child.destroy?.();
        this.children = [];
        this.handlers.clear();
        liveActors.delete(this);
    }
}

// Handlers connected to a GObject of the shell's, counted.
export const Counted = GObject.registerClass(class Counted extends GObject.Object {
    connect(signal, callback) {
        this.handlers = (this.handlers ?? 0) + 1;
        return super.connect(signal, callback);
    }

    disconnect(id) {
        this.handlers--;
        super.disconnect(id);
    }
});
