#include "program/application.h"

#include "assessment/registrationwindow.h"
#include "assessment/testwindow.h"
#include "shell/splashwindow.h"
#include "windowmodel/windowmanager.h"

namespace rtk {

void registerWindows() {
    WindowManager& windows = WindowManager::instance();
    windows.setBehaviour("Form53", [] { return new SplashWindow; });
    windows.setBehaviour("Form22", [] { return new RegistrationWindow("Form23", "Form19"); });
    windows.setBehaviour("Form34", [] { return new RegistrationWindow("Form35", "Form47"); });
    windows.setBehaviour("Form19", [] { return new TestWindow(TestWindow::russian()); });
    windows.setBehaviour("Form47", [] { return new TestWindow(TestWindow::english()); });
}

} // namespace rtk
