#include "registrationwindow.h"

#include "pupilname.h"
#include "testwindow.h"
#include "windowmanager.h"

#include <QLineEdit>
#include <QPushButton>

namespace rtk {

QString& pupilName() {
    static QString name;
    return name;
}

RegistrationWindow::RegistrationWindow(QString errorWindow, QString testWindow)
    : errorWindow_(std::move(errorWindow)), testWindow_(std::move(testWindow)) {}

void RegistrationWindow::attachHandlers() {
    connect(control<QPushButton>("Command1"), &QPushButton::clicked, this,
            &RegistrationWindow::registerPupil);
}

void RegistrationWindow::registerPupil() {
    WindowManager& windows = WindowManager::instance();
    auto* nameBox = control<QLineEdit>("Text1");
    const QString typed = nameBox->text();
    // Exactly the empty text: a name of blanks is a name.
    if (typed.isEmpty()) {
        windows.show(errorWindow_);
    } else {
        windows.hide(name());
        windows.show(testWindow_);
        if (!windows.isShown(testWindow_)) {
            // The test could not be prepared (its question file is broken, which has been
            // reported): the pupil stays here with the name still typed, to try again.
            windows.show(name());
            return;
        }
        pupilName() = typed;
    }
    nameBox->clear();
}

void ErrorWindow::attachHandlers() {
    connect(control<QPushButton>("Command1"), &QPushButton::clicked, this,
            [this] { WindowManager::instance().hide(name()); });
}

void registerAssessmentWindows() {
    WindowManager& windows = WindowManager::instance();
    windows.registerWindow("Form22", [] { return new RegistrationWindow("Form23", "Form19"); });
    windows.registerWindow("Form34", [] { return new RegistrationWindow("Form35", "Form47"); });
    windows.registerWindow("Form23", [] { return new ErrorWindow; });
    windows.registerWindow("Form35", [] { return new ErrorWindow; });
    windows.registerWindow("Form19", [] { return new TestWindow(TestWindow::russian()); });
    windows.registerWindow("Form47", [] { return new TestWindow(TestWindow::english()); });
}

} // namespace rtk
