#include "maptables/maptables.h"

#include <QJsonObject>
#include <QStringList>

namespace rtk {

namespace {

[[noreturn]] void badRow(const char* table, qsizetype row, const QString& problem) {
    throw TableError(QStringLiteral("%1 row %2: %3")
                         .arg(QLatin1String(table))
                         .arg(row + 1)
                         .arg(problem)
                         .toStdString());
}

QJsonObject rowObject(const QJsonValue& value, const char* table, qsizetype row,
                      const QStringList& keys) {
    if (!value.isObject())
        badRow(table, row, QStringLiteral("an object is expected"));
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!keys.contains(it.key()))
            badRow(table, row, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    return object;
}

int whole(const QJsonObject& object, const char* key, const char* table, qsizetype row) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        badRow(table, row, QStringLiteral("%1 must be a whole number").arg(key));
    return value.toInt();
}

QString text(const QJsonObject& object, const char* key, const char* table, qsizetype row) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        badRow(table, row, QStringLiteral("%1 must be a text").arg(key));
    return value.toString();
}

MapRectangle rectangle(const QJsonObject& object, const char* table, qsizetype row) {
    const MapRectangle r{whole(object, "left", table, row), whole(object, "right", table, row),
                         whole(object, "top", table, row), whole(object, "bottom", table, row)};
    if (r.left >= r.right || r.top >= r.bottom)
        badRow(table, row, QStringLiteral("the rectangle is empty"));
    return r;
}

} // namespace

QList<MapDistrict> readMapDistricts(const QJsonArray& rows) {
    const char* table = "MapDistricts";
    QList<MapDistrict> districts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rowObject(
            rows[i], table, i, {"left", "right", "top", "bottom", "picture", "caption", "facts"});
        districts.append({rectangle(row, table, i), text(row, "picture", table, i),
                          text(row, "caption", table, i), text(row, "facts", table, i)});
    }
    return districts;
}

QList<QuizDistrict> readQuizDistricts(const QJsonArray& rows) {
    const char* table = "QuizDistricts";
    QList<QuizDistrict> districts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row =
            rowObject(rows[i], table, i, {"number", "name", "left", "right", "top", "bottom"});
        QuizDistrict district{whole(row, "number", table, i), text(row, "name", table, i), {}};
        if (row.contains(QLatin1String("left")))
            district.bounds = rectangle(row, table, i);
        districts.append(district);
    }
    return districts;
}

} // namespace rtk
