#pragma once

#include "windowmodel/form.h"

class QLineEdit;

namespace rtk {

// A registration window: the pupil types a name and presses the button, which opens the
// test window; with an empty name box it shows the error window instead and stays. Its
// definition routes "test" and "emptyName" to those windows.
class RegistrationWindow : public Form {
    Q_OBJECT
public:
    // The Click of the registration button.
    void registerPupil();

protected:
    void attachHandlers() override;

private:
    QString errorWindow_;
    QString testWindow_;
    QLineEdit* nameBox_ = nullptr;
};

} // namespace rtk
