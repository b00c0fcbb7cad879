#pragma once

namespace rtk {

// Makes the windows of the application shell known to the window manager.
void registerShellWindows();
// Every window of the program.
void registerAllWindows();

// Sets up fonts, style and windows for a QApplication that already exists.
void prepareApplication();

// Start-up: the program begins by showing the splash window.
int runProgram(int argc, char** argv);

} // namespace rtk
