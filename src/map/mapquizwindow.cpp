/*
 * Asks for a district by name and checks whether the pupil releases the mouse inside its
 * rectangle. drawDistrict() puts a name into askedName_, and mapReleased() reads that label back
 * to find the row to test, so the label's text is itself the quiz state. The two counters start at
 * 0 in load(), grow in mapReleased() and are only read by showResult(), so asking for the result
 * does not end the quiz.
 */
#include "map/mapquizwindow.h"

#include "windowmodel/controls.h"
#include "windowmodel/numbertext.h"
#include "windowmodel/rounding.h"

#include <QDateTime>
#include <QPushButton>
#include <QRandomGenerator>

#include <limits>

namespace rtk {

namespace {

// The counters stop at the largest 16-bit value instead of wrapping to negative counts.
qint16 countedOnce(qint16 count) {
    return count < std::numeric_limits<qint16>::max() ? qint16(count + 1) : count;
}

} // namespace

const QString MapQuizWindow::Right = QStringLiteral("Правильно");

// For r from 0 up to but not including 1 the product rounds to 0 to 33: 0.4 gives 13.2 and so 13,
// 0.01 gives 0.33 and so 0. A product outside the 16-bit range also becomes 0.
qint16 MapQuizWindow::districtNumberFor(double r) {
    return roundToInt16(r * 33).value_or(0);
}

void MapQuizWindow::attachHandlers() {
    try {
        districts_ = readQuizDistricts(definition().tables.value(QStringLiteral("QuizDistricts")));
    } catch (const TableError& e) {
        qFatal("%s: %s", qPrintable(definition().name), e.what());
    }
    map_ = require<PictureBox>("Picture1");
    askedName_ = require<TextLabel>("Label3");
    verdict_ = require<TextLabel>("Label5");
    result_ = require<TextLabel>("Label6");
    connect(map_, &PictureBox::mouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPointF twips) {
                mapReleased(float(twips.x()), float(twips.y()));
            });
    connect(require<QPushButton>("Command1"), &QPushButton::clicked, this,
            qOverload<>(&MapQuizWindow::drawDistrict));
    connect(require<QPushButton>("Command2"), &QPushButton::clicked, this,
            &MapQuizWindow::showResult);
}

bool MapQuizWindow::load() {
    hitCount_ = 0;
    attemptCount_ = 0;
    return true;
}

void MapQuizWindow::drawDistrict() {
    // Seeded from the clock at every press, as the draw asks.
    QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch()));
    drawDistrict(generator.generateDouble());
}

void MapQuizWindow::drawDistrict(double r) {
    districtNumber_ = districtNumberFor(r);
    verdict_->setText(QString());
    // 0 matches no row: the question stays.
    for (const QuizDistrict& district : std::as_const(districts_))
        if (district.number == districtNumber_)
            askedName_->setText(district.name);
}

void MapQuizWindow::mapReleased(float x, float y) {
    // Counted before the lookup, so a release counts as an attempt even when the label names no
    // district of the table.
    attemptCount_ = countedOnce(attemptCount_);
    const QString asked = askedName_->text();
    for (const QuizDistrict& district : std::as_const(districts_)) {
        if (district.name != asked)
            continue;
        // A row without bounds can never be hit. A miss leaves the verdict as it was; the next
        // draw clears it.
        if (district.bounds && district.bounds->contains(x, y)) {
            verdict_->setText(Right);
            hitCount_ = countedOnce(hitCount_);
        }
        break;
    }
}

void MapQuizWindow::showResult() {
    result_->setText(QStringLiteral("Количество попыток-") + numberText(attemptCount_) +
                     QStringLiteral("    Количество правильных ответов-") + numberText(hitCount_));
}

} // namespace rtk
