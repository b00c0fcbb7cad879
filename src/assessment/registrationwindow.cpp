#include "assessment/registrationwindow.h"

#include "assessment/pupilname.h"
#include "windowmodel/windowmanager.h"

#include <QLineEdit>
#include <QPushButton>

namespace rtk {

QString& pupilName() {
    static QString name;
    return name;
}

void RegistrationWindow::attachHandlers() {
    errorWindow_ = route(QStringLiteral("emptyName"));
    testWindow_ = route(QStringLiteral("test"));
    nameBox_ = require<QLineEdit>("Text1");
    connect(require<QPushButton>("Command1"), &QPushButton::clicked, this,
            &RegistrationWindow::registerPupil);
}

void RegistrationWindow::registerPupil() {
    WindowManager& windows = WindowManager::instance();
    const QString typed = nameBox_->text();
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
    nameBox_->clear();
}

} // namespace rtk
