/*
 * Draws the map pictures of a region and reports where lettering or clickable rectangles go wrong.
 * The Atlas constructor builds two partitions of the same region, one per table of rectangles, and
 * derives from them the district extents, the scale and one fill colour per area. A drawing then
 * samples the ground into a raster, averages that down to pixels, strokes coasts, rivers and
 * outline over it, and letters it last. Lettering shares one LabelPlacer per picture, where an
 * earlier claim wins, so the order of the drawing calls decides which names find room. Table rows
 * count from 1; sea and foreign land are negative.
 */
#include "drawing.h"

#include "lettering.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace mapgen {

namespace {

// What a pixel of a map shows below the lettering.
enum Ground : int { Sea = -2, Abroad = -1 }; // else: a row of the map's own table

const QColor SeaColour(0xb7, 0xd7, 0xee);
const QColor AbroadColour(0xec, 0xe7, 0xdb);
const QColor BorderColour(0x6e, 0x5a, 0x4c);
const QColor CoastColour(0x2d, 0x5f, 0x8f);
const QColor OutlineColour(0x7a, 0x1f, 0x2b);
const QColor RiverColour(0x1f, 0x63, 0xc4);
const QColor TextColour(0x20, 0x20, 0x20);
const QColor SeaTextColour(0x2a, 0x5a, 0x9a);

// Pastel fills that tell neighbours apart; the greedy colouring needs at most these.
const QList<QColor> Fills = {
    QColor(0xf6, 0xd8, 0x8f), QColor(0xb9, 0xdd, 0x9b), QColor(0xf3, 0xb5, 0xa6),
    QColor(0xc7, 0xbd, 0xe6), QColor(0xa9, 0xd8, 0xd2), QColor(0xf0, 0xc8, 0xe0),
    QColor(0xdf, 0xe5, 0x8e), QColor(0xd9, 0xc0, 0x9d),
};

// Moves each channel the given share of the way to white: 0 keeps the colour, 1 gives white. A
// channel at 0.2 faded by 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6.
QColor faded(const QColor& colour, double amount) {
    return QColor::fromRgbF(colour.redF() + (1 - colour.redF()) * amount,
                            colour.greenF() + (1 - colour.greenF()) * amount,
                            colour.blueF() + (1 - colour.blueF()) * amount);
}

// Pixel sizes are whole numbers in Qt, so a wish for 9.5 yields 10, and the floor of 1 keeps a
// tiny request valid. Without hinting the glyph shapes are not bent to the pixel grid, which suits
// lettering that is filled as a path or rotated along a river.
QFont font(double pixels, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("PT Sans"));
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A smooth curve through the points (Catmull-Rom), so that lines stay round when a
// district picture enlarges them.
QPainterPath smoothPath(const QPolygonF& points, bool closed) {
    QPainterPath path;
    const int n = int(points.size());
    // A single point has no direction to draw in, so the caller gets an empty path, which strokes
    // nothing.
    if (n < 2)
        return path;
    // Neighbour lookup past either end. A closed line wraps round: with 5 points, index -1 gives
    // -1 % 5 = -1, then (-1 + 5) % 5 = 4, the last point; the added n is needed because % keeps
    // the minus sign in C++. An open line repeats its end point instead.
    auto at = [&](int i) {
        if (closed)
            return points[((i % n) + n) % n];
        return points[std::clamp(i, 0, n - 1)];
    };
    path.moveTo(points[0]);
    // A closed line has one segment more, the one from the last point back to the first.
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at p1 is (p2 - p0) / 2, and a Bezier control point lies a third of the
        // tangent away, hence the 6. The curve therefore passes through each given point, and
        // neighbouring segments share a tangent there.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// Lettering with a light halo, readable over fills, borders and rivers.
void drawLabel(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& f,
               const QColor& colour, double halo = 2.4, const QColor& haloColour = Qt::white) {
    QPainterPath path;
    // The text becomes an outline path so that the halo can be stroked around the same glyphs. The
    // stroke is centred on the outline: of a halo of 2.4 pixels, 1.2 show outside the letters, and
    // the fill drawn afterwards covers the inner half.
    path.addText(baseline, f, text);
    if (halo > 0) {
        painter.setPen(QPen(haloColour, halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
}

// The space a text takes when written from this baseline, from ascent to descent. For a baseline
// at (0, 0) the top is minus the ascent, which callers use to centre a label vertically.
QRectF labelBox(const QPointF& baseline, const QString& text, const QFont& f) {
    const QFontMetricsF metrics(f);
    return QRectF(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                  metrics.ascent() + metrics.descent());
}

} // namespace

// Keeps lettering inside the shown part of a picture and off other lettering and town
// marks, and keeps a record of every box it hands out, which the map is checked against.
class LabelPlacer {
public:
    // Free places are sought 2 pixels inside the shown part, while the record handed out later
    // carries the full shown part. So a name placed after an isFree test keeps a little distance
    // from the edge, and a forced box may come nearer.
    explicit LabelPlacer(QRectF shown) : shown_(shown), bounds_(shown.adjusted(2, 2, -2, -2)) {}
    // Takes a box, whether it is free or not: what is forced there is checked afterwards.
    void block(const QRectF& box, const QString& what, bool mark = false) {
        placed_.append({box, what, mark});
    }
    // A box is free when it lies wholly within the narrowed bounds and overlaps nothing recorded.
    // Boxes that merely touch along an edge do not overlap in QRectF's sense, so labels may stand
    // flush against each other.
    bool isFree(const QRectF& box) const {
        if (!bounds_.contains(box))
            return false;
        return std::none_of(placed_.begin(), placed_.end(),
                            [&](const PlacedBox& t) { return t.box.intersects(box); });
    }
    // The baseline of a name beside a point, or none if every side is taken.
    std::optional<QPointF> besideDot(const QPointF& dot, double gap, const QString& text,
                                     const QFont& f) {
        const QFontMetricsF m(f);
        const double w = m.horizontalAdvance(text);
        // Pictures count y downwards, so adding about a third of the ascent sets the baseline a
        // little below the dot and brings the middle of the letters level with it.
        const double up = m.ascent() * 0.35;
        // In order of preference: right, left, above, below, the four diagonals, then the four
        // sides again at two and a half times the gap. The first free one wins, so reordering this
        // list moves names on every map that uses it.
        const QList<QPointF> candidates = {
            {dot.x() + gap, dot.y() + up},
            {dot.x() - gap - w, dot.y() + up},
            {dot.x() - w / 2, dot.y() - gap - m.descent()},
            {dot.x() - w / 2, dot.y() + gap + m.ascent()},
            {dot.x() + gap * 0.7, dot.y() - gap * 0.7},
            {dot.x() + gap * 0.7, dot.y() + gap * 0.7 + m.ascent()},
            {dot.x() - gap * 0.7 - w, dot.y() - gap * 0.7},
            {dot.x() - gap * 0.7 - w, dot.y() + gap * 0.7 + m.ascent()},
            {dot.x() + gap * 2.5, dot.y() + up},
            {dot.x() - gap * 2.5 - w, dot.y() + up},
            {dot.x() - w / 2, dot.y() - gap * 2.5 - m.descent()},
            {dot.x() - w / 2, dot.y() + gap * 2.5 + m.ascent()},
        };
        for (const QPointF& baseline : candidates) {
            // The box is grown by a pixel on each side before it is tested, and the grown box is
            // what gets recorded, so two names placed here keep at least 2 pixels between their
            // bare boxes.
            const QRectF box = labelBox(baseline, text, f).adjusted(-1, -1, 1, 1);
            if (isFree(box)) {
                block(box, text);
                return baseline;
            }
        }
        // Nothing has been recorded in this case; the caller decides whether to leave the name out
        // or look further away.
        return std::nullopt;
    }

    // The shown part and the boxes have to be filled in before letteringProblems is asked, as it
    // judges the very record it is given.
    Lettering lettering() const {
        Lettering result;
        result.shown = shown_;
        result.boxes = placed_;
        result.problems = letteringProblems(result);
        return result;
    }

private:
    QRectF shown_;
    QRectF bounds_;
    QList<PlacedBox> placed_;
};

namespace {

// One way of looking at the region: where its drawing lands in the picture, which table
// partitions it, and how finely the ground is sampled.
struct View {
    // The picture's size in pixels. The raster made for a view is this size times the sampling
    // scale in both directions.
    QSize size;
    // Takes region coordinates, those of the outline, towns and rivers, to picture pixels. A
    // partition has its own coordinates, which reach the picture through its toRegion first.
    QTransform regionToPixel;
    // Borrowed, not owned: the partition has to outlive the view. The Atlas passes its own
    // members.
    const Partition* partition = nullptr;
    // Samples along each side of a pixel, so 3 means nine samples per pixel. The same number has
    // to go to groundOf and paintGround, since the second finds its samples by multiplying pixel
    // positions with it.
    int supersample = 3;
};

// The ground of every sample point: sea, abroad, or the owning row.
struct GroundRaster {
    // Cells are stored row by row, so cell (x, y) is at y * width + x. There is no range check
    // here; callers test the edges before they look at a neighbour.
    int width = 0, height = 0;
    QList<int> cells;
    int at(int x, int y) const { return cells[y * width + x]; }
};

QPainterPath polygonsPath(const QList<QPolygonF>& polygons) {
    QPainterPath path;
    // Overlapping polygons stay filled where they lie over each other. Under the odd-even rule a
    // spot covered by two of them would turn into a hole.
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : polygons)
        path.addPolygon(polygon);
    return path;
}

// A district drawn in pieces where the bent borders cut off a small part of it away from
// its rectangle: such a piece, on the mainland, goes to the neighbour that surrounds it
// most, as real districts hold together.
void mergeStrayPieces(GroundRaster& raster, const Partition& partition,
                      const QTransform& sampleToMap, const QImage& islandMask) {
    const int w = raster.width, h = raster.height;
    // The number of the piece each cell was flooded into, or -1 while it is unvisited.
    QList<int> piece(w * h, -1);
    QList<int> stack;
    // The cells of each row's rectangle, where it lies in this view.
    auto holdsRectangle = [&](int row, int x, int y) {
        // The half moves from the corner of a sample cell to its centre, the same point that
        // groundOf classified.
        const QPointF at = sampleToMap.map(QPointF(x + 0.5, y + 0.5));
        return partition.site(row).bounds.contains(at);
    };
    int pieces = 0;
    for (int start = 0; start < w * h; ++start) {
        const int row = raster.cells[start];
        // Flooding starts from unvisited district cells outside the island mask. Sea and foreign
        // land have no owner to change, and an island keeps the owner it was given as a whole.
        if (row <= 0 || piece[start] >= 0 || islandMask.constScanLine(start / w)[start % w] != 0)
            continue;
        // Flood the piece, noting its size, whether it holds its rectangle and its
        // neighbours along its edge.
        const int id = pieces++;
        QList<int> cells;
        QHash<int, int> around;
        bool anchored = false;
        // Cells are marked when they are pushed, not when they are popped, so none enters the
        // stack twice. An explicit stack is used because a piece can hold a great many cells, too
        // deep for recursion.
        piece[start] = id;
        stack.append(start);
        while (!stack.isEmpty()) {
            const int c = stack.takeLast();
            cells.append(c);
            const int x = c % w, y = c / w;
            // One cell inside the row's rectangle is enough to keep the piece. Once that is known,
            // the short circuit spares the mapping for the cells that follow.
            anchored = anchored || holdsRectangle(row, x, y);
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& [nx, ny] : next) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                    anchored = true; // it goes on beyond the picture
                    continue;
                }
                const int n = ny * w + nx;
                const int there = raster.cells[n];
                if (there == row) {
                    if (piece[n] < 0) {
                        piece[n] = id;
                        stack.append(n);
                    }
                } else if (there > 0) {
                    // Counts contacts between cells, so this measures the shared edge: a cell that
                    // touches the same neighbour on two sides adds 2. Sea and foreign cells are
                    // not counted, as they cannot take over a piece.
                    ++around[there];
                }
            }
        }
        // A piece with its rectangle, or one that runs off the picture, is left alone. So is one
        // that borders no other district, since nobody could receive it.
        if (anchored || around.isEmpty())
            continue;
        int best = 0, most = 0;
        // The longest shared edge wins: with contacts of 12 to row 4 and 30 to row 9, the piece
        // goes to row 9. On equal counts the first one met in the hash stays.
        for (auto it = around.begin(); it != around.end(); ++it)
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        // The cells change owner but keep their piece number, so a later flood of the new owner
        // does not enter them, and the scan does not start from them again.
        for (int c : cells)
            raster.cells[c] = best;
    }
}

// Classifies each sample in three steps: masks of outline, seas and islands are painted, the
// samples are looked up in parallel, and stray pieces are handed over once the raster is complete.
// Land goes before island, island before sea, and what is left is foreign.
GroundRaster groundOf(const Region& region, const View& view, int scale) {
    GroundRaster raster;
    raster.width = view.size.width() * scale;
    raster.height = view.size.height() * scale;
    // Qt applies the left factor of a product first, so this goes from region to pixel and then to
    // sample. The other order would leave the shift of the view unscaled.
    const QTransform toSample = view.regionToPixel * QTransform::fromScale(scale, scale);

    auto mask = [&](const QPainterPath& path) {
        QImage image(raster.width, raster.height, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        // Without antialiasing a sample is either in or out. Blended edge values would break the
        // tests for nonzero below, and in the island mask they would read as the numbers of other
        // islands.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setTransform(toSample);
        painter.fillPath(path, Qt::white);
        return image;
    };
    const QImage outlineMask = mask(polygonsPath({region.outline}));
    const QImage seaMask = mask(polygonsPath(region.seas));
    // An island belongs whole to the district nearest to it.
    QImage islandMask(raster.width, raster.height, QImage::Format_Grayscale8);
    islandMask.fill(0);
    QList<int> islandOwner;
    {
        // The enclosing block ends this painter before the mask's lines are read.
        QPainter painter(&islandMask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setTransform(toSample);
        const QTransform regionToMap = view.partition->toRegion().inverted();
        for (int i = 0; i < region.islands.size(); ++i) {
            // The grey value is the island's number plus one, so that 0 can mean no island. A grey
            // value is one byte, which leaves room for 255 islands.
            painter.fillPath(polygonsPath({region.islands[i]}), QColor(i + 1, i + 1, i + 1));
            // The owner is looked up once, at the centre of the island's bounding box, and holds
            // for all of its samples, so district borders do not cut across an island. The list
            // stays in step with the grey values.
            islandOwner.append(
                view.partition->rowAt(regionToMap.map(region.islands[i].boundingRect().center())));
        }
    }

    const QTransform sampleToMap = toSample.inverted() * view.partition->toRegion().inverted();
    // Sized before the threads start. They write to elements already in place, and growing the
    // list among them would move its storage.
    raster.cells.resize(raster.width * raster.height);
    auto sampleRows = [&](int first, int step) {
        for (int y = first; y < raster.height; y += step) {
            const uchar* landRow = outlineMask.constScanLine(y);
            const uchar* islandRow = islandMask.constScanLine(y);
            const uchar* seaRow = seaMask.constScanLine(y);
            for (int x = 0; x < raster.width; ++x) {
                int ground = Abroad;
                if (landRow[x]) {
                    // Rounded, so that a sample on a rectangle's grown edge stays on it
                    // however the view's transforms were composed.
                    const QPointF at = sampleToMap.map(QPointF(x + 0.5, y + 0.5));
                    // A step of 1/1024 is exact in binary: 150.0000001 * 1024 rounds to 153600,
                    // and dividing gives exactly 150, so a point that arrived a hair off an edge
                    // is back on it.
                    ground = view.partition->rowAt(QPointF(std::round(at.x() * 1024) / 1024,
                                                           std::round(at.y() * 1024) / 1024));
                } else if (islandRow[x])
                    ground = islandOwner[islandRow[x] - 1];
                else if (seaRow[x])
                    ground = Sea;
                raster.cells[y * raster.width + x] = ground;
            }
        }
    };
    // Each sample is independent: share the rows among the processor's threads.
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // The thread count is at least 1, because hardware_concurrency may answer 0, and a step of 0
    // would keep sampleRows on one line for good.
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(sampleRows, t, threads);
    // All samples have to be in place before the pieces are merged, as the flood reads across
    // lines that different threads wrote. A thread destroyed without being joined would also end
    // the program.
    for (std::thread& worker : workers)
        worker.join();
    mergeStrayPieces(raster, *view.partition,
                     toSample.inverted() * view.partition->toRegion().inverted(), islandMask);
    return raster;
}

using FillOf = std::function<QColor(int ground)>;

// Fills and district borders, sampled finely and averaged down to the picture's pixels.
QImage paintGround(const GroundRaster& ground, QSize size, int scale, const FillOf& fill,
                   const std::function<QColor(int, int)>& border, double borderWidth,
                   const std::function<double(int, int)>& widthOf = {}, int emphasised = 0) {
    QImage fine(ground.width, ground.height, QImage::Format_RGB32);
    double widest = borderWidth;
    // The search window has to be as large as the widest border that any pair can ask for, so
    // pairs of rows from 1 to 63 are tried. A table with higher row numbers would need a higher
    // limit if its borders were wider.
    if (widthOf)
        for (int a = 1; a < 64; ++a)
            for (int b = 1; b < 64; ++b)
                widest = std::max(widest, widthOf(a, b));
    // Turns a width in pixels into a reach in samples. The windows below run from -reach to reach
    // + 1, so a border covers 2 * reach + 1 samples across. Width 0.9 at scale 3 gives 0.85,
    // rounded to 1, and so 3 samples or one pixel; even a reach of 0 leaves a line one sample
    // thick.
    auto reachOf = [scale](double width) {
        return std::max(0, int(std::round(width * scale / 2.0 - 0.5)));
    };
    const int reach = reachOf(widest);
    for (int y = 0; y < ground.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(fine.scanLine(y));
        for (int x = 0; x < ground.width; ++x)
            line[x] = fill(ground.at(x, y)).rgb();
    }
    // A border sample is one near a change of district; both sides are regions.
    if (borderWidth > 0) {
        QImage bordered = fine;
        for (int y = 0; y < ground.height; ++y) {
            for (int x = 0; x < ground.width; ++x) {
                const int here = ground.at(x, y);
                // Border colour goes on district samples, so a line between two districts may use
                // both sides, and sea and foreign land keep their plain fill.
                if (here <= 0)
                    continue;
                // Doubles as the stop signal of both loops: they end at the first other ground
                // found close enough, scanning from the upper left. Zero can mean nothing found
                // because rows start at 1.
                int other = 0;
                for (int dy = -reach; dy <= reach + 1 && !other; ++dy)
                    for (int dx = -reach; dx <= reach + 1 && !other; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= ground.width || ny >= ground.height)
                            continue;
                        const int there = ground.at(nx, ny);
                        // Edges against sea or foreign land get no border, as the coast and
                        // outline are stroked later. The emphasised district is the exception and
                        // is framed all round; with the default of 0 no district matches.
                        if (there == here || (there <= 0 && here != emphasised))
                            continue;
                        // The window was sized for the widest border, so a narrower pair is
                        // checked again. With 2.6 and 1.0 pixels at scale 2 the window reaches 2
                        // samples, but the narrow pair counts within a reach of 1 only.
                        const int pairReach = reachOf(widthOf ? widthOf(here, there) : borderWidth);
                        if (dx >= -pairReach && dx <= pairReach + 1 && dy >= -pairReach &&
                            dy <= pairReach + 1)
                            other = there;
                    }
                if (other) {
                    const QColor c = border(here, other);
                    // An invalid colour from the callback means no border for that pair; the fill
                    // stays.
                    if (c.isValid())
                        bordered.setPixel(x, y, c.rgb());
                }
            }
        }
        fine = bordered;
    }
    QImage picture(size, QImage::Format_ARGB32);
    // Each picture pixel is the plain mean of its scale by scale samples. With nine samples, six
    // at 246 and three at 110, a channel becomes 1806 / 9 = 200 after the fraction is dropped.
    // This is what softens borders drawn without antialiasing.
    const int area = scale * scale;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < scale; ++sy) {
                const QRgb* in = reinterpret_cast<const QRgb*>(fine.constScanLine(y * scale + sy));
                for (int sx = 0; sx < scale; ++sx) {
                    const QRgb p = in[x * scale + sx];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            }
            // qRgb sets full opacity, so the picture has an alpha channel but starts without
            // transparent pixels.
            out[x] = qRgb(r / area, g / area, b / area);
        }
    }
    return picture;
}

