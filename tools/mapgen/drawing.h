#pragma once

#include "lettering.h"
#include "partition.h"
#include "sources.h"

#include <QImage>
#include <QList>
#include <QSize>

namespace mapgen {

// Both maps of the region with the colours of their areas, drawn from one region.
class Atlas {
public:
    explicit Atlas(Region region);

    // The picture a manifest entry names, at its size, and where its lettering lies.
    QImage draw(const Output& output, Lettering* lettering = nullptr) const;

    // Which row of its own table owns each pixel of a clickable map (0: none), for the
    // register check: the whole map in the map window's twips, the quiz map in the quiz's.
    QImage ownership(const QString& drawing, QSize size) const;

    // The rows of a clickable map whose rectangle leaves the shown part of the picture or
    // covers a pixel that `owners` gives to another row.
    QStringList registerProblems(const QString& drawing, const QImage& owners) const;

    // Every district centre must stand in its own district on the whole map; returns the
    // ones that do not.
    QStringList misplacedCentres() const;

    // How far the two tables disagree after the fit, in twips of the whole map.
    QString fitReport() const;

private:
    QImage drawDistrict(const Output& output, class LabelPlacer& placer) const;
    // The sites of the districts that both tables place independently: quiz, then map.
    QList<std::pair<const Site*, const Site*>> fittedPairs() const;

    Region region_;
    Partition map_;
    Partition quiz_;
    QList<QColor> colours_; // by area
    QList<QRectF> extents_; // of each row's district on the whole map, in its twips
    double kmPerTwip_ = 0;
};

} // namespace mapgen
