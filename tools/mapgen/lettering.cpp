/*
 * Checks a map's lettering and turns it into JSON. The check compares the boxes with the shown
 * part and with one another, and an empty list means that no rule is broken; the JSON holds the
 * shown part and the boxes but not the problems.
 */
#include "lettering.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mapgen {

namespace {

QString describe(const PlacedBox& b) {
    return QStringLiteral("\"%1\" at %2,%3 %4×%5")
        .arg(b.what)
        .arg(b.box.x(), 0, 'f', 1)
        .arg(b.box.y(), 0, 'f', 1)
        .arg(b.box.width(), 0, 'f', 1)
        .arg(b.box.height(), 0, 'f', 1);
}

QJsonArray rect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

QStringList letteringProblems(const Lettering& lettering) {
    QStringList problems;
    for (const PlacedBox& b : lettering.boxes)
        if (!b.mark && !lettering.shown.contains(b.box))
            problems.append(describe(b) + QStringLiteral(" leaves the shown part"));
    // Starting at i + 1 reports a pair once and keeps a box from meeting itself.
    for (int i = 0; i < lettering.boxes.size(); ++i)
        for (int j = i + 1; j < lettering.boxes.size(); ++j) {
            const PlacedBox& a = lettering.boxes[i];
            const PlacedBox& b = lettering.boxes[j];
            // Boxes that only share an edge do not intersect: x 0 to 10 beside x 10 to 20 passes.
            if (!(a.mark && b.mark) && a.box.intersects(b.box))
                problems.append(describe(a) + QStringLiteral(" overlaps ") + describe(b));
        }
    return problems;
}

QByteArray Lettering::toJson() const {
    QJsonArray list;
    for (const PlacedBox& b : boxes)
        list.append(QJsonObject{{"what", b.what}, {"box", rect(b.box)}, {"mark", b.mark}});
    return QJsonDocument(QJsonObject{{"shown", rect(shown)}, {"boxes", list}}).toJson();
}

} // namespace mapgen
