/*
 * Reads the map tool's JSON inputs and checks them while joining them. The quiz table and the
 * drawing's city areas build the list of areas; the map rows, the names left out of the fit and
 * the towns are then looked up in that list, so it must be complete before they are read. The
 * manifest is read separately and reduced to the pictures this tool draws. A failed check throws a
 * SourceError, which ends the run.
 */
#include "sources.h"

#include "maptables/maptables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace mapgen {

namespace {

// Being noreturn, it lets a check stand alone: the code after a failed test needs no value to
// return.
[[noreturn]] void fail(const QString& message) {
    throw SourceError(message.toStdString());
}

QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // This stops text that does not parse and also valid JSON whose top level is an array.
    if (!document.isObject())
        fail(QStringLiteral("%1: not a JSON object (%2)").arg(path, error.errorString()));
    return document.object();
}

QPointF point(const QJsonValue& value, const QString& where) {
    // toArray gives an empty array for a missing value or another type, so the size test below
    // rejects those too.
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        fail(where + ": a point [x, y] is expected");
    return {pair[0].toDouble(), pair[1].toDouble()};
}

// An absent list counts as no points and fails the minimum, which is 3 for a surface and 2 for a
// river's line.
QPolygonF polygon(const QJsonValue& value, const QString& where, int least) {
    QPolygonF points;
    for (const QJsonValue& p : value.toArray())
        points.append(point(p, where));
    if (points.size() < least)
        fail(QStringLiteral("%1: at least %2 points are expected").arg(where).arg(least));
    return points;
}

QString text(const QJsonObject& object, const char* key, const QString& where) {
    if (!object[key].isString())
        fail(QStringLiteral("%1: the text \"%2\" is missing").arg(where, key));
    return object[key].toString();
}

// Built from corner to corner, so left 10 and right 40 give a width of 30, without the extra one
// that QRect counts.
QRectF bounds(const rtk::MapRectangle& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// A rectangle of the region's own drawing, in the tables' form.
QRectF bounds(const QJsonObject& row, const QString& where) {
    for (const char* key : {"left", "right", "top", "bottom"})
        if (!row[key].isDouble())
            fail(QStringLiteral("%1: the bound \"%2\" is missing").arg(where, key));
    const QRectF rect(QPointF(row["left"].toDouble(), row["top"].toDouble()),
                      QPointF(row["right"].toDouble(), row["bottom"].toDouble()));
    // Swapped bounds are caught along with empty ones: left 40 and right 10 give a width of -30.
    if (rect.width() <= 0 || rect.height() <= 0)
        fail(where + ": an empty rectangle");
    return rect;
}

// A missing "tables" object or table name yields an empty array and is reported as 0 rows. The
// count must be exact because row positions become row numbers and area indices.
QJsonArray table(const QString& definition, const QString& name, int rows) {
    const QJsonArray table = readObject(definition)["tables"].toObject()[name].toArray();
    if (table.size() != rows)
        fail(QStringLiteral("%1: the table %2 has %3 rows, not %4")
                 .arg(definition, name)
                 .arg(table.size())
                 .arg(rows));
    return table;
}

// "Площадь 69,4 тыс. кв. км" -> 69.4
double areaInFacts(const QString& facts) {
    static const QRegularExpression area(QStringLiteral("(?:Площадь|Территория) (\\d+(?:,\\d+)?)"));
    const QRegularExpressionMatch match = area.match(facts);
    return match.hasMatch() ? match.captured(1).replace(',', '.').toDouble() : 0;
}

} // namespace

// The match is exact. Callers here treat -1 as an error before they store the key.
int Region::areaIndex(const QString& key) const {
    for (int i = 0; i < areas.size(); ++i)
        if (areas[i].key == key)
            return i;
    return -1;
}

