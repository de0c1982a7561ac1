// Stand-in for GNOME Shell 45's extensions/extension.js, as much of it as
// an extension meets: the base class the shell makes the extension's
// default export from, with the extension's metadata, its settings from
// the schema in the extension's own directory, and gettext in the domain
// its metadata names, bound to its locale/ folder as the shell binds it.
import Gio from 'gi://Gio';
import Gettext from 'gettext';

// The shell finds the calling extension; here only one is ever loaded.
let domain = null;

export function gettext(text) {
    return domain ? Gettext.dgettext(domain, text) : text;
}

export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
        domain = metadata['gettext-domain'] ?? null;
        if (domain)
            Gettext.bindtextdomain(domain, `${metadata.path}/locale`);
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
