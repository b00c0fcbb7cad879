#pragma once

#include "form.h"

namespace rtk {

// The Russian start page: the region's name, its map and key facts, and the one way from
// the Russian side to the English one.
class RussianStartPage : public Form {
    Q_OBJECT
protected:
    void attachHandlers() override;
};

// The English start page: thirteen buttons, each hiding the page and showing one English
// page or the English registration.
class EnglishStartPage : public Form {
    Q_OBJECT
public:
    // Each button's name and the window it shows, in tab order.
    static const QList<std::pair<QString, QString>>& buttonTargets();

protected:
    void attachHandlers() override;
};

} // namespace rtk
