#include "partition.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mapgen {

QTransform affineFit(const QList<QPointF>& from, const QList<QPointF>& to) {
    // Normal equations of x' = a x + b y + c and y' = d x + e y + f.
    std::array<std::array<double, 3>, 3> m{};
    std::array<double, 3> rx{}, ry{};
    for (int i = 0; i < from.size(); ++i) {
        const double v[3] = {from[i].x(), from[i].y(), 1};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += v[r] * v[c];
            rx[r] += v[r] * to[i].x();
            ry[r] += v[r] * to[i].y();
        }
    }
    auto solve = [&m](std::array<double, 3> rhs) {
        auto a = m;
        for (int col = 0; col < 3; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 3; ++r)
                if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                    pivot = r;
            std::swap(a[col], a[pivot]);
            std::swap(rhs[col], rhs[pivot]);
            for (int r = 0; r < 3; ++r) {
                if (r == col)
                    continue;
                const double f = a[r][col] / a[col][col];
                for (int c = 0; c < 3; ++c)
                    a[r][c] -= f * a[col][c];
                rhs[r] -= f * rhs[col];
            }
        }
        return std::array<double, 3>{rhs[0] / a[0][0], rhs[1] / a[1][1], rhs[2] / a[2][2]};
    };
    const auto x = solve(rx);
    const auto y = solve(ry);
    return QTransform(x[0], y[0], x[1], y[1], x[2], y[2]);
}

namespace {

double lattice(int x, int y, int seed) {
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0x7fffff) - 1.0;
}

double valueNoise(double x, double y, int seed) {
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(x - x0);
    const double v = fade(y - y0);
    const double top = lattice(x0, y0, seed) * (1 - u) + lattice(x0 + 1, y0, seed) * u;
    const double bottom = lattice(x0, y0 + 1, seed) * (1 - u) + lattice(x0 + 1, y0 + 1, seed) * u;
    return top * (1 - v) + bottom * v;
}

// The bend of the borders: strong enough to look natural, too weak to carry a district
// far from its rectangle.
constexpr double NoiseAmplitude = 0.36;
// How far, in twips, a border between two close rectangles may wander from the middle.
constexpr double WanderTwips = 90;
constexpr double WanderRamp = 60;
constexpr int WarpSeed = 9001;

double distanceToRect(QPointF p, const QRectF& r) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

double smoothNoise(QPointF at, int seed) {
    // Three octaves, about 1000, 380 and 150 twips across: bends of a district's size and
    // smaller wiggles along them, as borders that follow rivers and ridges have.
    return 0.58 * valueNoise(at.x() / 1000.0, at.y() / 1000.0, seed) +
           0.3 * valueNoise(at.x() / 380.0 + 17.3, at.y() / 380.0 - 5.1, seed + 1000) +
           0.12 * valueNoise(at.x() / 150.0 - 3.7, at.y() / 150.0 + 11.9, seed + 2000);
}

Partition::Partition(QList<Site> sites, const QList<Area>& areas, QTransform toRegion,
                     double sizeWeight, double warpTwips)
    : sites_(std::move(sites)), warpTwips_(warpTwips), toRegion_(toRegion) {
    // Larger districts reach further: weight by a root of the area, so the huge northern
    // ones do not swallow their neighbours.
    for (const Site& site : sites_)
        weights_.append(std::pow(areas[site.area].thousandKm2, sizeWeight));
    lightest_ = *std::min_element(weights_.begin(), weights_.end());
}

int Partition::rowAt(QPointF p) const {
    const QPointF inRegion = toRegion_.map(p);
    double best = std::numeric_limits<double>::infinity();
    int bestRow = 0;
    // The noise moves a distance by at most the amplitude either way: only sites that
    // can still win need it.
    QList<std::pair<double, int>> plain;
    double nearest = std::numeric_limits<double>::infinity();
    // Distances are measured from a point moved by a smooth field, gently enough that the
    // land keeps its order: borders that would run straight between parallel rectangle
    // edges meander instead, and no district breaks into pieces.
    const QPointF from = warpTwips_ > 0 ? p + QPointF(smoothNoise(inRegion, WarpSeed),
                                                      smoothNoise(inRegion, WarpSeed + 1)) *
                                                  warpTwips_
                                        : p;
    for (int i = 0; i < sites_.size(); ++i) {
        const QRectF grown = sites_[i].bounds.adjusted(-HalfPixelTwips, -HalfPixelTwips,
                                                       HalfPixelTwips, HalfPixelTwips);
        const bool inside = grown.left() < p.x() && p.x() < grown.right() && grown.top() < p.y() &&
                            p.y() < grown.bottom();
        // A point on the grown edge is not inside: it must not tie with a row it lies in.
        const double d = inside ? 0.0 : std::max(distanceToRect(from, grown), 1e-6) / weights_[i];
        plain.append({d, i});
        nearest = std::min(nearest, d);
    }
    const double reach =
        (nearest * (1 + NoiseAmplitude) + 2 * WanderTwips / lightest_) / (1 - NoiseAmplitude);
    for (const auto& [d, i] : plain) {
        if (d > reach)
            continue;
        // One field per district, the same on every map. Near the rectangles the bend also
        // adds a little, so that the borders between close neighbours wander too; it fades
        // to nothing at the rectangle, whose inside stays at zero.
        const int seed = 31 * sites_[i].area + 7;
        const double ramp = std::min(1.0, d * weights_[i] / WanderRamp);
        const double wander =
            WanderTwips / weights_[i] * ramp * (1 + smoothNoise(inRegion, seed + 3));
        const double bent = d * (1 + NoiseAmplitude * smoothNoise(inRegion, seed)) + wander;
        // Later rows keep the points they share with earlier ones.
        if (bent <= best) {
            best = bent;
            bestRow = i + 1;
        }
    }
    return bestRow;
}

} // namespace mapgen
