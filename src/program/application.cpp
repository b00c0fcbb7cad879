#include "program/application.h"

#include "windowmodel/embeddedpictures.h"
#include "windowmodel/fonts.h"
#include "windowmodel/programstyle.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QThreadPool>

namespace rtk {

void prepareBeforeApplication() {
    // The image readers' list of plugins is read here, on this thread: the application's
    // constructor resets the plugin folders, which the worker must then not be reading.
    QImageReader::supportedImageFormats();
    // While the application connects to the display, a worker reads what the registry
    // needs of the definitions and decodes the pictures of the first window.
    QThreadPool::globalInstance()->start([] {
        const QHash<QString, DefinitionOutline>& outlines = definitionOutlines();
        for (auto outline = outlines.begin(); outline != outlines.end(); ++outline) {
            if (!outline->startsProgram)
                continue;
            const auto first = loadWindowDefinition(outline.key(), nullptr);
            if (!first)
                return;
            QStringList pictures;
            if (!first->programIcon.isEmpty())
                pictures.append(first->programIcon);
            for (const ControlDefinition& control : first->controls)
                if (!control.picture.isEmpty())
                    pictures.append(control.picture);
            for (const QString& picture : std::as_const(pictures))
                EmbeddedPictures::instance().picture(picture);
            return;
        }
    });
}

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("РТ(К)"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window manager ends the program when no window is shown any more; Qt's own rule
    // would not see that hidden windows cannot be reached by the user.
    QApplication::setQuitOnLastWindowClosed(false);
    // The pictures of the windows not opened yet are decoded in the background, so that
    // opening one does not wait for its decoder.
    EmbeddedPictures::instance().decodeAheadAfterFirstPaint();
    installFonts();
    registerWindows();
    // The picture that stands for the program on title bars and the taskbar is named by
    // the definition of the window the program starts with.
    const auto first = loadWindowDefinition(WindowManager::instance().startingWindow(), nullptr);
    if (first && !first->programIcon.isEmpty())
        QApplication::setWindowIcon(
            QIcon(QPixmap::fromImage(EmbeddedPictures::instance().picture(first->programIcon))));
}

int runProgram(int argc, char** argv) {
    prepareBeforeApplication();
    QApplication app(argc, argv);
    prepareApplication();
    WindowManager& windows = WindowManager::instance();
    windows.show(windows.startingWindow());
    return app.exec();
}

} // namespace rtk
