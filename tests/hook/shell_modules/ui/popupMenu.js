// Stand-in for GNOME Shell's ui/popupMenu.js: menus, sections and items
// as an extension builds them, and what a click on an item does.
import {Actor, Signals} from './standIns.js';

export const Ornament = {NONE: 0, DOT: 1, CHECK: 2};

export class PopupBaseMenuItem extends Actor {
    constructor(params = {}) {
        super({reactive: true, sensitive: true, ...params});
        this.ornament = Ornament.NONE;
    }

    setSensitive(sensitive) {
        this.sensitive = sensitive;
    }

    setOrnament(ornament) {
        this.ornament = ornament;
    }

    activate() {
        if (this.reactive && this.sensitive)
            this.emit('activate', null);
    }
}

export class PopupMenuItem extends PopupBaseMenuItem {
    constructor(text, params) {
        super(params);
        this.label = new Actor({text});
        this.add_child(this.label);
    }
}

export class PopupSeparatorMenuItem extends PopupBaseMenuItem {
    constructor() {
        super({reactive: false});
    }
}

// Not an actor itself: its box is.
export class PopupMenuSection extends Signals {
    constructor() {
        super();
        this.actor = new Actor();
        this.box = this.actor;
    }

    destroy() {
        this.actor.destroy();
        this.handlers.clear();
    }

    addMenuItem(item) {
        this.actor.add_child(item instanceof PopupMenuSection ? item.actor : item);
    }

    removeAll() {
        for (const child of this.actor.children)
            child.destroy();
        this.actor.children = [];
    }

    // The items as the menu shows them, sections opened up.
    items() {
        return itemsIn(this.actor);
    }
}

function itemsIn(actor) {
    const items = [];
    for (const child of actor.children) {
        if (child instanceof PopupBaseMenuItem)
            items.push(child);
        else
            items.push(...itemsIn(child));
    }
    return items;
}

export class PopupMenu extends PopupMenuSection {
    constructor(sourceActor) {
        super();
        this.sourceActor = sourceActor;
        this.isOpen = false;
    }

    open() {
        this.isOpen = true;
        this.emit('open-state-changed', true);
    }

    close() {
        this.isOpen = false;
        this.emit('open-state-changed', false);
    }
}
