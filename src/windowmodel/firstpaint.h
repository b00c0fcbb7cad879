#pragma once

#include <functional>

namespace rtk {

// Runs `work` once the program's first window has painted, two turns of the event loop
// later, when what else that paint set off has run: for work that may wait until the
// pupil sees something, and then should not wait for the pupil.
void afterFirstPaint(std::function<void()> work);

} // namespace rtk
