/*
 * Ties window names to lambdas that each build a new window object; prepareApplication calls this
 * before runProgram shows the starting window.
 */
#include "program/application.h"

#include "assessment/registrationwindow.h"
#include "assessment/testwindow.h"
#include "map/districtmapwindow.h"
#include "map/mapquizwindow.h"
#include "pages/hymnpage.h"
#include "pages/pagecontrols.h"
#include "shell/splashwindow.h"
#include "windowmodel/windowmanager.h"

namespace rtk {

void registerWindows() {
    registerPageControls();
    WindowManager& windows = WindowManager::instance();
    // SplashWindow::attachHandlers requires Timer1, Label1 and Picture1, so the definition of this
    // name must keep them.
    windows.setBehaviour("Form53", [] { return new SplashWindow; });
    windows.setBehaviour("Form22", [] { return new RegistrationWindow; });
    windows.setBehaviour("Form34", [] { return new RegistrationWindow; });
    windows.setBehaviour("Form19", [] { return new TestWindow; });
    // Shares its class with the name above, yet each call makes a separate object.
    windows.setBehaviour("Form47", [] { return new TestWindow; });
    windows.setBehaviour("Form6", [] { return new HymnPage; });
    windows.setBehaviour("Form55", [] { return new DistrictMapWindow; });
    windows.setBehaviour("Form58", [] { return new MapQuizWindow; });
}

} // namespace rtk
