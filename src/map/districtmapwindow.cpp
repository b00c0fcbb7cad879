#include "map/districtmapwindow.h"

#include "windowmodel/controls.h"

#include <QMdiSubWindow>
#include <QPushButton>

namespace rtk {

const QString DistrictMapWindow::WholeMapFile = QStringLiteral("karta1.jpg");
const QString DistrictMapWindow::WholeMapCaption = QStringLiteral("Карта РТ(К)");
const QString DistrictMapWindow::Instruction =
    QStringLiteral("Для ознакомления с подробной картой улуса, подведи указатель мыши к "
                   "выбранному улусу на карте и сделай щелчок левой кнопкой.");

void DistrictMapWindow::attachHandlers() {
    try {
        districts_ = readMapDistricts(definition().tables.value(QStringLiteral("MapDistricts")));
    } catch (const TableError& e) {
        qFatal("%s: %s", qPrintable(definition().name), e.what());
    }
    map_ = require<PictureBox>("Picture1");
    facts_ = require<TextLabel>("Label1");
    closeButton_ = require<QPushButton>("Command1");
    connect(map_, &PictureBox::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPointF twips) {
                mapReleased(float(twips.x()), float(twips.y()));
            });
    connect(closeButton_, &QPushButton::clicked, this, &DistrictMapWindow::showWholeMap);
}

void DistrictMapWindow::mapReleased(float x, float y) {
    // Every row is tested: in an overlap both rows run their steps and the later one stays.
    for (const MapDistrict& district : std::as_const(districts_)) {
        if (!district.bounds.contains(x, y))
            continue;
        map_->loadPictureFile(district.pictureFile);
        facts_->setText(district.facts);
        closeButton_->show();
        windowWidget()->setWindowTitle(district.caption);
    }
}

void DistrictMapWindow::showWholeMap() {
    map_->loadPictureFile(WholeMapFile);
    facts_->setText(Instruction);
    closeButton_->hide();
    windowWidget()->setWindowTitle(WholeMapCaption);
}

} // namespace rtk
