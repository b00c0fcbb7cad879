#pragma once

#include "maptables/maptables.h"
#include "windowmodel/form.h"

namespace rtk {

class PictureBox;
class TextLabel;

// The map quiz: it asks where a district lies, scores a release on the quiz map inside the
// asked district's rectangle, draws the next district at random and reports the counts.
class MapQuizWindow : public Form {
    Q_OBJECT
public:
    static const QString Right;

    // The number a draw gives for a value 0 <= r < 1: r × 33 rounded to the nearest whole
    // number, a half to the even one, so 0 to 33 with 0 and 33 half as likely as the rest.
    static qint16 districtNumberFor(double r);

    // The Click of "Следующий": the draw, from a generator seeded from the clock anew.
    void drawDistrict();
    // The draw for a given value 0 <= r < 1.
    void drawDistrict(double r);
    // The MouseUp of the quiz map, at a position in twips of the picture box.
    void mapReleased(float x, float y);
    // The Click of "Результат".
    void showResult();

    qint16 attemptCount() const { return attemptCount_; }
    qint16 districtNumber() const { return districtNumber_; }
    qint16 hitCount() const { return hitCount_; }
    const QList<QuizDistrict>& districts() const { return districts_; }

protected:
    bool load() override;
    void attachHandlers() override;

private:
    qint16 attemptCount_ = 0;
    qint16 districtNumber_ = 0;
    qint16 hitCount_ = 0;
    QList<QuizDistrict> districts_;
    PictureBox* map_ = nullptr;
    TextLabel* askedName_ = nullptr;
    TextLabel* verdict_ = nullptr;
    TextLabel* result_ = nullptr;
};

} // namespace rtk
