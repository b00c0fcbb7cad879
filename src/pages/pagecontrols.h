#pragma once

namespace rtk {

// Tells the window model how to make the controls whose behaviour this layer gives: the
// media control.
void registerPageControls();

} // namespace rtk
