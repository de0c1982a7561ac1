// Stand-in for GNOME Shell 45's extensions/extension.js, as much of it as
// an extension meets: the base class the shell makes the extension's
// default export from, with the extension's metadata, and its settings
// from the schema in the extension's own directory.
import Gio from 'gi://Gio';

export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }

    get uuid() {
        return this.metadata.uuid;
    }

    get path() {
        return this.metadata.path;
    }

    getSettings() {
        const source = Gio.SettingsSchemaSource.new_from_directory(`${this.path}/schemas`,
            Gio.SettingsSchemaSource.get_default(), false);
        const schema = source.lookup(this.metadata['settings-schema'], true);
        if (!schema)
            throw new Error(`schema ${this.metadata['settings-schema']} not found`);
        return new Gio.Settings({settings_schema: schema});
    }
}
