// The maps in register with their tables: both tables load from the window definitions,
// and on the drawn maps every pixel that a rectangle's inside touches belongs to that
// row's own district (the build writes, beside each clickable map, which row owns each
// pixel), apart from pixels that two rectangles share.

#include "testsupport.h"
#include "windowmodel/windowdefinition.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QTest>

#include <algorithm>

using namespace rtk;

namespace {

struct Bounds {
    int left, right, top, bottom;
    // A pixel stands for the 15 twips from its left or top edge on: it answers for a
    // rectangle when any of them lies strictly inside.
    bool touches(int px, int py) const {
        return 15 * px < right && 15 * px + 15 > left && 15 * py < bottom && 15 * py + 15 > top;
    }
};

QJsonArray table(const QString& window, const QString& name) {
    const auto definition = loadWindowDefinition(window, nullptr);
    return definition ? definition->tables.value(name) : QJsonArray();
}

QList<Bounds> boundsOf(const QJsonArray& rows) {
    QList<Bounds> bounds;
    for (const QJsonValue& row : rows)
        bounds.append(
            {row["left"].toInt(), row["right"].toInt(), row["top"].toInt(), row["bottom"].toInt()});
    return bounds;
}

} // namespace

class MapRegisterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareProgram(); }

    void mapTableLoads() {
        const QJsonArray rows = table("Form55", "MapDistricts");
        QCOMPARE(rows.size(), 35);
        QSet<QString> pictures;
        for (const QJsonValue& row : rows) {
            for (const char* key : {"left", "right", "top", "bottom"})
                QVERIFY(row[key].isDouble());
            QVERIFY(row["left"].toInt() < row["right"].toInt());
            QVERIFY(row["top"].toInt() < row["bottom"].toInt());
            QVERIFY(row["picture"].toString().endsWith(".jpg"));
            QVERIFY(!row["caption"].toString().isEmpty());
            QVERIFY(!row["facts"].toString().isEmpty());
            pictures.insert(row["picture"].toString());
        }
        QCOMPARE(pictures.size(), 35);
        // The rows the window's edge cases name, as the handler will read them.
        QCOMPARE(rows[6]["picture"].toString(), QStringLiteral("anabar.jpg"));
        QCOMPARE(rows[6]["left"].toInt(), 2115);
        QCOMPARE(rows[30]["caption"].toString(), QStringLiteral("Таттинский улус"));
        QCOMPARE(rows[16]["caption"].toString(), QStringLiteral("Жиганский улус"));
        // The facts of rows 6 and 14 end with one blank, and no slip is left in any text.
        QVERIFY(rows[5]["facts"].toString().endsWith("ч. ") &&
                !rows[5]["facts"].toString().endsWith("  "));
        QVERIFY(rows[13]["facts"].toString().endsWith("Батагай. "));
        const QStringList slips = {"ч..",          "Пощадь",      "Тлощадь",
                                   "Цетр",         "Цнтр",        "года.Центр",
                                   "Образован20",  "27.6",        "3181,",
                                   "92,2,",        "Усть-янский", "Мегино-кангаласский",
                                   "Верхневилюск", "тыс.ч.Центр", "образован 1632"};
        for (const QJsonValue& row : rows)
            for (const QString& slip : slips)
                QVERIFY2(!row["facts"].toString().contains(slip),
                         qPrintable(row["caption"].toString() + ": " + slip));
    }

    void quizTableLoads() {
        const QJsonArray rows = table("Form58", "QuizDistricts");
        QCOMPARE(rows.size(), 33);
        QSet<QString> names;
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i]["number"].toInt(), i + 1);
            names.insert(rows[i]["name"].toString());
            // Every asked name can score: every row has a rectangle.
            QVERIFY2(rows[i]["left"].toInt() < rows[i]["right"].toInt() &&
                         rows[i]["top"].toInt() < rows[i]["bottom"].toInt(),
                     qPrintable(rows[i]["name"].toString()));
        }
        QCOMPARE(names.size(), 33);
        QCOMPARE(rows[6]["name"].toString(), QStringLiteral("Жиганский"));
        // Our own rectangles for rows 23, 24 and 25 stay clear of every other row.
        const QList<Bounds> bounds = boundsOf(rows);
        for (int own : {22, 23, 24})
            for (int other = 0; other < bounds.size(); ++other) {
                if (other == own)
                    continue;
                const Bounds& a = bounds[own];
                const Bounds& b = bounds[other];
                const bool overlap =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                QVERIFY2(!overlap,
                         qPrintable(
                             QStringLiteral("rows %1 and %2 overlap").arg(own + 1).arg(other + 1)));
            }
    }

    void everyRectangleLiesInItsDistrict_data() {
        QTest::addColumn<QString>("owners");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("visible"); // of the picture, in twips
        // The map's box starts 120 twips left of the window and has a 30-twip border.
        QTest::newRow("whole map")
            << "Form55_Picture1.jpg.owners.png"
            << "Form55"
            << "MapDistricts" << QSize(640, 584) << QRect(90, 0, 9735 - 60 - 90, 8655 - 60);
        QTest::newRow("quiz map") << "Form58_Picture1.gif.owners.png"
                                  << "Form58"
                                  << "QuizDistricts" << QSize(500, 467)
                                  << QRect(0, 0, 7575 - 60, 6975 - 60);
    }
    void everyRectangleLiesInItsDistrict() {
        QFETCH(QString, owners);
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QSize, size);
        QFETCH(QRect, visible);
        const QImage raster(QStringLiteral(RTK_MAP_DIR "/") + owners);
        QVERIFY2(!raster.isNull(), "the build wrote no ownership raster");
        QCOMPARE(raster.size(), size);
        const QImage rows = raster.convertToFormat(QImage::Format_Grayscale8);
        const QList<Bounds> bounds = boundsOf(::table(window, table));
        QVERIFY(!bounds.isEmpty());

        for (int row = 0; row < bounds.size(); ++row) {
            const Bounds& b = bounds[row];
            QVERIFY2(
                visible.left() <= b.left && b.right <= visible.left() + visible.width() &&
                    visible.top() <= b.top && b.bottom <= visible.top() + visible.height(),
                qPrintable(QStringLiteral("row %1 lies outside the visible map").arg(row + 1)));
            int checked = 0;
            QStringList wrong;
            for (int py = b.top / 15; py <= b.bottom / 15; ++py)
                for (int px = b.left / 15; px <= b.right / 15; ++px) {
                    if (!b.touches(px, py))
                        continue;
                    const bool shared =
                        std::any_of(bounds.begin(), bounds.end(),
                                    [&](const Bounds& o) { return &o != &b && o.touches(px, py); });
                    if (shared)
                        continue;
                    ++checked;
                    const int owner = rows.constScanLine(py)[px];
                    if (owner != row + 1 && wrong.size() < 3)
                        wrong.append(QStringLiteral("pixel %1,%2 belongs to row %3")
                                         .arg(px)
                                         .arg(py)
                                         .arg(owner));
                }
            QVERIFY(checked > 0);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("row %1: %2").arg(row + 1).arg(wrong.join("; "))));
        }
    }
};

QTEST_MAIN(MapRegisterTest)
#include "tst_mapregister.moc"