Region loadRegion(const QString& regionFile, const QString& mapDefinition,
                  const QString& quizDefinition) {
    Region region;
    const QJsonObject drawing = readObject(regionFile);
    region.outline = polygon(drawing["outline"], regionFile + " outline", 3);
    for (const QJsonValue& island : drawing["islands"].toArray())
        region.islands.append(polygon(island["points"], regionFile + " island", 3));
    for (const QJsonValue& sea : drawing["seas"].toArray())
        region.seas.append(polygon(sea["points"], regionFile + " sea", 3));
    for (const QJsonValue& value : drawing["seaNames"].toArray()) {
        const QJsonObject sea = value.toObject();
        region.seaNames.append({text(sea, "name", regionFile), text(sea, "english", regionFile),
                                point(sea["at"], regionFile + " sea name")});
    }
    for (const QJsonValue& value : drawing["rivers"].toArray()) {
        const QJsonObject river = value.toObject();
        const QString name = text(river, "name", regionFile + " river");
        // The English name and the width are optional; a river without a width gets 1.
        region.rivers.append({name, river["english"].toString(), river["width"].toDouble(1),
                              polygon(river["points"], regionFile + " " + name, 2)});
    }

    // The quiz numbers the districts 1 to 33; the city areas follow as I and II. The
    // tables are read as the program reads them.
    QList<rtk::QuizDistrict> quiz;
    QList<rtk::MapDistrict> map;
    try {
        quiz = rtk::readQuizDistricts(table(quizDefinition, QStringLiteral("QuizDistricts"), 33));
        map = rtk::readMapDistricts(table(mapDefinition, QStringLiteral("MapDistricts"), 35));
    } catch (const rtk::TableError& e) {
        // main catches SourceError only, so the table reader's own exception is converted here to
        // be reported like other bad input.
        fail(QString::fromUtf8(e.what()));
    }
    for (int i = 0; i < quiz.size(); ++i) {
        const rtk::QuizDistrict& row = quiz[i];
        const QString where =
            QStringLiteral("%1 QuizDistricts row %2").arg(quizDefinition).arg(i + 1);
        // Position i becomes the area index and i + 1 the row number, so a row out of order would
        // give a district the wrong number.
        if (row.number != i + 1)
            fail(where + ": rows are numbered 1 to 33 in order");
        if (!row.bounds)
            fail(where + ": every district of the quiz map needs its rectangle");
        // The area stays 0 until the map table's facts supply it. The caption built here is what a
        // map row must carry to find this district.
        region.areas.append(
            {row.name, QString::number(i + 1), row.name + QStringLiteral(" улус"), {}, 0});
        region.quizSites.append({i + 1, i, bounds(*row.bounds), true});
    }
    for (const QJsonValue& value : drawing["cityAreas"].toArray()) {
        const QJsonObject city = value.toObject();
        const QString numeral = text(city, "numeral", regionFile + " city area");
        region.areas.append({numeral, numeral, text(city, "caption", regionFile),
                             text(city, "english", regionFile), city["area"].toDouble(1)});
        // The area is appended first, so its index is the size less one: the first city gets row
        // 34 and area index 33. The final false marks a rectangle from the drawing; rows from the
        // tables have true.
        region.quizSites.append({int(region.quizSites.size()) + 1, int(region.areas.size()) - 1,
                                 bounds(city["quizSite"].toObject(), regionFile + " " + numeral),
                                 false});
    }
    // The quiz table has already been held to 33 rows, so a wrong total can only come from the
    // city areas.
    if (region.areas.size() != 35)
        fail(regionFile + ": two city areas, I and II, are expected");

    for (int i = 0; i < map.size(); ++i) {
        const rtk::MapDistrict& row = map[i];
        const QString where =
            QStringLiteral("%1 MapDistricts row %2").arg(mapDefinition).arg(i + 1);
        // The area index starts at -1 and keeps that value when no caption matches in full; the
        // check after the loop stops it before it is used as an index.
        DistrictRow district{
            {i + 1, -1, bounds(row.bounds), true}, row.pictureFile, row.caption, row.facts};
        for (int a = 0; a < region.areas.size(); ++a)
            if (region.areas[a].caption == district.caption)
                district.site.area = a;
        if (district.site.area < 0)
            fail(QStringLiteral("%1: the caption \"%2\" names no district of the quiz")
                     .arg(where, district.caption));
        // Facts without a figure leave the present value alone, so a city area keeps the one from
        // the drawing.
        if (const double km2 = areaInFacts(district.facts); km2 > 0)
            region.areas[district.site.area].thousandKm2 = km2;
        region.mapRows.append(district);
    }
    // This has to wait for the last map row. A quiz district that no row gave a figure still has 0
    // and fails, while a city area without "area" passes with its default of 1. Partition divides
    // by a power of this value, so 0 must not get through.
    for (const Area& area : region.areas)
        if (area.thousandKm2 <= 0)
            fail(QStringLiteral("%1: no area for %2").arg(mapDefinition, area.caption));

    for (const QJsonValue& value : drawing["fitLeavesOut"].toArray()) {
        if (region.areaIndex(value.toString()) < 0)
            fail(QStringLiteral("%1: fitLeavesOut names \"%2\", which no table names")
                     .arg(regionFile, value.toString()));
        region.fitLeavesOut.append(value.toString());
    }
    for (const QJsonValue& value : drawing["towns"].toArray()) {
        const QJsonObject town = value.toObject();
        const QString name = text(town, "name", regionFile + " town");
        const QString key = text(town, "district", regionFile + " " + name);
        if (region.areaIndex(key) < 0)
            fail(QStringLiteral("%1: %2 lies in \"%3\", which no table names")
                     .arg(regionFile, name, key));
        // The town keeps its district's key, already known to name an area. An absent "centre"
        // reads as false.
        region.towns.append({name, town["english"].toString(), text(town, "kind", regionFile), key,
                             town["centre"].toBool(), point(town["at"], regionFile + " " + name)});
    }
    return region;
}

QList<Output> loadOutputs(const QString& manifestFile) {
    QList<Output> outputs;
    for (const QJsonValue& value : readObject(manifestFile)["pictures"].toArray()) {
        const QJsonObject picture = value.toObject();
        // Other entries are skipped before their fields are checked, so they may lack the "map"
        // text.
        if (picture["generated"].toString() != QLatin1String("mapgen"))
            continue;
        outputs.append({picture["file"].toString(), text(picture, "map", manifestFile),
                        picture["width"].toInt(), picture["height"].toInt()});
    }
    // A manifest without a "pictures" array also ends here, since it reads as an empty list.
    if (outputs.isEmpty())
        fail(manifestFile + ": lists no map picture");
    return outputs;
}

} // namespace mapgen
