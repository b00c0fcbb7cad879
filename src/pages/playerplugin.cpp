#include "pages/playerplugin.h"

#include "pages/soundplayer.h"
#include "windowmodel/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace rtk {

namespace {

QString& chosenFolder() {
    static QString folder;
    return folder;
}

QString pluginFolder() {
    return chosenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder();
}

} // namespace

QString soundPluginFileName() {
    return QStringLiteral("rtkplayer.so");
}

void setSoundPluginFolder(const QString& folder) {
    chosenFolder() = folder;
}

SoundPlugin* soundPlugin(QString* cause) {
    const QDir folder(pluginFolder());
    const QString path = folder.absoluteFilePath(soundPluginFileName());
    const QString shownFolder = QDir::toNativeSeparators(folder.absolutePath());
    // The loader stays, and with it the plugin: its thread may outlive every player.
    static QHash<QString, SoundPlugin*> loaded;
    if (SoundPlugin* plugin = loaded.value(path))
        return plugin;

    const QString player = QStringLiteral("проигрыватель «%1» в папке программы (%2)")
                               .arg(soundPluginFileName(), shownFolder);
    if (const auto problem = inspectRunTimeFile(path)) {
        switch (problem->problem) {
        case FileProblem::NotFound:
            *cause = QStringLiteral("нет проигрывателя «%1» в папке программы (%2)")
                         .arg(soundPluginFileName(), shownFolder);
            break;
        case FileProblem::Folder:
            *cause = player + QStringLiteral(" — это папка, а не файл");
            break;
        case FileProblem::NotReadable:
            *cause = player + QStringLiteral(" — у программы нет права читать его");
            break;
        default:
            *cause = player + QStringLiteral(" — это не обычный файл");
            break;
        }
        return nullptr;
    }
    const QString broken = player + QStringLiteral(" повреждён или собран не для этой программы");
    auto* loader = new QPluginLoader(path);
    auto* plugin = qobject_cast<SoundPlugin*>(loader->instance());
    if (!plugin) {
        // The loader's reason is in English: it goes to the log, not into the message.
        qWarning("%s: %s", qPrintable(path), qPrintable(loader->errorString()));
        if (loader->isLoaded())
            loader->unload();
        delete loader;
        *cause = broken;
        return nullptr;
    }
    loaded.insert(path, plugin);
    return plugin;
}

} // namespace rtk
