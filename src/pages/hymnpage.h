#pragma once

#include "windowmodel/form.h"

namespace rtk {

// The hymn page: each time it is created, its Load opens the recording "gimn.wav" on the
// page's media control and starts it. The page asks the control nothing back; closing the
// page destroys the control, which ends the sound.
class HymnPage : public Form {
    Q_OBJECT
protected:
    void attachHandlers() override;
    bool load() override;

private:
    void setPlayerProperty(const char* name, const QVariant& value);

    // Known by the properties it publishes only, as the page drives it through them.
    QObject* player_ = nullptr;
};

} // namespace rtk
