// Stand-in for GNOME Shell 45's extensions/extension.js, as much of it as
// an extension meets: the base class the shell makes the extension's
// default export from, with the extension's metadata.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }

    get uuid() {
        return this.metadata.uuid;
    }
}
