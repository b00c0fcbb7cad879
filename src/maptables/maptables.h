#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace rtk {

// A rectangle of a map in twips of its picture box. A position lies inside it only when it
// lies strictly between both pairs of bounds: a position on an edge is outside.
struct MapRectangle {
    int left = 0, right = 0, top = 0, bottom = 0;

    bool contains(float x, float y) const {
        return x > float(left) && x < float(right) && y > float(top) && y < float(bottom);
    }
};

// A row of the district map's table: a rectangle on the whole map and what a release
// inside it shows.
struct MapDistrict {
    MapRectangle bounds;
    QString pictureFile;
    QString caption;
    QString facts;
};

// A row of the quiz's table: a district's number on the quiz map, its name as the quiz
// asks for it, and its rectangle, if it has one.
struct QuizDistrict {
    int number = 0;
    QString name;
    std::optional<MapRectangle> bounds;
};

// A malformed row: the message names the table, the row and what is wrong.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The tables as the window definitions hold them ("MapDistricts" of the map window,
// "QuizDistricts" of the quiz). Throws TableError on a malformed row.
QList<MapDistrict> readMapDistricts(const QJsonArray& rows);
QList<QuizDistrict> readQuizDistricts(const QJsonArray& rows);

} // namespace rtk
