/*
 * Hands the window model a factory that makes a MediaControl for a given parent.
 */
#include "pages/pagecontrols.h"

#include "pages/mediacontrol.h"
#include "windowmodel/form.h"

namespace rtk {

void registerPageControls() {
    Form::setControlFactory(ControlKind::MediaControl,
                            [](QWidget* parent) { return new MediaControl(parent); });
}

} // namespace rtk
