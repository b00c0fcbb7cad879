#include "program/application.h"

#include "windowmodel/embeddedpictures.h"
#include "windowmodel/fonts.h"
#include "windowmodel/programstyle.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QIcon>

namespace rtk {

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
        QApplication::setWindowIcon(QIcon(embeddedPicturePath(first->programIcon)));
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    prepareApplication();
    WindowManager& windows = WindowManager::instance();
    windows.show(windows.startingWindow());
    return app.exec();
}

} // namespace rtk
