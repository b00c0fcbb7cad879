#pragma once

namespace rtk {

// Gives every window with real behaviour its class: the one place that names them.
void registerWindows();

// Starts what can be done before the QApplication exists on a worker thread; optional.
void prepareBeforeApplication();

// Sets up fonts, style and windows for a QApplication that already exists.
void prepareApplication();

// Start-up: the program begins by showing the splash window.
int runProgram(int argc, char** argv);

} // namespace rtk
