// Shows windows of the program by name and saves a picture of each, as a pupil would see
// it: windowshot OUTPUT_DIR WINDOW... (run in the ready-to-run folder). An MDI child is
// pictured inside the main window, which is pictured whole.

#include "pages/playerplugin.h"
#include "program/application.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: windowshot OUTPUT_DIR WINDOW...\n");
        return 2;
    }
    rtk::prepareApplication();
    // Run in the ready-to-run folder, which holds the player plugin.
    rtk::setSoundPluginFolder(QDir::currentPath());
    rtk::ProblemReporter::instance().setSink(
        [](const QString& message) { std::fprintf(stderr, "%s\n", qUtf8Printable(message)); });
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    windows.setQuitHandler([] {});
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "windowshot: cannot make %s\n", argv[1]);
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        windows.show(name);
        // Let the window lay itself out and paint before it is pictured.
        // (A loop of its own: quitting the application would close every window.)
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
        QWidget* window = windows.window(name);
        if (!window) {
            std::fprintf(stderr, "%s: not shown\n", qPrintable(name));
            status = 1;
            continue;
        }
        QWidget* pictured = window->parentWidget() ? window->window() : window;
        const QString file = output.filePath(name + QStringLiteral(".png"));
        if (!pictured->grab().save(file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(name), qPrintable(file));
            status = 1;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        windows.destroyAll();
    }
    return status;
}