// The smoothed coast for stroking. The ground raster is filled from the straight polygons instead;
// both run through the same points, and the stroked line covers the small gaps between curve and
// polygon.
QPainterPath regionPath(const Region& region) {
    QPainterPath path = smoothPath(region.outline, true);
    for (const QPolygonF& island : region.islands)
        path.addPath(smoothPath(island, true));
    return path;
}

QPainterPath waterPath(const Region& region) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& sea : region.seas)
        path.addPath(smoothPath(sea, true));
    return path;
}

// Strokes a path given in region coordinates with a pen of a width in pixels.
void strokeInRegion(QPainter& painter, const View& view, const QPainterPath& path, QPen pen) {
    // The saved state brings back the caller's transform, pen and brush, so lettering drawn
    // afterwards is again in picture pixels.
    painter.save();
    painter.setTransform(view.regionToPixel);
    // A cosmetic pen ignores the transform and keeps its width in pixels. Otherwise a pen of 1.8
    // under a scale of 1/15 would come out 0.12 pixels wide.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// The coasts of the neighbouring lands: the seas' edges away from the frame.
void drawCoasts(QPainter& painter, const Region& region, const View& view, double width,
                const QColor& colour) {
    strokeInRegion(painter, view, waterPath(region), QPen(colour, width));
}

void drawOutline(QPainter& painter, const Region& region, const View& view, double width,
                 const QColor& colour) {
    strokeInRegion(painter, view, regionPath(region),
                   QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawRivers(QPainter& painter, const Region& region, const View& view, double widthScale,
                const QColor& colour) {
    painter.save();
    // Rivers end at the coast, whatever their last point says.
    QPainterPath land;
    // A square far larger than the drawing stands for everything; subtracting the seas from it
    // leaves all that is not water. Coordinates have to stay within a million units of the origin
    // for this to hold.
    land.addRect(QRectF(QPointF(-1e6, -1e6), QPointF(1e6, 1e6)));
    land = land.subtracted(waterPath(region));
    painter.setTransform(view.regionToPixel);
    // The clip path is read in the coordinates in force when it is set, so the transform has to
    // come first.
    painter.setClipPath(land);
    for (const River& river : region.rivers) {
        // River widths are scaled per map, but no thinner than 0.6 pixels, so that small rivers do
        // not fade out on small maps.
        QPen pen(colour, std::max(0.6, river.width * widthScale), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(smoothPath(river.points, false));
    }
    painter.restore();
}

// A river's name along its course near the given share of its length, in the picture.
void drawRiverName(QPainter& painter, LabelPlacer& placer, const River& river, const View& view,
                   const QString& name, const QFont& f, const QColor& colour,
                   QList<double> shares) {
    // Positions are worked out in pixels because the width of the name is in pixels too.
    const QPolygonF points = view.regionToPixel.map(river.points);
    // The length of the course up to each point: points (0,0), (3,4) and (3,10) give 0, 5 and 11.
    // The straight legs are measured, not the smoothed curve.
    QList<double> along{0};
    for (int i = 1; i < points.size(); ++i)
        along.append(along.last() + QLineF(points[i - 1], points[i]).length());
    const double width = QFontMetricsF(f).horizontalAdvance(name);
    const QRectF picture(QPointF(0, 0), view.size);
    for (double share : shares) {
        const double middle = along.last() * share;
        const double from = middle - width / 2, to = middle + width / 2;
        // The name has to fit on the course around this share. On a river 200 pixels long, a name
        // of 80 at share 0.15 would start at 30 - 40 = -10, so the next share is tried. A river of
        // a single point has length 0 and gets no name.
        if (from < 0 || to > along.last())
            continue;
        // The point at a given length: it finds the leg that contains it and interpolates along
        // it. The small minimum in the division covers two equal points in a row, where the leg
        // has no length.
        auto pointAt = [&](double s) {
            int i = 1;
            while (i < along.size() - 1 && along[i] < s)
                ++i;
            const double t = (s - along[i - 1]) / std::max(1e-9, along[i] - along[i - 1]);
            return points[i - 1] + (points[i] - points[i - 1]) * t;
        };
        // The name lies along the chord between its two ends, not along each bend. Swapping puts
        // the left end first, so the text does not run upside down.
        QPointF a = pointAt(from), b = pointAt(to);
        if (a.x() > b.x())
            std::swap(a, b);
        const QPointF centre = (a + b) / 2;
        const double angle = qRadiansToDegrees(std::atan2(b.y() - a.y(), b.x() - a.x()));
        // Beside the water, not on it.
        const QPointF normal(-(b.y() - a.y()), b.x() - a.x());
        // For a chord running right the normal points down the picture, so the factor -4 lifts the
        // name 4 pixels above the water. The minimum keeps a chord of zero length from dividing by
        // zero.
        const QPointF offset = normal / std::max(1e-9, std::hypot(normal.x(), normal.y())) * -4.0;
        const QPointF anchor = centre + offset;
        const double h = QFontMetricsF(f).ascent();
        // An upright box for a slanted name, since the placer knows no rotated ones. Its height is
        // twice the ascent, and each side is widened by the ascent times the sine of the slope:
        // half the ascent at 30 degrees, nothing on a level name.
        const QRectF box =
            QRectF(anchor -
                       QPointF(width / 2 + h * std::abs(std::sin(qDegreesToRadians(angle))), h),
                   QSizeF(width + 2 * h * std::abs(std::sin(qDegreesToRadians(angle))), 2 * h))
                .adjusted(-1, -1, 1, 1);
        if (!picture.contains(anchor) || !placer.isFree(box))
            continue;
        // The place is recorded in picture coordinates before the painter is turned; the text is
        // then drawn centred on the turned origin.
        placer.block(box, name);
        painter.save();
        painter.translate(anchor);
        painter.rotate(angle);
        drawLabel(painter, QPointF(-width / 2, 0), name, f, colour, 2.0);
        painter.restore();
        // One name per call. When no share has room, the river stays unnamed.
        return;
    }
}

QPointF siteCentre(const Site& site) {
    return site.bounds.center();
}

// The outline and the islands together.
QRectF regionBounds(const Region& region) {
    // Takes in the islands, so that a map scaled by this box does not cut them off.
    QRectF bounds = region.outline.boundingRect();
    for (const QPolygonF& island : region.islands)
        bounds = bounds.united(island.boundingRect());
    return bounds;
}

// The quiz's rectangles are drawn to the districts' sizes already, and many stand close
// together: bent borders keep the districts from looking like their rectangles.
constexpr double QuizSizeWeight = 0.1;
constexpr double QuizWarpTwips = 110;

// Room left free between the region and the edges of the part of a map that is shown.
constexpr double RegionMargin = 6;
// Sets the room that quizPlacement fits the region into. Of its 467 rows, visibleArea keeps 461
// for the quiz.
const QSize QuizMapSize(500, 467);

// The part of a picture that its picture box shows, in pixels. The map window's box
// starts 120 twips left of the window and has a 2-pixel border, so it shows a picture
// from its sixth column on and 573 rows of it; the quiz's box shows 461 rows, the English
// page's 645.
QRectF visibleArea(const QString& drawing, QSize size) {
    // The fixed numbers are cut to the picture, so a smaller picture yields a smaller area instead
    // of one beyond its edge. A picture of 640 by 584 for the districts gives x from 6 to 640 and
    // y from 0 to 573; drawings not listed count as fully shown.
    const QRectF whole(QPointF(0, 0), size);
    if (drawing == QLatin1String("districts") || drawing == QLatin1String("district"))
        return whole.intersected(QRectF(6, 0, size.width(), 573));
    if (drawing == QLatin1String("quiz"))
        return whole.intersected(QRectF(0, 0, size.width(), 461));
    if (drawing == QLatin1String("english"))
        return whole.intersected(QRectF(0, 0, size.width(), 645));
    return whole;
}

// Where the quiz map shows the region: the affine correction of the fitted drawing (in the
// quiz's twips) that keeps the whole region inside the shown part with a margin and every
// rectangle of the quiz on land, as far inside as it can, found by a pattern search.
QTransform quizPlacement(const Region& region, const QTransform& fit) {
    // The fit goes from quiz twips to region coordinates, so its inverse brings the region onto
    // the quiz's sheet; 15 twips make a pixel. The whole search below runs in these pixels.
    const QTransform toQuizPixels = fit.inverted() * QTransform::fromScale(1 / 15.0, 1 / 15.0);
    QPolygonF coast;
    for (const QPointF& p : region.outline)
        coast.append(toQuizPixels.map(p));
    // Two sets of points with different duties: the islands have to stay inside the picture like
    // the coast, but only the coast polygon counts as land under the rectangles.
    QList<QPointF> edges = coast.toList();
    for (const QPolygonF& island : region.islands)
        for (const QPointF& p : island)
            edges.append(toQuizPixels.map(p));
    // The quiz's rectangles leave less room than the whole map's: a narrower margin.
    const double margin = RegionMargin - 3;
    const QRectF room =
        visibleArea(QStringLiteral("quiz"), QuizMapSize).adjusted(margin, margin, -margin, -margin);
    // Distance to the nearest edge of the whole coast, negative outside it. Each edge is measured
    // at the nearest point of its segment, with t held between 0 and 1, and an edge of zero length
    // counts as its start point. This thorough form is used for choosing points; the search uses a
    // shorter one.
    auto coastDistance = [](const QPolygonF& placed, QPointF p) {
        double d = std::numeric_limits<double>::infinity();
        for (int i = 0; i < placed.size(); ++i) {
            const QPointF a = placed[i], b = placed[(i + 1) % placed.size()];
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            const double t =
                len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
            d = std::min(d, QLineF(p, a + ab * t).length());
        }
        return placed.containsPoint(p, Qt::OddEvenFill) ? d : -d;
    };
    // Start from the drawing's box fitted into the room.
    const QRectF drawn = toQuizPixels.mapRect(regionBounds(region));
    // The six numbers are in QTransform's order: four for scale and shear, then the shift. The
    // start scales each axis on its own to fill the room, without shear.
    std::array<double, 6> best = {room.width() / drawn.width(),   0, 0,
                                  room.height() / drawn.height(), 0, 0};
    // The shift is worked out after the scale, so that the scaled box begins at the room's left
    // and top edges.
    best[4] = room.left() - drawn.left() * best[0];
    best[5] = room.top() - drawn.top() * best[3];
    // The rectangles' edges every two pixels; only those near the coast can come off land,
    // and only the stretch of coast near each needs measuring.
    struct Inland {
        QPointF at;
        QList<int> nearEdges;
        int row;
    };
    QList<Inland> inland;
    const int n = int(coast.size());
    {
        // The choice of points and of coast edges is made once, for this starting position, and
        // kept through the search. The limits of 40 and 70 pixels leave slack for the coast to
        // move; larger search steps would call for larger limits.
        const QPolygonF start =
            QTransform(best[0], best[1], best[2], best[3], best[4], best[5]).map(coast);
        for (const Site& site : region.quizSites) {
            const QRectF r(site.bounds.topLeft() / 15, site.bounds.bottomRight() / 15);
            // Enough steps to keep the points no more than 2 pixels apart: a side of 21 pixels
            // gives int(10.5) + 1 = 11 steps of about 1.9. The corners come up twice, which does
            // not change the minimum.
            const int across = int(r.width() / 2) + 1, down = int(r.height() / 2) + 1;
            QList<QPointF> points;
            for (int i = 0; i <= across; ++i) {
                points.append({r.left() + r.width() * i / across, r.top()});
                points.append({r.left() + r.width() * i / across, r.bottom()});
            }
            for (int i = 0; i <= down; ++i) {
                points.append({r.left(), r.top() + r.height() * i / down});
                points.append({r.right(), r.top() + r.height() * i / down});
            }
            for (const QPointF& p : points) {
                // Points deep inland are dropped. A point off land has a negative distance and so
                // is kept, however far out it lies.
                if (coastDistance(start, p) > 40)
                    continue;
                Inland point{p, {}, site.row};
                for (int i = 0; i < n; ++i)
                    if (QLineF(p, start[i]).length() < 70)
                        point.nearEdges.append(i);
                inland.append(point);
            }
        }
    }
    // The signed distance to the nearby coast, positive on land: the side of the nearest
    // edge, or at a corner the side of the two edges' mean normal.
    double orientation = 0;
    // Twice the signed area of the coast polygon; its sign tells which way round the points run.
    for (int i = 0; i < n; ++i)
        orientation +=
            coast[i].x() * coast[(i + 1) % n].y() - coast[(i + 1) % n].x() * coast[i].y();
    // Chooses which of an edge's two normals points to the land. It is taken once, because the
    // starting scales are positive and do not mirror the coast.
    const double side = orientation > 0 ? 1 : -1;
    auto signedDistance = [&](const QPolygonF& placed, const Inland& point) {
        double best = std::numeric_limits<double>::infinity();
        double sign = -1;
        for (int i : point.nearEdges) {
            const QPointF a = placed[i], b = placed[(i + 1) % n];
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            const double t =
                len2 > 0 ? std::clamp(QPointF::dotProduct(point.at - a, ab) / len2, 0.0, 1.0) : 0;
            const double d = QLineF(point.at, a + ab * t).length();
            if (d >= best)
                continue;
            best = d;
            auto normal = [&](int e) {
                const QPointF u = placed[(e + 1) % n] - placed[e];
                return QPointF(-u.y(), u.x()) * side;
            };
            // When the nearest point is a corner, one edge alone can put a point on the wrong
            // side, so the normal of the edge meeting it there is added before the side is
            // decided.
            QPointF inward = normal(i);
            if (t <= 0)
                inward += normal((i + n - 1) % n);
            else if (t >= 1)
                inward += normal((i + 1) % n);
            sign = QPointF::dotProduct(point.at - (a + ab * t), inward) >= 0 ? 1 : -1;
        }
        return sign * best;
    };
    // The smallest clearance of all: between region and room, and between rectangle edges and
    // coast less one pixel. With the region 4 pixels clear and a rectangle point 1.5 pixels
    // inland, the score is 0.5. Zero or more means that each condition holds, and raising the
    // score means improving the tightest spot.
    auto score = [&](const std::array<double, 6>& m) {
        const QTransform c(m[0], m[1], m[2], m[3], m[4], m[5]);
        double worst = std::numeric_limits<double>::infinity();
        for (const QPointF& p : edges) {
            const QPointF q = c.map(p);
            worst = std::min({worst, q.x() - room.left(), room.right() - q.x(), q.y() - room.top(),
                              room.bottom() - q.y()});
        }
        const QPolygonF placed = c.map(coast);
        // A pixel of land around every rectangle.
        for (const Inland& point : inland)
            worst = std::min(worst, signedDistance(placed, point) - 1);
        return worst;
    };
    double bestScore = score(best);
    // Random steps first, shrinking, then a pattern search to settle.
    QRandomGenerator random(1);
    // The generator has a fixed seed, so each run with the same data ends at the same placement.
    // Random steps change all six numbers at once and can get past spots where changing one number
    // at a time gains nothing.
    for (int trial = 0; trial < 2500; ++trial) {
        // Shrinks from 1 towards 0, so early trials move the scales by up to 0.03 and the shift by
        // up to 6 pixels, and late ones hardly at all.
        const double size = 1.0 - trial / 2500.0;
        std::array<double, 6> candidate = best;
        for (int k = 0; k < 6; ++k)
            candidate[k] += (random.generateDouble() * 2 - 1) * size * (k < 4 ? 0.03 : 6.0);
        // Only an improvement is kept, so the score cannot fall below that of the start.
        if (const double s = score(candidate); s > bestScore) {
            best = candidate;
            bestScore = s;
        }
    }
    std::array<double, 6> step = {0.02, 0.02, 0.02, 0.02, 4, 4};
    // Each round repeats until no single step helps, then the steps are halved. After eleven
    // halvings the shift moves by 4 / 2048, about 0.002 pixels.
    for (int round = 0; round < 12; ++round) {
        bool improved = true;
        while (improved) {
            improved = false;
            for (int k = 0; k < 6; ++k)
                for (double sign : {1.0, -1.0}) {
                    std::array<double, 6> trial = best;
                    trial[k] += sign * step[k];
                    // The small threshold asks for a real gain. Without it, rounding noise could
                    // keep the inner loop going.
                    if (const double s = score(trial); s > bestScore + 1e-9) {
                        best = trial;
                        bestScore = s;
                        improved = true;
                    }
                }
        }
        for (double& s : step)
            s /= 2;
    }
    const QTransform inPixels(best[0], best[1], best[2], best[3], best[4], best[5]);
    // Even the best placement breaks a condition, so no quiz map is made. What lies within half a
    // pixel of its limit is collected for the message.
    if (bestScore < 0) {
        // Name what is short of room: an edge of the picture or a rectangle off land.
        QStringList tight;
        const QRectF placedBounds = inPixels.map(coast).boundingRect();
        if (placedBounds.left() < room.left() + 0.5 || placedBounds.right() > room.right() - 0.5)
            tight.append(QStringLiteral("the left or right edge"));
        if (placedBounds.top() < room.top() + 0.5 || placedBounds.bottom() > room.bottom() - 0.5)
            tight.append(QStringLiteral("the top or bottom edge"));
        const QPolygonF placed = inPixels.map(coast);
        for (const Inland& point : inland)
            if (signedDistance(placed, point) - 1 < 0.5 &&
                !tight.contains(QStringLiteral("row %1").arg(point.row)))
                tight.append(QStringLiteral("row %1").arg(point.row));
        throw SourceError(QStringLiteral("the quiz map cannot hold the region with its "
                                         "rectangles on land (short by %1 pixels at %2)")
                              .arg(-bestScore, 0, 'f', 1)
                              .arg(tight.join(", "))
                              .toStdString());
    }
    // The correction was found in pixels but is handed out in twips, so it is wrapped in the two
    // scalings: a shift of 2 pixels becomes one of 30 twips.
    return QTransform::fromScale(1 / 15.0, 1 / 15.0) * inPixels * QTransform::fromScale(15, 15);
}

} // namespace

// Members are set up in the order the class declares them, and the functions for map_ and quiz_
// read region_, so region_ has to be declared before both. The body then uses the finished
// partitions for extents, scale and colours. A failure in any step throws, and no Atlas comes into
// being.
Atlas::Atlas(Region region)
    : region_(std::move(region)), map_([this] {
          QList<Site> sites;
          for (const DistrictRow& row : region_.mapRows)
              sites.append(row.site);
          // The identity transform makes the whole map's twips the region's own coordinates, which
          // is why other code can use the two interchangeably for map_.
          return Partition(sites, region_.areas, QTransform());
      }()),
      quiz_([this] {
          // The quiz's twips onto the whole map's, fitted on the districts that both tables
          // placed on their own pictures.
          QList<QPointF> from, to;
          for (const auto& [q, m] : fittedPairs()) {
              from.append(siteCentre(*q));
              to.append(siteCentre(*m));
          }
          const QTransform fit = affineFit(from, to);
          // The fit alone would carry the coast past the quiz map's edges, and its own
          // rectangles reach further out than the whole map's: place the drawing anew.
          const QTransform stretch = quizPlacement(region_, fit);
          // Read from left to right, this undoes the correction and then applies the fit: from a
          // rectangle's place on the quiz sheet to the fitted place, and on to the region.
          return Partition(region_.quizSites, region_.areas, stretch.inverted() * fit,
                           QuizSizeWeight, QuizWarpTwips);
      }()) {
    // Qt would quietly replace a missing face with another, whose widths would shift each label,
    // so the run stops instead.
    if (!QFontDatabase::families().contains(QStringLiteral("PT Sans")))
        throw SourceError("the face PT Sans is missing (Debian package fonts-paratype)");

    // Where each district of the whole map lies, sampled every 10 twips over the drawing.
    QRectF drawing = region_.outline.boundingRect();
    for (const QPolygonF& island : region_.islands)
        drawing = drawing.united(island.boundingRect());
    {
        // Moves the drawing's upper left corner to the origin, then takes one sample per 10 twips.
        // The loop below turns sample x back into left + x * 10 in the same way.
        QTransform toSample = QTransform::fromTranslate(-drawing.left(), -drawing.top());
        toSample *= QTransform::fromScale(0.1, 0.1);
        // The added one covers the remainder: a width of 6405 twips gives 641 samples, not 640.
        const QSize samples(int(drawing.width() / 10) + 1, int(drawing.height() / 10) + 1);
        // The mainland alone: a district's far islands would shrink its picture.
        Region mainland = region_;
        mainland.islands.clear();
        const GroundRaster ground = groundOf(mainland, View{samples, toSample, &map_, 1}, 1);
        // Indexed by row minus 1. A row that no sample hits keeps a null rectangle.
        extents_.resize(region_.mapRows.size());
        for (int y = 0; y < ground.height; ++y)
            for (int x = 0; x < ground.width; ++x)
                if (const int row = ground.at(x, y); row > 0) {
                    const QRectF cell(QPointF(drawing.left() + x * 10, drawing.top() + y * 10),
                                      QSizeF(10, 10));
                    extents_[row - 1] =
                        extents_[row - 1].isNull() ? cell : extents_[row - 1].united(cell);
                }
    }
    // The drawing's scale from the republic's area, the sum of its districts' areas.
    double km2 = 0;
    for (const Area& area : region_.areas)
        km2 += area.thousandKm2 * 1000;
    // The shoelace sum over the outline, twice its area in square twips. The sign depends on the
    // direction of the points, hence the absolute value below.
    double twips2 = 0;
    for (int i = 0; i < region_.outline.size(); ++i) {
        const QPointF a = region_.outline[i], b = region_.outline[(i + 1) % region_.outline.size()];
        twips2 += a.x() * b.y() - b.x() * a.y();
    }
    // The root turns a ratio of areas into one of lengths: 3,000,000 square kilometres over
    // 75,000,000 square twips is 0.04, so 0.2 kilometres per twip. The scale bar of the district
    // pictures rests on this.
    kmPerTwip_ = std::sqrt(km2 / std::abs(twips2 / 2));

    // One colour per area on every map: neighbours on either map differ.
    QList<QSet<int>> neighbours(region_.areas.size());
    // Collects which areas touch in one map. It works by area and not by row, since the two tables
    // number their rows separately but share the colours.
    auto collect = [&](const Partition& partition, const QTransform& regionToPixel, QSize size) {
        const View view{size, regionToPixel, &partition, 1};
        const GroundRaster ground = groundOf(region_, view, 1);
        // Each sample is compared with the one to its right and the one below; looking left and up
        // as well would find the same pairs again.
        for (int y = 0; y + 1 < ground.height; ++y)
            for (int x = 0; x + 1 < ground.width; ++x) {
                const int here = ground.at(x, y);
                for (int there : {ground.at(x + 1, y), ground.at(x, y + 1)})
                    if (here > 0 && there > 0 && here != there) {
                        // Entered both ways, so either area sees the other. Two rows of the same
                        // area enter it as its own neighbour, which does no harm: its colour is
                        // still -1 when its turn comes.
                        const int a = partition.site(here).area, b = partition.site(there).area;
                        neighbours[a].insert(b);
                        neighbours[b].insert(a);
                    }
            }
    };
    // One sample per pixel of the sheet at 15 twips. Both maps feed the same sets before any
    // colour is given, so one colour serves on both.
    collect(map_, QTransform::fromScale(1 / 15.0, 1 / 15.0), QSize(640, 584));
    collect(quiz_, quiz_.toRegion().inverted() * QTransform::fromScale(1 / 15.0, 1 / 15.0),
            QSize(500, 467));
    QList<int> order(region_.areas.size());
    std::iota(order.begin(), order.end(), 0);
    // Areas with many neighbours are the hardest to colour, so they go first. The stable sort
    // keeps equal ones in table order, which makes the colours the same in each run.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return neighbours[a].size() > neighbours[b].size(); });
    QList<int> colourOf(region_.areas.size(), -1);
    for (int area : order) {
        // Takes the first fill that no neighbour has yet. Neighbours still waiting hold -1 and so
        // rule out nothing.
        for (int c = 0; c < Fills.size(); ++c) {
            const bool used = std::any_of(neighbours[area].begin(), neighbours[area].end(),
                                          [&](int n) { return colourOf[n] == c; });
            if (!used) {
                colourOf[area] = c;
                break;
            }
        }
        if (colourOf[area] < 0)
            throw SourceError("the districts need more fill colours than the maps have");
    }
    for (int c : colourOf)
        colours_.append(Fills[c]);
}

// Pairs each clickable quiz rectangle with the whole map's rows of the same area, except for areas
// the data leaves out of the fit. The pointers lead into region_, so they last only while its
// lists stay unchanged. The constructor calls this before quiz_ exists, so it may read region_
// alone.
QList<std::pair<const Site*, const Site*>> Atlas::fittedPairs() const {
    QList<std::pair<const Site*, const Site*>> pairs;
    for (const Site& q : region_.quizSites)
        for (const DistrictRow& m : region_.mapRows)
            if (q.clickable && q.area == m.site.area &&
                !region_.fitLeavesOut.contains(region_.areas[q.area].key))
                pairs.append(std::make_pair(&q, &m.site));
    return pairs;
}

// Measures, in the whole map's twips, how far each quiz centre lands from its partner through the
// final transform, correction included. It expects at least one pair.
QString Atlas::fitReport() const {
    QList<double> misses;
    for (const auto& [q, m] : fittedPairs())
        misses.append(QLineF(quiz_.toRegion().map(siteCentre(*q)), siteCentre(*m)).length());
    std::sort(misses.begin(), misses.end());
    // With an even count the two middle values are averaged: misses of 10, 20, 40 and 90 give 30.
    const double median = misses.size() % 2
                              ? misses[misses.size() / 2]
                              : (misses[misses.size() / 2 - 1] + misses[misses.size() / 2]) / 2;
    return QStringLiteral("fit over %1 districts: median %2, largest %3 twips")
        .arg(misses.size())
        .arg(median, 0, 'f', 0)
        .arg(misses.last(), 0, 'f', 0);
}

// A lookup picture: the grey value of a pixel is the row that owns it, and 0 stands for sea or
// foreign land. One byte per pixel limits rows to 255. The sample at the pixel's centre decides,
// without averaging, as a mean of row numbers would name a wrong row.
QImage Atlas::ownership(const QString& drawing, QSize size) const {
    const bool quiz = drawing == QLatin1String("quiz");
    const Partition& partition = quiz ? quiz_ : map_;
    const QTransform toPixel =
        partition.toRegion().inverted() * QTransform::fromScale(1 / 15.0, 1 / 15.0);
    const GroundRaster ground = groundOf(region_, View{size, toPixel, &partition, 1}, 1);
    QImage owners(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            owners.scanLine(y)[x] = uchar(std::max(0, ground.at(x, y)));
    return owners;
}

// Compares the lookup picture from ownership with the table it was made for, so both have to be
// given the same drawing name. Each clickable rectangle has to lie in the shown part, and its
// pixels have to belong to its row.
QStringList Atlas::registerProblems(const QString& drawing, const QImage& owners) const {
    const Partition& partition = drawing == QLatin1String("quiz") ? quiz_ : map_;
    const QRectF shown = visibleArea(drawing, owners.size());
    // A pixel answers for a rectangle when any of its 15 twips lies strictly inside.
    auto touches = [](const QRectF& r, int px, int py) {
        return 15 * px < r.right() && 15 * px + 15 > r.left() && 15 * py < r.bottom() &&
               15 * py + 15 > r.top();
    };
    QStringList problems;
    for (const Site& site : partition.sites()) {
        if (!site.clickable)
            continue;
        const QRectF& r = site.bounds;
        if (!QRectF(shown.topLeft() * 15, shown.size() * 15).contains(r))
            problems.append(QStringLiteral("row %1 lies outside the shown part").arg(site.row));
        int wrong = 0;
        QString first;
        // The pixel range is taken generously, and touches then drops the pixels that only meet
        // the edge. For a rectangle from 30 to 45, pixel 1 ends at 30 and is dropped, while pixel
        // 2 spans 30 to 45 and counts.
        for (int py = int(r.top()) / 15; py <= int(r.bottom()) / 15; ++py)
            for (int px = int(r.left()) / 15; px <= int(r.right()) / 15; ++px) {
                if (!touches(r, px, py) || !owners.valid(px, py))
                    continue;
                // A pixel that two clickable rectangles touch can hold one row only, so it is not
                // held against either.
                const bool shared = std::any_of(
                    partition.sites().begin(), partition.sites().end(), [&](const Site& other) {
                        return other.row != site.row && other.clickable &&
                               touches(other.bounds, px, py);
                    });
                // The increment comes last in the condition, so it runs for wrong pixels alone; it
                // counts them and is true just once, to note the first.
                if (!shared && owners.constScanLine(py)[px] != site.row && !wrong++)
                    first = QStringLiteral("%1,%2 of row %3")
                                .arg(px)
                                .arg(py)
                                .arg(owners.constScanLine(py)[px]);
            }
        if (wrong)
            problems.append(QStringLiteral("row %1: %2 pixels of its rectangle lie outside its "
                                           "district (the first: %3)")
                                .arg(site.row)
                                .arg(wrong)
                                .arg(first));
    }
    return problems;
}

QStringList Atlas::misplacedCentres() const {
    QStringList misplaced;
    for (const Town& town : region_.towns) {
        // Town positions can be looked up directly, because map_ uses the region's own
        // coordinates. Row 0 means that no row was found.
        const int row = map_.rowAt(town.at);
        const int area = region_.areaIndex(town.area);
        if (!row || map_.site(row).area != area)
            misplaced.append(
                QStringLiteral("%1 (%2) lies in row %3").arg(town.name, town.area).arg(row));
    }
    return misplaced;
}

namespace {

QColor fillOf(const QList<QColor>& colours, const Partition& partition, int ground, double fade) {
    // Sea is tested first, since it is below zero too and would otherwise come out as foreign
    // land. The fade applies to districts alone; a caller who wants paler water has to fade the
    // result.
    if (ground == Sea)
        return SeaColour;
    if (ground <= 0)
        return AbroadColour;
    return faded(colours[partition.site(ground).area], fade);
}

// Lower is more important. The kind is looked at before the centre flag, so a town that is also a
// centre ranks 2. The rank decides the order of placing, the size of the dot, the bold type and
// who gets a leader line.
int townRank(const Town& t) {
    return t.kind == QLatin1String("capital") ? 0
           : t.kind == QLatin1String("city")  ? 1
           : t.kind == QLatin1String("town")  ? 2
           : t.centre                         ? 3
                                              : 4;
}

// The capital gets the largest mark, cities and towns share a middle size, and the rest are
// smallest. With a dot scale of 1.5 the capital's 3.4 becomes 5.1 pixels.
double townRadius(const Town& t, double dotScale) {
    const int level = townRank(t);
    return (level == 0 ? 3.4 : level <= 2 ? 2.6 : 2.0) * dotScale;
}

// The towns' dots, taken before any lettering so that no name or number covers one.
void blockTownDots(LabelPlacer& placer, const Region& region, const View& view, double dotScale) {
    // The same 4-pixel inset as in drawTowns, so that the space taken matches the dots that will
    // be drawn. The two have to change together.
    const QRectF inner = QRectF(QPointF(0, 0), view.size).adjusted(4, 4, -4, -4);
    for (const Town& town : region.towns) {
        const QPointF dot = view.regionToPixel.map(town.at);
        // The half pixel is the outer half of the white rim. A name set to the right of its dot
        // starts at r + 1 with its grown box, so it stays clear of this box.
        const double r = townRadius(town, dotScale) + 0.5;
        if (inner.contains(dot))
            placer.block(QRectF(dot - QPointF(r, r), QSizeF(2 * r, 2 * r)), town.name, true);
    }
}

// A corner of each small rectangle of a clickable map kept free of lettering, where away
// from the towns' dots, so that the pupil sees the district's colour where to click.
void keepFillVisible(LabelPlacer& placer, const Partition& partition, const View& view) {
    // The side of the kept square in pixels. This has to run before numbers and names are placed,
    // or they may already stand on the corner.
    constexpr double Window = 5;
    for (const Site& site : partition.sites()) {
        if (!site.clickable)
            continue;
        // A site's bounds are in the partition's coordinates, so they go to the region first and
        // then to the picture.
        const QRectF r = view.regionToPixel.mapRect(partition.toRegion().mapRect(site.bounds));
        // The pixels wholly inside.
        const QRectF inside(QPointF(std::ceil(r.left()), std::ceil(r.top())),
                            QPointF(std::floor(r.right()), std::floor(r.bottom())));
        // A rectangle over 30 pixels both ways is left out; one of 40 by 20 is still treated.
        if (inside.width() > 30 && inside.height() > 30)
            continue;
        // Each corner is moved inwards by the square's size, so that the square placed there lies
        // within the rectangle.
        const QList<QPointF> corners = {inside.topLeft(), inside.topRight() - QPointF(Window, 0),
                                        inside.bottomLeft() - QPointF(0, Window),
                                        inside.bottomRight() - QPointF(Window, Window)};
        // Clear of the other rectangles too: a pixel two rows share shows one row only.
        auto apart = [&](const QRectF& window) {
            return std::none_of(
                partition.sites().begin(), partition.sites().end(), [&](const Site& other) {
                    const QRectF o =
                        view.regionToPixel.mapRect(partition.toRegion().mapRect(other.bounds));
                    return other.row != site.row && other.clickable &&
                           o.adjusted(-1, -1, 1, 1).intersects(window);
                });
        };
        for (const QPointF& corner : corners) {
            const QRectF window(corner, QSizeF(Window, Window));
            // The last corner is taken even when it is not free, so each small rectangle gets its
            // entry and a clash shows up in the lettering check. The addresses can be compared
            // because the loop runs over the list's own elements.
            if ((placer.isFree(window) && apart(window)) || &corner == &corners.last()) {
                placer.block(window, QStringLiteral("fill of row %1").arg(site.row), true);
                break;
            }
        }
    }
}

// The numbers of the areas, as the quiz numbers them, at the centres of their sites, or
// as near to the centre as there is room inside the district.
void drawNumbers(QPainter& painter, LabelPlacer& placer, const Region& region,
                 const Partition& partition, const View& view, double pixels) {
    const QFont f = font(pixels, true);
    // The way back from a picture pixel to the partition's coordinates, to ask whose ground a
    // label stands on.
    const QTransform pixelToMap = view.regionToPixel.inverted() * partition.toRegion().inverted();
    for (const Site& site : partition.sites()) {
        const QString label = region.areas[site.area].label;
        const QPointF centre = view.regionToPixel.map(partition.toRegion().map(siteCentre(site)));
        const QRectF box = labelBox(QPointF(0, 0), label, f);
        // The baseline that centres the label on the rectangle. The box was measured from a
        // baseline at the origin, so its top is negative, and this moves the baseline below the
        // centre.
        const QPointF middle = centre - QPointF(box.width() / 2, box.top() + box.height() / 2);
        auto inOwnDistrict = [&](const QRectF& placed) {
            // Four corners and the middle stand for the whole box; one of them in another row
            // rules the place out.
            for (const QPointF corner : {placed.topLeft(), placed.topRight(), placed.bottomLeft(),
                                         placed.bottomRight(), placed.center()})
                if (partition.rowAt(pixelToMap.map(corner)) != site.row)
                    return false;
            return true;
        };
        // Rings around the centre, nearest first; inside the district where it has room.
        std::optional<QPointF> found;
        // The first pass accepts places inside the district, the second any free place. Each tries
        // the centre and then rings 1.5 pixels apart out to 30, so the number ends up as near as
        // its pass allows.
        for (int pass = 0; pass < 2 && !found; ++pass)
            for (double radius = 0; radius <= 30 && !found; radius += 1.5) {
                const int steps = radius == 0 ? 1 : 16;
                for (int step = 0; step < steps && !found; ++step) {
                    // Starts straight up and goes round counterclockwise; the minus before the
                    // sine allows for y growing downwards.
                    const double angle = M_PI / 2 + step * 2 * M_PI / steps;
                    const QPointF baseline =
                        middle + QPointF(std::cos(angle), -std::sin(angle)) * radius;
                    const QRectF placed = labelBox(baseline, label, f).adjusted(-1, -1, 1, 1);
                    if (placer.isFree(placed) && (pass == 1 || inOwnDistrict(placed)))
                        found = baseline;
                }
            }
        // With no free place the number goes to the centre regardless, since each district needs
        // one. It is recorded all the same, so the overlap is reported.
        const QPointF baseline = found.value_or(middle);
        placer.block(labelBox(baseline, label, f).adjusted(-1, -1, 1, 1), label);
        drawLabel(painter, baseline, label, f, TextColour, 2.6);
    }
}

void drawTowns(QPainter& painter, LabelPlacer& placer, const Region& region, const View& view,
               const std::function<bool(const Town&)>& named, bool english, double pixels,
               const std::function<QColor(const Town&)>& colourOf, double dotScale) {
    QList<const Town*> towns;
    for (const Town& town : region.towns)
        towns.append(&town);
    // Places go to the important towns first, and later names have to fit around them. The stable
    // sort keeps towns of equal rank in table order.
    std::stable_sort(towns.begin(), towns.end(),
                     [](const Town* a, const Town* b) { return townRank(*a) < townRank(*b); });
    const QRectF inner = QRectF(QPointF(0, 0), view.size).adjusted(4, 4, -4, -4);
    auto radius = [dotScale](const Town& t) { return townRadius(t, dotScale); };
    for (const Town* town : towns) {
        const QPointF dot = view.regionToPixel.map(town->at);
        // A dot on or beyond the edge is left out together with its name.
        if (!inner.contains(dot))
            continue;
        const double r = radius(*town);
        const QColor colour = colourOf(*town);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(colour);
        if (townRank(*town) == 0)
            painter.drawRect(QRectF(dot - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        else
            painter.drawEllipse(dot, r, r);
        // The dot is drawn before this test, so a town can be marked without being named.
        if (!named(*town))
            continue;
        const QString name = english ? town->english : town->name;
        const QFont f = font(pixels * (townRank(*town) == 0 ? 1.15 : 1.0), townRank(*town) <= 1);
        // besideDot has already recorded the box when it returns a baseline, so it must not be
        // blocked again here.
        if (const auto baseline = placer.besideDot(dot, r + 2, name, f)) {
            drawLabel(painter, *baseline, name, f, colour, 2.4);
        } else if (townRank(*town) <= 1) {
            // The capital and the cities are always named: further off, with a leader.
            for (double distance = 14; distance <= 44; distance += 6) {
                std::optional<QPointF> found;
                for (int step = 0; step < 16 && !found; ++step) {
                    // Starts to the upper right and goes clockwise in steps of 22.5 degrees, on
                    // rings from 14 to 44 pixels away.
                    const double angle = -M_PI / 4 + step * M_PI / 8;
                    const QPointF end = dot + QPointF(std::cos(angle), std::sin(angle)) * distance;
                    const QRectF box = labelBox(QPointF(0, 0), name, f);
                    // The text leads away from the leader: pointing left, it ends at the leader's
                    // end, otherwise it begins there. In both cases it is centred on that height.
                    const QPointF baseline = end - QPointF(std::cos(angle) < 0 ? box.width() : 0,
                                                           box.top() + box.height() / 2);
                    const QRectF placed = labelBox(baseline, name, f).adjusted(-1, -1, 1, 1);
                    if (placer.isFree(placed)) {
                        placer.block(placed, name);
                        found = baseline;
                        painter.setPen(QPen(colour, 0.8));
                        painter.drawLine(dot, end);
                        drawLabel(painter, baseline, name, f, colour, 2.4);
                    }
                }
                if (found)
                    break;
            }
        }
    }
}

void drawSeaNames(QPainter& painter, LabelPlacer& placer, const Region& region, const View& view,
                  bool english, double pixels, double fade = 0) {
    const QFont f = font(pixels, false, true);
    // Water and land stay in region coordinates, and the corners of a label are taken back there
    // for the test, which saves transforming both paths.
    const QPainterPath water = waterPath(region);
    const QPainterPath land = regionPath(region);
    for (const SeaName& sea : region.seaNames) {
        const QString name = english ? sea.english : sea.name;
        const QPointF at = view.regionToPixel.map(sea.at);
        const QRectF box = labelBox(QPointF(0, 0), name, f);
        // At its place, or moved a line or more where that is taken, as long as it stays
        // on the water.
        const QTransform toRegion = view.regionToPixel.inverted();
        auto onWater = [&](const QRectF& r) {
            for (const QPointF corner :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                if (!water.contains(toRegion.map(corner)) || land.contains(toRegion.map(corner)))
                    return false;
            return true;
        };
        // Shifts in lines of text: first the given place, then one up, one down, two up and so on.
        // Negative is up.
        for (const double dy : {0, -1, 1, -2, 2, -3, 3, -4, 4}) {
            const QPointF baseline = at - QPointF(box.width() / 2, -dy * box.height());
            const QRectF placed = labelBox(baseline, name, f);
            // The place given in the data is trusted to be water and needs only to be free; a
            // shifted one is tested as well, at its four corners. A name with no place left is
            // omitted.
            if (!placer.isFree(placed) || (dy != 0 && !onWater(placed)))
                continue;
            placer.block(placed, name);
            // The halo is a touch lighter than the sea itself, so it separates the letters from
            // lines without showing as a white band.
            drawLabel(painter, baseline, name, f, faded(SeaTextColour, fade), 2.0,
                      faded(SeaColour, fade).lighter(104));
            break;
        }
    }
}

void drawRiverNames(QPainter& painter, LabelPlacer& placer, const Region& region, const View& view,
                    bool english, double pixels) {
    const QFont f = font(pixels, false, true);
    QSet<QString> named;
    for (const River& river : region.rivers) {
        if (named.contains(river.name))
            continue;
        // A name is entered before it is placed, so of several rivers with one name the first
        // alone is tried, whether or not it finds room.
        named.insert(river.name);
        // The middle of the course is tried first, then places further and further towards either
        // end.
        drawRiverName(painter, placer, river, view, english ? river.english : river.name, f,
                      RiverColour.darker(130), {0.5, 0.62, 0.38, 0.75, 0.25, 0.85, 0.15});
    }
}

// A box of lines of text whose corner `corner` lies at `at`.
QRectF titleBox(QPainter& painter, LabelPlacer& placer, QPointF at,
                const QList<std::pair<QString, QFont>>& lines,
                Qt::Corner corner = Qt::TopLeftCorner) {
    double width = 0, height = 0;
    for (const auto& [text, f] : lines) {
        width = std::max(width, QFontMetricsF(f).horizontalAdvance(text));
        height += QFontMetricsF(f).height();
    }
    // Six pixels of air at the left and right, four above and below; the text positions further
    // down use the same numbers.
    const QSizeF size(width + 12, height + 8);
    // The point given is the wanted corner, so for a right or bottom corner the box is moved back
    // by its own size.
    if (corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner)
        at.rx() -= size.width();
    if (corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner)
        at.ry() -= size.height();
    const QRectF box(at, size);
    painter.setPen(QPen(BorderColour, 1));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    // Taken without asking whether it is free, so it should come before the lettering that has to
    // avoid it. The first line names the box, which means there has to be at least one line.
    placer.block(box.adjusted(-2, -2, 2, 2), lines.first().first);
    double y = at.y() + 4;
    for (const auto& [text, f] : lines) {
        // A line's height is its ascent plus its descent, so stepping by both fills exactly the
        // height summed above.
        y += QFontMetricsF(f).ascent();
        painter.setPen(TextColour);
        painter.setFont(f);
        painter.drawText(QPointF(at.x() + 6, y), text);
        y += QFontMetricsF(f).descent();
    }
    return box;
}

} // namespace

// Picks the drawing by its name and letters it through one placer, whose record goes out only if
// the caller passes a place for it. Within each branch the ground and lines come first and the
// lettering last, ordered by importance, since earlier labels keep their place. An unknown name
// throws.
QImage Atlas::draw(const Output& output, Lettering* lettering) const {
    const QSize size(output.width, output.height);
    const QString& kind = output.drawing;
    QImage picture;
    LabelPlacer placer(visibleArea(kind, size));
    // Where a map of the whole region draws it.
    std::optional<QTransform> wholeMap;
    // The inner function holds a reference to the partition, not a copy, which works because
    // callers pass the Atlas's own members.
    auto fillByArea = [this](const Partition& partition, double fade) {
        return [this, &partition, fade](int ground) {
            return fillOf(colours_, partition, ground, fade);
        };
    };
    auto plainBorder = [](const QColor& c) { return [c](int, int) { return c; }; };
    // A whole map's ground, coasts, rivers and outline, beneath its lettering.
    auto paintWholeMap = [&](const View& view, const Partition& partition, double fade,
                             double riverScale, double outlineWidth) {
        // Sampling and averaging get the same scale, on which paintGround relies for its indices.
        const GroundRaster ground = groundOf(region_, view, view.supersample);
        QImage base = paintGround(ground, size, view.supersample, fillByArea(partition, fade),
                                  plainBorder(BorderColour), 0.9);
        QPainter painter(&base);
        painter.setRenderHint(QPainter::Antialiasing);
        drawCoasts(painter, region_, view, 0.8, CoastColour);
        drawRivers(painter, region_, view, riverScale, RiverColour);
        // Drawn last, so that it covers borders and river ends at the edge of the region.
        drawOutline(painter, region_, view, outlineWidth, OutlineColour);
        return base;
    };

    const QTransform quizToPixel = QTransform::fromScale(1 / 15.0, 1 / 15.0);

    if (kind == QLatin1String("districts")) {
        // The whole map of the map window: its own rectangles, numbered as the quiz.
        const View view{size, QTransform::fromScale(1 / 15.0, 1 / 15.0), &map_, 3};
        // Setting this marks the picture as one that has to show the whole region, which is tested
        // at the end.
        wholeMap = view.regionToPixel;
        picture = paintWholeMap(view, map_, 0.0, 0.75, 1.8);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        titleBox(painter, placer, QPointF(448, 476),
                 {{QStringLiteral("Республика Тирна (Кевания)"), font(11, true)},
                  {QStringLiteral("улусы (районы) и их номера"), font(10)},
                  {QStringLiteral("I — г. Кеванск и прилегающая территория"), font(9)},
                  {QStringLiteral("II — г. Нерюнгри и прилегающая территория"), font(9)}});
        // From here the order decides who yields: dots and fill corners are taken first, then
        // numbers, towns, seas and rivers. Moving a call changes which names are shifted or
        // dropped.
        blockTownDots(placer, region_, view, 1.0);
        keepFillVisible(placer, map_, view);
        drawNumbers(painter, placer, region_, map_, view, 13);
        drawTowns(
            painter, placer, region_, view,
            [](const Town& t) { return t.kind != QLatin1String("settlement"); }, false, 9.5,
            [](const Town& t) {
                return t.kind == QLatin1String("capital") ? QColor(0xc0, 0x10, 0x10) : TextColour;
            },
            1.0);
        drawSeaNames(painter, placer, region_, view, false, 12);
        drawRiverNames(painter, placer, region_, view, false, 10);
    } else if (kind == QLatin1String("quiz")) {
        // The quiz map: the quiz's own rectangles.
        const double scale = size.width() / 7500.0 * 15.0; // quiz pixels to picture pixels
        // Region to quiz sheet, to pixels, to the picture's own size. A picture 500 pixels wide
        // has scale 1; one of 1000 has scale 2, and the river widths grow along with it.
        const View view{
            size, quiz_.toRegion().inverted() * quizToPixel * QTransform::fromScale(scale, scale),
            &quiz_, 3};
        wholeMap = view.regionToPixel;
        picture = paintWholeMap(view, quiz_, 0.25, 0.6 * scale, 1.6);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        titleBox(painter, placer, QPointF(4, 4),
                 {{QStringLiteral("THE REPUBLIC OF TIRNA (KEVANIA)"), font(11, true)},
                  {QStringLiteral("Administrative map"), font(10)}});
        // No towns are drawn on this map, so there are no dots to reserve.
        keepFillVisible(placer, quiz_, view);
        drawNumbers(painter, placer, region_, quiz_, view, 11);
        drawSeaNames(painter, placer, region_, view, true, 11);
    } else if (kind == QLatin1String("english")) {
        // The English page's map: the district map's partition and numbers, in English.
        const QRectF shown =
            visibleArea(kind, size)
                .adjusted(RegionMargin, RegionMargin, -RegionMargin, -RegionMargin);
        const QRectF bounds = regionBounds(region_);
        const double scale =
            std::min(shown.width() / bounds.width(), shown.height() / bounds.height());
        QTransform toPixel;
        // Each call works before the ones already made, so points meet these steps in reverse: the
        // region's centre goes to the origin, is scaled, and then moves to the centre of the shown
        // part.
        toPixel.translate(shown.center().x(), shown.center().y());
        toPixel.scale(scale, scale);
        toPixel.translate(-bounds.center().x(), -bounds.center().y());
        const View view{size, toPixel, &map_, 3};
        wholeMap = view.regionToPixel;
        // River width follows the map's scale: at 1/15 pixel per twip the factor is 0.75, the same
        // as on the districts map.
        picture = paintWholeMap(view, map_, 0.0, 0.75 * scale * 15, 1.8);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The key over the Sea of Okhotsk, clear of the land.
        titleBox(painter, placer, visibleArea(kind, size).bottomRight() - QPointF(6, 6),
                 {{QStringLiteral("Districts of the republic"), font(12, true)},
                  {QStringLiteral("1–33  districts (see the list)"), font(11)},
                  {QStringLiteral("I, II  territories under city councils"), font(11)}},
                 Qt::BottomRightCorner);
        const auto shownTown = [](const Town& t) {
            return t.kind == QLatin1String("capital") || t.kind == QLatin1String("city");
        };
        // The key has already taken its corner, so dots, numbers and names are fitted around it.
        blockTownDots(placer, region_, view, 1.0);
        drawNumbers(painter, placer, region_, map_, view, 14);
        drawTowns(
            painter, placer, region_, view, shownTown, true, 11,
            [](const Town& t) {
                return t.kind == QLatin1String("capital") ? QColor(0xc0, 0x10, 0x10) : TextColour;
            },
            1.0);
        drawSeaNames(painter, placer, region_, view, true, 13);
        drawRiverNames(painter, placer, region_, view, true, 11);
    } else if (kind == QLatin1String("small")) {
        // The small coloured map of the administrative-division page.
        const QRectF bounds = region_.outline.boundingRect();
        // Two pixels of air on each side of the mainland outline. The islands do not count for the
        // scale, and the picture is not registered for the whole-region test.
        const double scale =
            std::min((size.width() - 4) / bounds.width(), (size.height() - 4) / bounds.height());
        QTransform toPixel;
        toPixel.translate(size.width() / 2.0, size.height() / 2.0);
        toPixel.scale(scale, scale);
        toPixel.translate(-bounds.center().x(), -bounds.center().y());
        const View view{size, toPixel, &map_, 4};
        const GroundRaster ground = groundOf(region_, view, view.supersample);
        picture = paintGround(ground, size, view.supersample, fillByArea(map_, 0.0),
                              plainBorder(BorderColour), 0.6);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        drawRivers(painter, region_, view, 0.25, RiverColour);
        drawOutline(painter, region_, view, 1.0, OutlineColour);
        // Takes the first town in the list for the capital, so the list must not be empty and its
        // order matters.
        const QPointF capital = toPixel.map(region_.towns.first().at);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xc0, 0x10, 0x10));
        painter.drawRect(QRectF(capital - QPointF(1.5, 1.5), QSizeF(3, 3)));
    } else if (kind == QLatin1String("start")) {
        // The start pages' map in four colours: outline blue, rivers green, towns red.
        const QColor blue(0, 0, 255), green(0, 0x80, 0), red(255, 0, 0);
        QRectF bounds = region_.outline.boundingRect();
        for (const QPolygonF& island : region_.islands)
            bounds = bounds.united(island.boundingRect());
        const double scale =
            std::min((size.width() - 8) / bounds.width(), (size.height() - 8) / bounds.height());
        QTransform toPixel;
        toPixel.translate(size.width() / 2.0, size.height() / 2.0);
        toPixel.scale(scale, scale);
        toPixel.translate(-bounds.center().x(), -bounds.center().y());
        // Serves for the transform alone; no ground is sampled, and the picture starts out white.
        const View view{size, toPixel, &map_, 1};
        picture = QImage(size, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // Smoothing would mix in shades between the four colours, so it is turned off for lines
        // here and for text below, in the font as well as in the painter.
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawRivers(painter, region_, view, 0.55, green);
        drawOutline(painter, region_, view, 1.0, blue);
        QFont f = font(11);
        f.setStyleStrategy(QFont::NoAntialias);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QStringList shown = {"Кеванск", "Тикси",         "Черский",   "Мирный",
                                   "Ленск",   "Алдан",         "Нерюнгри",  "Вилюйск",
                                   "Жиганск", "Среднеколымск", "Верхоянск", "Саскылах"};
        // All marks are recorded in a loop of their own before any name is placed. In a single
        // loop an early name could cover the mark of a town further down the list.
        for (const QString& name : shown)
            for (const Town& town : region_.towns)
                if (town.name == name)
                    placer.block(QRectF(toPixel.map(town.at) - QPointF(2, 2), QSizeF(4, 4)),
                                 town.name, true);
        for (const QString& name : shown)
            for (const Town& town : region_.towns) {
                if (town.name != name)
                    continue;
                const QPointF dot = toPixel.map(town.at);
                painter.fillRect(QRectF(dot - QPointF(2, 2), QSizeF(4, 4)), red);
                // With a gap of 3 the grown box of a name on the right begins 2 pixels from the
                // dot, at the mark's edge, and touching is not overlapping. A name without room is
                // omitted, but its mark stays.
                if (const auto baseline = placer.besideDot(dot, 3, name, f)) {
                    painter.setPen(red);
                    painter.setFont(f);
                    painter.drawText(*baseline, name);
                }
            }
    } else if (kind == QLatin1String("district")) {
        picture = drawDistrict(output, placer);
    } else {
        throw SourceError(
            QStringLiteral("%1: no drawing called \"%2\"").arg(output.file, kind).toStdString());
    }
    // The record is taken after all drawing is done, and the distance test adds its problem to
    // those the placer found.
    if (lettering) {
        *lettering = placer.lettering();
        // The whole region inside the shown part, with a margin.
        const double margin = 3;
        QRectF drawn;
        if (wholeMap) {
            drawn = wholeMap->map(region_.outline).boundingRect();
            for (const QPolygonF& island : region_.islands)
                drawn = drawn.united(wholeMap->map(island).boundingRect());
        }
        // Pictures that do not set out to show the whole region left wholeMap empty and skip this
        // test.
        if (wholeMap &&
            !visibleArea(kind, size).adjusted(margin, margin, -margin, -margin).contains(drawn))
            lettering->problems.append(
                QStringLiteral("the region comes nearer than %1 pixels to the shown part's edge")
                    .arg(margin));
    }
    return picture;
}

// Shows the district whose table row names this output file, enlarged, with its surroundings
// paler. The caller's placer is filled as a side effect, so the caller can report on this picture
// like on the others.
QImage Atlas::drawDistrict(const Output& output, LabelPlacer& placer) const {
    const QSize size(output.width, output.height);
    const DistrictRow* district = nullptr;
    for (const DistrictRow& row : region_.mapRows)
        if (row.picture == output.file)
            district = &row;
    if (!district)
        throw SourceError(QStringLiteral("%1: no row of the map's table shows it")
                              .arg(output.file)
                              .toStdString());
    const int row = district->site.row;
    const Area& area = region_.areas[district->site.area];

    // The district enlarged to fill the picture below its title, its neighbours around.
    const int titleBand = 50;
    // The extent comes from the samples taken in the constructor without the islands, so a far
    // island does not shrink the district.
    const QRectF extent = extents_[row - 1];
    // The border of neighbouring land is 14 percent of the longer side, but at least 150 twips: an
    // extent of 2000 gives 280, one of 800 would give 112 and gets 150.
    const double margin = std::max(150.0, 0.14 * std::max(extent.width(), extent.height()));
    const QRectF shown = extent.adjusted(-margin, -margin, margin, margin);
    const QRectF room(QPointF(0, titleBand), QPointF(size.width(), size.height() - 6));
    // The tighter direction decides, and 0.9 pixels per twip is the limit, so a very small
    // district does not fill the picture but shows more around it.
    const double scale =
        std::min({room.width() / shown.width(), room.height() / shown.height(), 0.9});
    QTransform toPixel;
    toPixel.translate(room.center().x(), room.center().y());
    toPixel.scale(scale, scale);
    toPixel.translate(-shown.center().x(), -shown.center().y());
    const View view{size, toPixel, &map_, 2};

    const GroundRaster ground = groundOf(region_, view, view.supersample);
    const QColor ownBorder(0x8a, 0x10, 0x20);
    // The district keeps its full colour while sea and neighbours are paled. Its border is 2.6
    // pixels wide against 1.0 elsewhere, and the last argument makes that border run along the
    // coast and foreign land too.
    QImage picture = paintGround(
        ground, size, view.supersample,
        [&](int g) {
            if (g == row)
                return colours_[district->site.area];
            return faded(fillOf(colours_, map_, g, 0), g == Sea ? 0.3 : 0.6);
        },
        [&](int a, int b) { return a == row || b == row ? ownBorder : faded(BorderColour, 0.45); },
        1.0, [row](int a, int b) { return a == row || b == row ? 2.6 : 1.0; }, row);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCoasts(painter, region_, view, 1.0, faded(CoastColour, 0.3));
    // Rivers widen with the enlargement but within limits: a scale of 0.2 gives 1.35, while very
    // small and very large scales stop at 0.9 and 2.2.
    const double riverScale = std::clamp(scale * 15 * 0.45, 0.9, 2.2);
    drawRivers(painter, region_, view, riverScale, RiverColour);
    drawOutline(painter, region_, view, 2.0, faded(OutlineColour, 0.4));

    // Title: the number the quiz gives the area, its name and its centre.
    QString centre;
    // With several centres in one area the last in the list counts; with none the title keeps to
    // one line, unless the area is the capital's.
    for (const Town& town : region_.towns)
        if (town.centre && town.area == area.key)
            centre = town.name;
    QList<std::pair<QString, QFont>> lines = {{district->caption, font(17, true)}};
    if (area.key == QLatin1String("I"))
        lines.append({QStringLiteral("столица республики"), font(12)});
    else if (!centre.isEmpty())
        lines.append({QStringLiteral("центр — ") + centre, font(12)});
    const QRectF title = titleBox(painter, placer, QPointF(8, 6), lines);
    const QFont badgeFont = font(16, true);
    // A circle as high as the title box, 6 pixels to its right, which is why the title is drawn
    // first and returns its box.
    const QRectF badge(title.topRight() + QPointF(6, 0), QSizeF(title.height(), title.height()));
    painter.setPen(QPen(ownBorder, 1.5));
    painter.setBrush(colours_[district->site.area]);
    painter.drawEllipse(badge);
    placer.block(badge, area.label);
    painter.setFont(badgeFont);
    painter.setPen(TextColour);
    painter.drawText(badge, Qt::AlignCenter, area.label);

    // Scale bar in the lower left corner.
    for (double km : {1000.0, 500.0, 200.0, 100.0, 50.0, 20.0, 10.0, 5.0}) {
        // Kilometres to twips to pixels: at 0.2 kilometres per twip and 0.05 pixels per twip, 200
        // kilometres are 1000 twips or 50 pixels. The lengths run from long to short, so the first
        // within 130 pixels is the longest that fits.
        const double pixels = km / kmPerTwip_ * scale;
        if (pixels > 130)
            continue;
        const QPointF start(12, size.height() - 14);
        painter.setPen(QPen(TextColour, 2));
        painter.drawLine(start, start + QPointF(pixels, 0));
        painter.drawLine(start + QPointF(0, -4), start + QPointF(0, 3));
        painter.drawLine(start + QPointF(pixels, -4), start + QPointF(pixels, 3));
        const QString text = QStringLiteral("%1 км").arg(km, 0, 'f', 0);
        const QFont f = font(11);
        drawLabel(painter, start + QPointF(pixels + 6, 4), text, f, TextColour, 2.0);
        // Covers the bar and 60 pixels for its label, recorded before the towns are placed so that
        // their names keep off it.
        placer.block(QRectF(start + QPointF(-4, -16), QSizeF(pixels + 60, 24)), text);
        break;
    }

    // All towns are named here, with those of other areas in grey. They come before rivers, seas
    // and neighbours, so their names get the first choice of place.
    drawTowns(
        painter, placer, region_, view, [](const Town&) { return true; }, false, 13,
        [&](const Town& t) { return t.area == area.key ? TextColour : faded(TextColour, 0.5); },
        1.5);
    drawRiverNames(painter, placer, region_, view, false, 13);
    drawSeaNames(painter, placer, region_, view, false, 14, 0.3);
    // The neighbours' names, faded, where their rectangles lie in the picture.
    const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(40, titleBand + 10, -40, -20);
    const QFont neighbourFont = font(12, false, true);
    // The last lettering of all, so neighbours' names use what room is left. A name whose centre
    // is too near the edge is passed over.
    for (const DistrictRow& other : region_.mapRows) {
        if (other.site.row == row)
            continue;
        const QPointF at = toPixel.map(siteCentre(other.site));
        if (!inner.contains(at))
            continue;
        const Area& a = region_.areas[other.site.area];
        // Short keys are numbers rather than names, so the first two words of the caption serve
        // instead.
        const QString name =
            a.key.size() <= 2 ? other.caption.section(' ', 0, 1) : a.key + QStringLiteral(" улус");
        const QRectF box = labelBox(QPointF(0, 0), name, neighbourFont);
        const QPointF baseline = at - QPointF(box.width() / 2, 0);
        const QRectF placed = labelBox(baseline, name, neighbourFont);
        // One place is tried and no other; a neighbour whose centre is taken stays unnamed.
        if (!placer.isFree(placed))
            continue;
        placer.block(placed, name);
        drawLabel(painter, baseline, name, neighbourFont, faded(TextColour, 0.45), 2.0);
    }
    return picture;
}

} // namespace mapgen
