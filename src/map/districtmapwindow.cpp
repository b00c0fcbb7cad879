/*
 * Switches one window between a whole map and the picture, facts and title of a single area.
 * attachHandlers() reads the areas and keeps the starting texts, mapReleased() looks up the
 * released point among the area rectangles, and showWholeMap() puts the starting state back. The
 * close button is shown with an area and hidden with the whole map.
 */
#include "map/districtmapwindow.h"

#include "windowmodel/controls.h"

#include <QJsonObject>
#include <QMdiSubWindow>
#include <QPushButton>

namespace rtk {

void DistrictMapWindow::attachHandlers() {
    const QJsonArray wholeMap = definition().tables.value(QStringLiteral("WholeMap"));
    try {
        districts_ = readMapDistricts(definition().tables.value(QStringLiteral("MapDistricts")));
    } catch (const TableError& e) {
        qFatal("%s: %s", qPrintable(definition().name), e.what());
    }
    // Exactly one row is accepted: with none or several, or without a picture text, the file name
    // stays empty and the check below ends the program.
    if (wholeMap.size() == 1)
        wholeMapFile_ = wholeMap.first().toObject().value(QLatin1String("picture")).toString();
    if (wholeMapFile_.isEmpty())
        qFatal("%s: the table WholeMap names no picture file", qPrintable(definition().name));
    map_ = require<PictureBox>("Picture1");
    facts_ = require<TextLabel>("Label1");
    wholeMapCaption_ = definition().caption;
    instruction_ = definition().control(facts_->objectName())->caption;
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
        // A point outside all rectangles changes nothing, so whatever the window shows stays.
        if (!district.bounds.contains(x, y))
            continue;
        map_->loadPictureFile(district.pictureFile);
        facts_->setText(district.facts);
        closeButton_->show();
        windowWidget()->setWindowTitle(district.caption);
    }
}

void DistrictMapWindow::showWholeMap() {
    map_->loadPictureFile(wholeMapFile_);
    facts_->setText(instruction_);
    closeButton_->hide();
    windowWidget()->setWindowTitle(wholeMapCaption_);
}

} // namespace rtk
