#pragma once

// What every map is drawn from: the region's own drawing (content/maps/region.json) and
// the two district tables of the map and quiz windows, read where the program reads them.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace mapgen {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Town {
    QString name;
    QString english;
    QString kind; // capital, city, town, settlement
    QString area; // key of the area it lies in
    bool centre = false;
    QPointF at;
};

struct River {
    QString name;
    QString english;
    double width = 1;
    QPolygonF points;
};

struct SeaName {
    QString name;
    QString english;
    QPointF at;
};

// A district or one of the two city areas, under the key both tables agree on: the bare
// adjective of a district ("Булунский") or the numeral of a city area ("I").
struct Area {
    QString key;
    QString label;   // as numbered on the maps: "1" to "33", "I", "II"
    QString caption; // the map window's caption for it
    QString english;
    double thousandKm2 = 1;
};

// One row of a table with its rectangle, in the twips of its own map.
struct Site {
    int row = 0; // 1-based, in table order
    int area = -1;
    QRectF bounds; // left, top, right, bottom as the table gives them
    bool clickable = true;
};

struct DistrictRow {
    Site site;
    QString picture;
    QString caption;
    QString facts;
};

struct Region {
    QPolygonF outline;
    QList<QPolygonF> islands;
    QList<QPolygonF> seas;
    QList<SeaName> seaNames;
    QList<River> rivers;
    QList<Town> towns;
    QList<Area> areas;          // numbered 1 to 33, then I and II
    QList<DistrictRow> mapRows; // the map window's table, in the whole map's twips
    QList<Site> quizSites;      // the quiz table's rows, then the two city areas
    QStringList fitLeavesOut;   // areas whose quiz rectangles were placed on this drawing
    int areaIndex(const QString& key) const;
};

Region loadRegion(const QString& regionFile, const QString& mapDefinition,
                  const QString& quizDefinition);

// A picture the manifest says this tool draws.
struct Output {
    QString file;
    QString drawing; // districts, district, quiz, english, small, start
    int width = 0;
    int height = 0;
};

QList<Output> loadOutputs(const QString& manifestFile);

} // namespace mapgen
