#pragma once

#include "maptables/maptables.h"
#include "windowmodel/form.h"

class QPushButton;

namespace rtk {

class PictureBox;
class TextLabel;

// The district map: a release of a mouse button inside one of the rectangles of its table
// shows that area's picture, facts and name; "закрыть" brings the whole map back.
class DistrictMapWindow : public Form {
    Q_OBJECT
public:
    // The MouseUp of the map, at a position in twips of the picture box.
    void mapReleased(float x, float y);
    // The Click of "закрыть".
    void showWholeMap();

    const QList<MapDistrict>& districts() const { return districts_; }
    // The whole map's file, which "закрыть" loads (the definition's table "WholeMap").
    const QString& wholeMapFile() const { return wholeMapFile_; }

protected:
    void attachHandlers() override;

private:
    QList<MapDistrict> districts_;
    QString wholeMapFile_;
    // What the window shows at its creation, which "закрыть" puts back.
    QString wholeMapCaption_;
    QString instruction_;
    PictureBox* map_ = nullptr;
    TextLabel* facts_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace rtk
