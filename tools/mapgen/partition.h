#pragma once

// Districts as regions of the land: every point belongs to the rectangle nearest to it,
// the distance weighed by the district's size and bent by a smooth noise so that borders
// run like natural ones. A rectangle's inside is at distance zero from its own row only,
// so it always lies in its own district; where two rectangles overlap, the later row
// keeps the point, as the map window's scan does.

#include "sources.h"

#include <QList>
#include <QPointF>
#include <QTransform>

namespace mapgen {

// A pixel of a map at 15 twips a pixel answers for the rectangle when any part of it lies
// inside: its centre may lie up to half a pixel outside the bounds.
constexpr double HalfPixelTwips = 7.5;

// The affine map that carries `from` onto `to` best in the least-squares sense.
QTransform affineFit(const QList<QPointF>& from, const QList<QPointF>& to);

// Smooth noise in -1..1, one independent field for each seed.
double smoothNoise(QPointF at, int seed);

class Partition {
public:
    // `sites` are in the twips of their own map; `toRegion` carries those twips into the
    // region's drawing, where the noise lives, so that both maps bend alike. A district
    // reaches further by its area to the power `sizeWeight`: where the rectangles already
    // differ by the districts' sizes, a small power leaves each district room around its
    // rectangle. `warpTwips` bends the borders where rectangles stand close together.
    Partition(QList<Site> sites, const QList<Area>& areas, QTransform toRegion,
              double sizeWeight = 0.4, double warpTwips = 0);

    // The row (1-based) whose district holds the point of the map, or 0 where no site is.
    int rowAt(QPointF mapTwips) const;
    const Site& site(int row) const { return sites_[row - 1]; }
    const QList<Site>& sites() const { return sites_; }
    const QTransform& toRegion() const { return toRegion_; }

private:
    QList<Site> sites_;
    QList<double> weights_;
    double warpTwips_;
    double lightest_ = 1;
    QTransform toRegion_;
};

} // namespace mapgen
