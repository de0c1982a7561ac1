/*
 * Ties the default settings object to the path from SettingsFilePath.
 */
#include "platform/settings_file.h"

#include "platform/paths.h"

namespace hr {

SettingsFile::SettingsFile() : profile_(platform::SettingsFilePath()) {}

}  // namespace hr
