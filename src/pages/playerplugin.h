#pragma once

#include <QString>

namespace rtk {

class SoundPlugin;

// The player plugin's file name; the plugin lies in the program's folder.
QString soundPluginFileName();

// Where the plugin is looked for: the program's own folder unless set otherwise (a
// program that runs from another folder than the plugin's).
void setSoundPluginFolder(const QString& folder);

// The plugin, loaded on the first call that finds it and kept for the life of the process.
// Without it, `cause` tells in Russian which file is missing or broken, for the message of
// the recording that cannot be played.
SoundPlugin* soundPlugin(QString* cause);

} // namespace rtk
