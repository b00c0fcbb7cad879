#include "pages/hymnpage.h"

#include <QVariant>

namespace rtk {

void HymnPage::attachHandlers() {
    player_ = require<QObject>(QStringLiteral("MMControl1"));
}

bool HymnPage::load() {
    setPlayerProperty("Command", QStringLiteral("Close"));
    setPlayerProperty("Notify", false);
    setPlayerProperty("Wait", true);
    setPlayerProperty("Shareable", false);
    setPlayerProperty("DeviceType", QStringLiteral("WaveAudio"));
    setPlayerProperty("FileName", QStringLiteral("gimn.wav"));
    setPlayerProperty("Command", QStringLiteral("Open"));
    setPlayerProperty("Command", QStringLiteral("Play"));
    // The page opens whether or not the recording plays; the control has told of a fault.
    return true;
}

void HymnPage::setPlayerProperty(const char* name, const QVariant& value) {
    // A property the player lacks would quietly become a dynamic one and do nothing.
    if (!player_->setProperty(name, value))
        qFatal("Window %s: its player %s has no property %s", qPrintable(this->name()),
               qPrintable(player_->objectName()), name);
}

} // namespace rtk
