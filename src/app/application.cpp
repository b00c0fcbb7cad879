#include "application.h"

#include "fonts.h"
#include "registrationwindow.h"
#include "splashwindow.h"
#include "startpages.h"
#include "windowmanager.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

namespace rtk {

namespace {

// The desktop style, with the narrow title bar that a fixed tool window has.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TitleBarHeight && widget &&
            widget->property(WindowManager::ToolWindowProperty).toBool())
            return 17;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

void registerShellWindows() {
    WindowManager& windows = WindowManager::instance();
    windows.registerWindow(QStringLiteral("Form53"), [] { return new SplashWindow; });
    windows.registerWindow(QStringLiteral("Form1"), [] { return new RussianStartPage; });
    windows.registerWindow(QStringLiteral("republic"), [] { return new EnglishStartPage; });
}

void registerAllWindows() {
    registerShellWindows();
    registerAssessmentWindows();
    // Windows that are their definition alone until their handlers are written.
    for (const char* name : {"Form3", "Form33", "Form55", "Form58"})
        WindowManager::instance().registerWindow(QString::fromLatin1(name),
                                                 [] { return new Form; });
}

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("РТ(К)"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window manager ends the program when no window is shown any more; Qt's own rule
    // would not see that hidden windows cannot be reached by the user.
    QApplication::setQuitOnLastWindowClosed(false);
    installFonts();
    // The state emblem stands for the program on title bars and the taskbar.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Form7_Picture1.jpg")));
    registerAllWindows();
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    prepareApplication();
    WindowManager::instance().show(QStringLiteral("Form53"));
    return app.exec();
}

} // namespace rtk
