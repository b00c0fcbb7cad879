#include "program/application.h"

#include "windowmodel/embeddedpictures.h"
#include "windowmodel/fonts.h"
#include "windowmodel/programstyle.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QIcon>

namespace rtk {

namespace {
const QString FirstWindow = QStringLiteral("Form53");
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
    // The state emblem stands for the program on title bars and the taskbar.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Form7_Picture1.jpg")));
    registerWindows();
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    prepareApplication();
    WindowManager::instance().show(FirstWindow);
    return app.exec();
}

} // namespace rtk
