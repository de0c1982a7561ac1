// Stand-in for GNOME Shell's ui/panelMenu.js: a top bar button with its
// menu, gone from the status area when destroyed.
import {Actor} from './standIns.js';
import {PopupMenu} from './popupMenu.js';

export class Button extends Actor {
    constructor(menuAlignment, nameText, dontCreateMenu) {
        super({name: nameText});
        if (!dontCreateMenu)
            this.menu = new PopupMenu(this);
    }

    destroy() {
        this.emit('destroy');
        this.menu?.destroy();
        super.destroy();
    }
}
