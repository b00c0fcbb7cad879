// The maps in register with their tables, on the pictures the program delivers: the
// embedded maps as their windows show them and the whole map that "закрыть" loads from
// the working folder. Every rectangle lies on one district's colour there; the region
// keeps a margin inside the shown part of each whole map; and every map's lettering (as
// the map tool lays it out, beside each picture) stays inside the shown part and clear of
// other lettering and of the towns' marks.

#include "maptables/maptables.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"
#include "windowmodel/windowdefinition.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace rtk;

namespace {

// The colours of the maps' key: what is not a district.
const QColor Sea(0xb7, 0xd7, 0xee);
const QColor Abroad(0xec, 0xe7, 0xdb);
const QColor Outline(0x7a, 0x1f, 0x2b);

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

bool isWhite(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// A pixel of a plain fill: a light colour that its eight neighbours share, as no
// lettering, border or river pixel does.
bool isFlat(const QImage& picture, int x, int y) {
    if (x < 1 || y < 1 || x + 1 >= picture.width() || y + 1 >= picture.height())
        return false;
    const QRgb here = picture.pixel(x, y);
    if (qGray(here) < 120)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (distance(picture.pixel(x + dx, y + dy), here) > 10)
                return false;
    return true;
}

// The pixels whose whole 15 twips lie inside the rectangle.
QRect pixelsInside(const MapRectangle& r) {
    const int left = (r.left + TwipsPerPixel - 1) / TwipsPerPixel;
    const int top = (r.top + TwipsPerPixel - 1) / TwipsPerPixel;
    return QRect(QPoint(left, top),
                 QPoint(r.right / TwipsPerPixel - 1, r.bottom / TwipsPerPixel - 1));
}

// A pixel that any part of the rectangle reaches.
bool touches(const MapRectangle& r, int px, int py) {
    return TwipsPerPixel * px < r.right && TwipsPerPixel * (px + 1) > r.left &&
           TwipsPerPixel * py < r.bottom && TwipsPerPixel * (py + 1) > r.top;
}

// Where a window's picture box shows its picture: the box's inside within the window's
// client area, in pixels of the picture, and no further than the picture.
QRect shownPart(const QString& window, QSize picture) {
    const auto definition = loadWindowDefinition(window, nullptr);
    if (!definition)
        return {};
    const ControlDefinition* box = definition->control(QStringLiteral("Picture1"));
    if (!box)
        return {};
    const QRect inside = twipsToPixels(box->left, box->top, box->width, box->height)
                             .adjusted(PictureBox::BorderPixels, PictureBox::BorderPixels,
                                       -PictureBox::BorderPixels, -PictureBox::BorderPixels);
    const QRect client(QPoint(0, 0), twipsSizeToPixels(definition->width, definition->height));
    return inside.intersected(client)
        .translated(-inside.topLeft())
        .intersected(QRect(QPoint(0, 0), picture));
}

QList<MapRectangle> rectanglesOf(const QString& window) {
    const auto definition = loadWindowDefinition(window, nullptr);
    QList<MapRectangle> rectangles;
    if (!definition)
        return rectangles;
    if (window == QLatin1String("Form58")) {
        for (const QuizDistrict& row : readQuizDistricts(definition->tables.value("QuizDistricts")))
            if (row.bounds)
                rectangles.append(*row.bounds);
    } else {
        for (const MapDistrict& row : readMapDistricts(definition->tables.value("MapDistricts")))
            rectangles.append(row.bounds);
    }
    return rectangles;
}

// The picture a window's Picture1 shows, once the window is open.
QImage shownPicture(const QString& window) {
    test::windows().show(window);
    PictureBox* box = test::controlOf<PictureBox>(window, QStringLiteral("Picture1"));
    return box ? box->picture().convertToFormat(QImage::Format_RGB32) : QImage();
}

// What is wrong with a rectangle on the picture: empty when it lies on one district.
QString offItsDistrict(const QImage& picture, const QList<MapRectangle>& all, int row) {
    const MapRectangle& r = all[row];
    QList<QRgb> flat;
    const QRect inside = pixelsInside(r);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const bool shared = std::any_of(all.begin(), all.end(), [&](const MapRectangle& o) {
                return &o != &r && touches(o, x, y);
            });
            if (!shared && isFlat(picture, x, y))
                flat.append(picture.pixel(x, y));
        }
    if (flat.isEmpty())
        return QStringLiteral("no fill shows inside it");
    // The fill most pixels share.
    QRgb district = flat.first();
    qsizetype most = 0;
    for (const QRgb candidate : flat) {
        const qsizetype count = std::count_if(flat.begin(), flat.end(),
                                              [&](QRgb c) { return distance(c, candidate) <= 6; });
        if (count > most) {
            most = count;
            district = candidate;
        }
        if (most * 2 > flat.size())
            break;
    }
    if (distance(district, Sea.rgb()) <= 12)
        return QStringLiteral("it lies on the sea");
    if (distance(district, Abroad.rgb()) <= 12)
        return QStringLiteral("it lies outside the region");
    if (isWhite(district))
        return QStringLiteral("it lies under a white box");
    // Another fill: a patch of its own, not a pixel or two where the picture shades off.
    for (const QRgb c : flat) {
        if (distance(c, district) <= 16)
            continue;
        if (std::count_if(flat.begin(), flat.end(), [&](QRgb o) { return distance(o, c) <= 6; }) >=
            6)
            return QStringLiteral("it lies on two colours: %1 and %2")
                .arg(QColor(district).name(), QColor(c).name());
    }
    return {};
}

} // namespace

class MapRegisterTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    void mapTableLoads() {
        const auto definition = loadWindowDefinition("Form55", nullptr);
        QVERIFY(definition);
        const QList<MapDistrict> rows = readMapDistricts(definition->tables.value("MapDistricts"));
        QCOMPARE(rows.size(), 35);
        QSet<QString> pictures;
        for (const MapDistrict& row : rows) {
            QVERIFY(row.pictureFile.endsWith(".jpg"));
            QVERIFY(!row.caption.isEmpty());
            QVERIFY(!row.facts.isEmpty());
            pictures.insert(row.pictureFile);
        }
        QCOMPARE(pictures.size(), 35);
        // The rows the window's edge cases name, as the handler will read them.
        QCOMPARE(rows[6].pictureFile, QStringLiteral("anabar.jpg"));
        QCOMPARE(rows[6].bounds.left, 2115);
        QCOMPARE(rows[30].caption, QStringLiteral("Таттинский улус"));
        QCOMPARE(rows[16].caption, QStringLiteral("Жиганский улус"));
        // The facts of rows 6 and 14 end with one blank, and no slip is left in any text.
        QVERIFY(rows[5].facts.endsWith("ч. ") && !rows[5].facts.endsWith("  "));
        QVERIFY(rows[13].facts.endsWith("Батагай. "));
        const QStringList slips = {"ч..",          "Пощадь",      "Тлощадь",
                                   "Цетр",         "Цнтр",        "года.Центр",
                                   "Образован20",  "27.6",        "3181,",
                                   "92,2,",        "Усть-янский", "Мегино-кангаласский",
                                   "Верхневилюск", "тыс.ч.Центр", "образован 1632"};
        for (const MapDistrict& row : rows)
            for (const QString& slip : slips)
                QVERIFY2(!row.facts.contains(slip), qPrintable(row.caption + ": " + slip));
    }

    void quizTableLoads() {
        const auto definition = loadWindowDefinition("Form58", nullptr);
        QVERIFY(definition);
        const QList<QuizDistrict> rows =
            readQuizDistricts(definition->tables.value("QuizDistricts"));
        QCOMPARE(rows.size(), 33);
        QSet<QString> names;
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].number, i + 1);
            names.insert(rows[i].name);
            // Every asked name can score: every row has a rectangle.
            QVERIFY2(rows[i].bounds, qPrintable(rows[i].name));
        }
        QCOMPARE(names.size(), 33);
        QCOMPARE(rows[6].name, QStringLiteral("Жиганский"));
        // Our own rectangles for rows 23, 24 and 25 stay clear of every other row.
        for (int own : {22, 23, 24})
            for (int other = 0; other < rows.size(); ++other) {
                if (other == own)
                    continue;
                const MapRectangle& a = *rows[own].bounds;
                const MapRectangle& b = *rows[other].bounds;
                const bool overlap =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                QVERIFY2(!overlap,
                         qPrintable(
                             QStringLiteral("rows %1 and %2 overlap").arg(own + 1).arg(other + 1)));
            }
    }

    // A malformed row is named, for the windows to stop on and for the map tool to refuse.
    void malformedRowsAreNamed_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a number")
            << QByteArray(R"([{"left": "a", "right": 2, "top": 1, "bottom": 2, "picture": "p",)"
                          R"( "caption": "c", "facts": "f"}])")
            << "MapDistricts row 1: left must be a whole number";
        QTest::newRow("empty rectangle")
            << QByteArray(R"([{"left": 1, "right": 2, "top": 1, "bottom": 2, "picture": "p",)"
                          R"( "caption": "c", "facts": "f"}, {"left": 5, "right": 5, "top": 1,)"
                          R"( "bottom": 2, "picture": "p", "caption": "c", "facts": "f"}])")
            << "MapDistricts row 2: the rectangle is empty";
        QTest::newRow("unknown key")
            << QByteArray(R"([{"left": 1, "right": 2, "top": 1, "bottom": 2, "picture": "p",)"
                          R"( "caption": "c", "facts": "f", "fact": "g"}])")
            << "MapDistricts row 1: unknown key \"fact\"";
    }
    void malformedRowsAreNamed() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, problem);
        QString thrown;
        try {
            readMapDistricts(QJsonDocument::fromJson(rows).array());
        } catch (const TableError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, problem);
    }

    // The maps as a pupil sees them: the embedded whole map and quiz map in their windows,
    // and the whole map that "закрыть" reads from the working folder.
    void everyRectangleLiesOnOneDistrict_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("whole map, embedded") << "Form55" << false;
        QTest::newRow("whole map, karta1.jpg") << "Form55" << true;
        QTest::newRow("quiz map, embedded") << "Form58" << false;
    }
    void everyRectangleLiesOnOneDistrict() {
        QFETCH(QString, window);
        QFETCH(bool, fromFile);
        QImage picture = shownPicture(window);
        if (fromFile) {
            auto* close = test::control<QPushButton>(window, "Command1");
            close->show();
            test::click(close);
            QCOMPARE(test::control<PictureBox>(window, "Picture1")->pictureName(),
                     QStringLiteral("karta1.jpg"));
            picture = test::control<PictureBox>(window, "Picture1")
                          ->picture()
                          .convertToFormat(QImage::Format_RGB32);
        }
        QVERIFY(!picture.isNull());
        const QRect shown = shownPart(window, picture.size());
        const QList<MapRectangle> rectangles = rectanglesOf(window);
        QVERIFY(rectangles.size() >= 33);
        QStringList wrong;
        for (int row = 0; row < rectangles.size(); ++row) {
            const QRect inside = pixelsInside(rectangles[row]);
            if (!shown.contains(inside))
                wrong.append(QStringLiteral("row %1 lies outside the shown part").arg(row + 1));
            else if (const QString problem = offItsDistrict(picture, rectangles, row);
                     !problem.isEmpty())
                wrong.append(QStringLiteral("row %1: %2").arg(row + 1).arg(problem));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // No part of the region's outline comes near the edges of the shown part.
    void regionLiesInsideWithAMargin_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("Form55") << "Form55";
        QTest::newRow("Form58") << "Form58";
        QTest::newRow("Form33") << "Form33";
    }
    void regionLiesInsideWithAMargin() {
        QFETCH(QString, window);
        const QImage picture = shownPicture(window);
        QVERIFY(!picture.isNull());
        const QRect shown = shownPart(window, picture.size());
        const int margin = 3;
        const QRect inner = shown.adjusted(margin, margin, -margin, -margin);
        int outlinePixels = 0;
        QPoint first;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x) {
                if (inner.contains(x, y))
                    continue;
                if (distance(picture.pixel(x, y), Outline.rgb()) <= 40 && !outlinePixels++)
                    first = QPoint(x, y);
            }
        QVERIFY2(outlinePixels == 0,
                 qPrintable(QStringLiteral("the outline reaches the edge at %1,%2")
                                .arg(first.x())
                                .arg(first.y())));
        // The region itself is there: its outline runs inside.
        int inside = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                inside += distance(picture.pixel(x, y), Outline.rgb()) <= 40;
        QVERIFY(inside > 500);
    }

    // Every map's lettering lies inside the part its window shows and overlaps no other
    // lettering or town mark; the whole maps carry every number once.
    void letteringStaysInsideAndApart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("Form55_Picture1.jpg") << "Form55_Picture1.jpg"
                                             << "Form55" << true;
        QTest::newRow("karta1.jpg") << "karta1.jpg"
                                    << "Form55" << true;
        QTest::newRow("Form58_Picture1.gif") << "Form58_Picture1.gif"
                                             << "Form58" << true;
        QTest::newRow("Form33_Picture1.gif") << "Form33_Picture1.gif"
                                             << "Form33" << true;
        QTest::newRow("Form1_Picture1.gif") << "Form1_Picture1.gif"
                                            << "Form1" << false;
        const auto definition = loadWindowDefinition("Form55", nullptr);
        QVERIFY(definition);
        for (const MapDistrict& row : readMapDistricts(definition->tables.value("MapDistricts")))
            QTest::newRow(qPrintable(row.pictureFile)) << row.pictureFile << "Form55" << false;
    }
    void letteringStaysInsideAndApart() {
        QFETCH(QString, file);
        QFETCH(QString, window);
        QFETCH(bool, numbered);
        QFile boxesFile(QStringLiteral(RTK_MAP_DIR "/") + file + ".lettering.json");
        QVERIFY2(boxesFile.open(QIODevice::ReadOnly), "the map tool wrote no lettering");
        const QImage picture(QStringLiteral(RTK_MAP_DIR "/") + file + ".png");
        QVERIFY(!picture.isNull());
        const QRectF shown = shownPart(window, picture.size());
        QVERIFY(!shown.isEmpty());
        struct Box {
            QRectF at;
            QString what;
            bool mark;
        };
        QList<Box> boxes;
        for (const QJsonValue& value :
             QJsonDocument::fromJson(boxesFile.readAll())["boxes"].toArray()) {
            const QJsonArray r = value["box"].toArray();
            boxes.append(
                {QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()),
                 value["what"].toString(), value["mark"].toBool()});
        }
        QVERIFY(!boxes.isEmpty());
        QStringList wrong;
        for (const Box& b : boxes)
            if (!b.mark && !shown.contains(b.at))
                wrong.append(QStringLiteral("\"%1\" leaves the shown part").arg(b.what));
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                if (!(boxes[i].mark && boxes[j].mark) && boxes[i].at.intersects(boxes[j].at))
                    wrong.append(
                        QStringLiteral("\"%1\" overlaps \"%2\"").arg(boxes[i].what, boxes[j].what));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        if (numbered) {
            QStringList numbers;
            for (int n = 1; n <= 33; ++n)
                numbers.append(QString::number(n));
            numbers << "I"
                    << "II";
            for (const QString& number : numbers)
                QVERIFY2(std::count_if(boxes.begin(), boxes.end(),
                                       [&](const Box& b) { return b.what == number; }) == 1,
                         qPrintable(number));
        }
    }
};

QTEST_MAIN(MapRegisterTest)
#include "tst_mapregister.moc"
