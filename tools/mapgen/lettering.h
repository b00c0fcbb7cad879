#pragma once

// The lettering of a drawn map: every box of text or town mark, and the part of the
// picture that its window shows. Lettering must lie inside that part and overlap no other
// lettering or mark; the tool refuses a map that breaks it, and writes the boxes beside
// the picture for the tests.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace mapgen {

struct PlacedBox {
    QRectF box; // in pixels of the picture
    QString what;
    bool mark = false; // a town's dot: others may not cover it, it may touch other dots
};

struct Lettering {
    QRectF shown;
    QList<PlacedBox> boxes;
    QStringList problems; // the lettering's, and a whole map's region too near its edge
    QByteArray toJson() const;
};

// What breaks the rules: a box of text outside the shown part, two boxes that overlap.
QStringList letteringProblems(const Lettering& lettering);

} // namespace mapgen
