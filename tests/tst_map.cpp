// The district map and the map quiz, driven by mouse releases at twip positions inside
// their picture boxes, as the pupil clicks them.

#include "map/districtmapwindow.h"
#include "map/mapquizwindow.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <limits>

using namespace rtk;
using test::windows;

namespace {

const QString Map = QStringLiteral("Form55");
// The label's text in the whole-map view. It is compared in full, both for the freshly opened map
// and after the close button, so a change of wording in the program has to be made here too.
const QString Instruction =
    QStringLiteral("Для ознакомления с подробной картой улуса, подведи указатель мыши к "
                   "выбранному улусу на карте и сделай щелчок левой кнопкой.");
const QString Quiz = QStringLiteral("Form58");

// Presses and releases a mouse button on a picture box at a position in twips of its
// inside (the press may be elsewhere: only the release counts).
void release(PictureBox* box, QPoint twips, Qt::MouseButton button = Qt::LeftButton,
             std::optional<QPoint> pressTwips = std::nullopt) {
    // Whole-number division drops the remainder, so a position between two pixels lands on the
    // pixel to its left or above. A test of an exact bound therefore needs a position that is a
    // multiple of TwipsPerPixel.
    const auto pixels = [](QPoint t) {
        return QPoint(t.x() / TwipsPerPixel, t.y() / TwipsPerPixel);
    };
    // The events go to the box's surface, in that widget's own pixels. Without `pressTwips` the
    // button goes down where it comes up.
    QTest::mousePress(box->surface(), button, Qt::NoModifier, pixels(pressTwips.value_or(twips)));
    QTest::mouseRelease(box->surface(), button, Qt::NoModifier, pixels(twips));
}

// The middle of a rectangle, moved left and up by less than a pixel. The bounds themselves do not
// count as inside, so a rectangle must be at least two pixels wide and high for the result to be
// sure to lie within it.
QPoint centre(const MapRectangle& r) {
    // On the pixel grid, so that the release lands exactly there.
    const int x = (r.left + r.right) / 2 / TwipsPerPixel * TwipsPerPixel;
    const int y = (r.top + r.bottom) / 2 / TwipsPerPixel * TwipsPerPixel;
    return {x, y};
}

} // namespace

// Each test opens its window the way the pupil does, through the menu, sends releases to the
// picture box and then reads back labels, titles, buttons and counters. The helpers at the end
// look their window or control up again on every call, so they stay right after a window is closed
// and reopened. Tests that break picture files do so in the test folder, which the program and the
// tests' own QImage calls both reach by bare file name.
class MapTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    // "Карта" on the administrative-division page hides the page and opens the map in its
    // whole-map view.
    void mapOpensFromTheDivisionPage() {
        openMap();
        QVERIFY(!windows().isShown("Form3"));
        QVERIFY(windows().isShown(Map));
        // The first view takes its picture from the window's definition; "karta1.jpg" comes in
        // only with the close button.
        checkWholeMapView(/*fromFile=*/false);
    }

    // Positions are in twips of the box's inside. The edge rows pin that bounds are exclusive: row
    // 7's left bound is 2115, so x = 2115 misses and x = 2130 hits; row 1's bottom is 6000, so y =
    // 6000 misses and y = 5955 hits.
    void releases_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("picture"); // empty: nothing changes
        QTest::addColumn<QString>("caption");
        QTest::newRow("inside row 7") << QPoint(2130, 990) << int(Qt::LeftButton) << "anabar.jpg"
                                      << "Анабарский улус";
        QTest::newRow("on row 7's left edge") << QPoint(2115, 990) << int(Qt::LeftButton) << ""
                                              << "";
        QTest::newRow("inside row 1") << QPoint(4995, 5955) << int(Qt::LeftButton) << "chur.jpg"
                                      << "Чурапчинский улус";
        QTest::newRow("on row 1's bottom edge") << QPoint(4995, 6000) << int(Qt::LeftButton) << ""
                                                << "";
        // This point lies in two rectangles. Both rows are applied in table order, so row 31
        // overwrites what row 1 has just shown.
        QTest::newRow("rows 1 and 31: the later stays")
            << QPoint(5100, 5820) << int(Qt::LeftButton) << "taatta.jpg"
            << "Таттинский улус";
        QTest::newRow("rows 2 and 24: the later stays")
            << QPoint(4200, 5610) << int(Qt::LeftButton) << "nam.jpg"
            << "Намский улус";
        // The rows for the right and middle buttons expect just what the left one gives at the
        // same point: the button makes no difference.
        QTest::newRow("right button") << QPoint(2130, 990) << int(Qt::RightButton) << "anabar.jpg"
                                      << "Анабарский улус";
        QTest::newRow("middle button") << QPoint(2130, 990) << int(Qt::MiddleButton) << "anabar.jpg"
                                       << "Анабарский улус";
        QTest::newRow("outside every rectangle") << QPoint(150, 150) << int(Qt::LeftButton) << ""
                                                 << "";
    }
    void releases() {
        QFETCH(QPoint, at);
        QFETCH(int, button);
        QFETCH(QString, picture);
        QFETCH(QString, caption);
        openMap();
        release(mapBox(), at, Qt::MouseButton(button));
        // With no district expected, the map must still be exactly as it opened, and there is no
        // table row to look up.
        if (picture.isEmpty()) {
            checkWholeMapView(false);
            return;
        }
        // The table row is found by its picture, then window and table are compared with the
        // expected caption separately, so a wrong caption in the table fails even when the window
        // shows it faithfully.
        const MapDistrict* row = rowWithPicture(picture);
        QVERIFY(row);
        QCOMPARE(mapBox()->pictureName(), picture);
        QCOMPARE(mapBox()->picture(), QImage(picture));
        QCOMPARE(label()->text(), row->facts);
        QCOMPARE(windows().window(Map)->windowTitle(), caption);
        QCOMPARE(row->caption, caption);
        QVERIFY(closeButton()->isVisible());
    }

    // Both rows of an overlap read their files: with the first one missing, its message
    // comes, and the later row's picture stays.
    void anOverlapReadsBothFiles() {
        // The file is removed before the release, as the picture is read when its row is hit. Row
        // 1 then fails with a message and row 31 loads after it. A search that stopped at the last
        // match would end with the same picture but no message, which the count of 1 rules out.
        openMap();
        folder().remove("chur.jpg");
        release(mapBox(), {5100, 5820});
        QCOMPARE(test::reportedProblems().size(), 1);
        QVERIFY(test::reportedProblems().first().contains("«chur.jpg»"));
        QCOMPARE(mapBox()->pictureName(), QString("taatta.jpg"));
    }

    // The map is not reset between rows, so each release also tests the switch from the district
    // before. Since a later row wins an overlap, this holds only while no later rectangle contains
    // an earlier row's centre.
    void everyRowAnswersAtItsCentre() {
        openMap();
        for (const MapDistrict& row : map()->districts()) {
            release(mapBox(), centre(row.bounds));
            QCOMPARE(mapBox()->pictureName(), row.pictureFile);
            QCOMPARE(windows().window(Map)->windowTitle(), row.caption);
            QCOMPARE(label()->text(), row.facts);
            QVERIFY2(!QImage(row.pictureFile).isNull(), qPrintable(row.pictureFile));
        }
        // Pins the size of the table, as the loop alone would also pass with rows lost.
        QCOMPARE(map()->districts().size(), 35);
        QVERIFY(test::reportedProblems().isEmpty());
    }

    void onlyTheReleaseCounts() {
        openMap();
        // Pressed inside row 7, released inside row 1: the picture must be row 1's, "chur.jpg",
        // and not "anabar.jpg".
        release(mapBox(), {4995, 5955}, Qt::LeftButton, QPoint(2130, 990));
        QCOMPARE(mapBox()->pictureName(), QString("chur.jpg"));
        // With a district shown, a release outside every rectangle keeps it; one inside
        // another row switches to that row.
        release(mapBox(), {150, 150});
        QCOMPARE(mapBox()->pictureName(), QString("chur.jpg"));
        release(mapBox(), {2130, 990});
        QCOMPARE(mapBox()->pictureName(), QString("anabar.jpg"));
    }

    void closeButtonBringsTheWholeMapBack() {
        openMap();
        release(mapBox(), {2130, 990});
        test::click(closeButton());
        checkWholeMapView(/*fromFile=*/true);
        QVERIFY(windows().isShown(Map));
        QVERIFY(!windows().isShown("Form3"));
    }

    // Closed and opened again: the picture of the definition, not "karta1.jpg".
    void reopenedInTheWholeMapView() {
        openMap();
        release(mapBox(), {2130, 990});
        // QPointer turns null when the form is deleted, which may come only after close() has
        // returned. QTRY_VERIFY keeps the event loop running until then, so that openMap() builds
        // a new window and does not meet the old one.
        QPointer<Form> closed = windows().form(Map);
        QVERIFY(windows().window(Map)->close());
        QTRY_VERIFY(!closed);
        QVERIFY(!windows().isShown("Form3"));
        openMap();
        checkWholeMapView(false);
    }

    // Back to the division page by the menu while the map shows a district: "Карта" hides
    // the page again and leaves the map as it is.
    void divisionPageAgainLeavesTheMapAsItIs() {
        openMap();
        release(mapBox(), {2130, 990});
        // The steps of openMap() written out, so that the page can be checked between the menu and
        // the button.
        windows().mdiFrame()->findChild<QAction*>("atd2")->trigger();
        QVERIFY(windows().isShown("Form3"));
        test::click(test::controlOf<QPushButton>("Form3", "Command1"));
        QVERIFY(!windows().isShown("Form3"));
        QCOMPARE(mapBox()->pictureName(), QString("anabar.jpg"));
        QVERIFY(closeButton()->isVisible());
    }

    // A missing or broken picture: the box shows no picture rather than the district shown
    // before, the texts still change, one message per file and problem, and the map goes
    // on answering.
    void brokenDistrictPicture_data() { addBreakages(); }
    void brokenDistrictPicture() {
        QFETCH(QString, breakage);
        QFETCH(QString, cause);
        openMap();
        breakPicture("anabar.jpg", breakage);
        // Another district is shown first, so that a picture wrongly left standing would be
        // noticed.
        release(mapBox(), {4995, 5955});
        QCOMPARE(mapBox()->pictureName(), QString("chur.jpg"));
        // The second release meets the same broken file again; the count of 1 below shows that the
        // message is not repeated.
        for (int twice = 0; twice < 2; ++twice)
            release(mapBox(), {2130, 990});
        QVERIFY(mapBox()->picture().isNull());
        QCOMPARE(mapBox()->pictureName(), QString());
        QCOMPARE(windows().window(Map)->windowTitle(), QString("Анабарский улус"));
        QVERIFY(closeButton()->isVisible());
        QCOMPARE(test::reportedProblems().size(), 1);
        QVERIFY(test::reportedProblems().first().contains("«anabar.jpg»"));
        QVERIFY2(test::reportedProblems().first().contains(cause),
                 qPrintable(test::reportedProblems().first()));
        // A row whose file is whole must still load after the failure.
        release(mapBox(), {4995, 5955});
        QCOMPARE(mapBox()->pictureName(), QString("chur.jpg"));
        QCOMPARE(mapBox()->picture(), QImage("chur.jpg"));
    }

    // The same for the whole map that "закрыть" brings back.
    void brokenWholeMap_data() { addBreakages(); }
    void brokenWholeMap() {
        QFETCH(QString, breakage);
        QFETCH(QString, cause);
        openMap();
        // Broken only after the map is open: nothing reads this file until the close button is
        // pressed. The label, title and button must return to the whole-map view even though the
        // picture does not load.
        breakPicture(QStringLiteral("karta1.jpg"), breakage);
        release(mapBox(), {2130, 990});
        QCOMPARE(mapBox()->pictureName(), QString("anabar.jpg"));
        test::click(closeButton());
        QVERIFY(mapBox()->picture().isNull());
        QCOMPARE(mapBox()->pictureName(), QString());
        QCOMPARE(label()->text(), Instruction);
        QCOMPARE(windows().window(Map)->windowTitle(), QString("Карта РТ(К)"));
        QVERIFY(!closeButton()->isVisible());
        QCOMPARE(test::reportedProblems().size(), 1);
        QVERIFY(test::reportedProblems().first().contains("«karta1.jpg»"));
        QVERIFY2(test::reportedProblems().first().contains(cause),
                 qPrintable(test::reportedProblems().first()));
        release(mapBox(), {2130, 990});
        QCOMPARE(mapBox()->picture(), QImage("anabar.jpg"));
    }

    // --- the quiz ---

    void quizStartsOnZhigansky() {
        openQuiz();
        QCOMPARE(quizLabel("Label3")->text(), QString("Жиганский"));
        QVERIFY(quizLabel("Label5")->text().isEmpty());
        QVERIFY(quizLabel("Label6")->text().isEmpty());
        // No draw has been made, so this also shows that the opening question can be answered at
        // once. The point lies in the rectangle of "Жиганский"; other tests use it for a sure hit
        // on that question.
        release(quizBox(), {2700, 3200});
        QCOMPARE(quizLabel("Label5")->text(), QString("Правильно"));
        QCOMPARE(quiz()->hitCount(), qint16(1));
        QCOMPARE(quiz()->attemptCount(), qint16(1));
    }

    // Row 5's left bound is 6375 and its top 1455. A position on either one is a miss, and 6390,
    // 15 twips further right, is a hit.
    void quizScoring_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("scores");
        QTest::newRow("on row 5's left bound")
            << QPoint(6375, 1635) << int(Qt::LeftButton) << false;
        QTest::newRow("on row 5's top bound") << QPoint(6675, 1455) << int(Qt::LeftButton) << false;
        QTest::newRow("just inside row 5") << QPoint(6390, 1635) << int(Qt::LeftButton) << true;
        QTest::newRow("right button") << QPoint(6390, 1635) << int(Qt::RightButton) << true;
        QTest::newRow("middle button") << QPoint(6390, 1635) << int(Qt::MiddleButton) << true;
        QTest::newRow("in another row's rectangle")
            << QPoint(2700, 3200) << int(Qt::LeftButton) << false;
    }
    void quizScoring() {
        QFETCH(QPoint, at);
        QFETCH(int, button);
        QFETCH(bool, scores);
        openQuiz();
        // The argument stands for a random number from 0 to 1, which is multiplied by 33 and
        // rounded: 5.0 / 33 gives row 5.
        quiz()->drawDistrict(5.0 / 33); // "Нижнеколымский"
        QCOMPARE(quizLabel("Label3")->text(), QString("Нижнеколымский"));
        release(quizBox(), at, Qt::MouseButton(button));
        // A miss counts as an attempt too; only the hits depend on the place.
        QCOMPARE(quiz()->attemptCount(), qint16(1));
        QCOMPARE(quiz()->hitCount(), qint16(scores ? 1 : 0));
        QCOMPARE(quizLabel("Label5")->text(), scores ? QString("Правильно") : QString());
    }

    // Every name the draw can ask for can be answered inside its own rectangle.
    void everyAskedNameCanScore() {
        openQuiz();
        QCOMPARE(quiz()->districts().size(), 33);
        for (const QuizDistrict& row : quiz()->districts()) {
            // Each draw empties the verdict, so the "Правильно" checked below belongs to this row
            // and is not left from the one before.
            quiz()->drawDistrict(row.number / 33.0);
            QCOMPARE(quizLabel("Label3")->text(), row.name);
            // A row may have no rectangle, so this must come before `bounds` is dereferenced.
            QVERIFY2(row.bounds, qPrintable(row.name));
            release(quizBox(), centre(*row.bounds));
            QVERIFY2(quizLabel("Label5")->text() == "Правильно", qPrintable(row.name));
        }
        QCOMPARE(quiz()->hitCount(), qint16(33));
    }

    void verdictAndResultLine() {
        openQuiz();
        test::click(quizButton("Command2"));
        QCOMPARE(quizLabel("Label6")->text(),
                 QString("Количество попыток- 0    Количество правильных ответов- 0"));
        release(quizBox(), {2700, 3200});
        release(quizBox(), {2700, 3200});
        release(quizBox(), {150, 150}); // a miss after a hit leaves the verdict
        QCOMPARE(quizLabel("Label5")->text(), QString("Правильно"));
        // The result line is a snapshot until the next press.
        QCOMPARE(quizLabel("Label6")->text(),
                 QString("Количество попыток- 0    Количество правильных ответов- 0"));
        // Two hits and one miss since opening: 3 attempts, 2 right answers. The earlier press of
        // the same button changed neither counter.
        test::click(quizButton("Command2"));
        QCOMPARE(quizLabel("Label6")->text(),
                 QString("Количество попыток- 3    Количество правильных ответов- 2"));
        // A draw of 0 keeps the question but empties the verdict.
        quiz()->drawDistrict(0.0);
        // Number 0 belongs to no row of the table, hence the old question stays. Neither the draw
        // nor the emptied verdict touches the result line.
        QCOMPARE(quiz()->districtNumber(), qint16(0));
        QCOMPARE(quizLabel("Label3")->text(), QString("Жиганский"));
        QVERIFY(quizLabel("Label5")->text().isEmpty());
        QCOMPARE(quizLabel("Label6")->text(),
                 QString("Количество попыток- 3    Количество правильных ответов- 2"));
    }

    // A product halfway between two numbers goes to the even one. The rows 0.5, 16.5 and 32.5 tell
    // this from ordinary rounding, which would give 1, 17 and 33; 17.5 gives 18 either way.
    void drawRoundsHalfToEven_data() {
        QTest::addColumn<double>("product"); // r × 33
        QTest::addColumn<int>("number");
        QTest::newRow("0.5 gives 0") << 0.5 << 0;
        QTest::newRow("0.51 gives 1") << 0.51 << 1;
        QTest::newRow("16.5 gives 16") << 16.5 << 16;
        QTest::newRow("17.5 gives 18") << 17.5 << 18;
        QTest::newRow("32.5 gives 32") << 32.5 << 32;
        QTest::newRow("32.99 gives 33") << 32.99 << 33;
    }
    void drawRoundsHalfToEven() {
        QFETCH(double, product);
        QFETCH(int, number);
        QCOMPARE(MapQuizWindow::districtNumberFor(product / 33), qint16(number));
    }

    // Over evenly spread values of r: 0 to 33, and 0 and 33 half as likely as the rest.
    void drawDistribution() {
        // With 6600 steps, r × 33 is (step + 0.5) / 200. Steps 0 to 99 stay below 0.5 and give 0,
        // steps 100 to 299 give 1, and so on up to steps 6500 to 6599, which give 33. The added
        // half step keeps every value off an exact half, so the rule for ties plays no part here.
        constexpr int Steps = 33 * 200;
        // One place for each number from 0 to 33, indexed by the number itself.
        QList<int> counts(34, 0);
        for (int step = 0; step < Steps; ++step)
            ++counts[MapQuizWindow::districtNumberFor((step + 0.5) / Steps)];
        QCOMPARE(counts[0], 100);
        QCOMPARE(counts[33], 100);
        for (int number = 1; number <= 32; ++number)
            QCOMPARE(counts[number], 200);
    }

    // The pupil's presses of "Следующий" ask for names of the table only.
    void pressesAskForNamesOfTheTable() {
        openQuiz();
        // The opening question is allowed as well, because a draw of 0 before any other leaves it
        // standing.
        QStringList names{"Жиганский"};
        for (const QuizDistrict& row : quiz()->districts())
            names.append(row.name);
        // These draws are truly random, so only what holds for every draw is checked: the range, a
        // known name and an empty verdict.
        for (int press = 0; press < 50; ++press) {
            test::click(quizButton("Command1"));
            QVERIFY(quiz()->districtNumber() >= 0 && quiz()->districtNumber() <= 33);
            QVERIFY(names.contains(quizLabel("Label3")->text()));
            QVERIFY(quizLabel("Label5")->text().isEmpty());
        }
    }

    // At the largest 16-bit value the counters stay instead of turning negative.
    void countersStopAtTheirLimit() {
        openQuiz();
        constexpr qint16 Limit = std::numeric_limits<qint16>::max();
        // Calls the handler directly, in twips, 32767 times. The opening question is never
        // changed, so each call is a hit and both counters reach the limit together.
        for (int i = 0; i < Limit; ++i)
            quiz()->mapReleased(2700, 3200);
        QCOMPARE(quiz()->attemptCount(), Limit);
        QCOMPARE(quiz()->hitCount(), Limit);
        // One more hit, this time by the mouse. A counter that wrapped round would now read
        // -32768.
        release(quizBox(), {2700, 3200});
        QCOMPARE(quiz()->attemptCount(), Limit);
        QCOMPARE(quiz()->hitCount(), Limit);
    }

    // Leaves a changed question, a score, a verdict and a result line behind, so that each of them
    // would show if it outlived the window.
    void quizReopensAfresh() {
        openQuiz();
        quiz()->drawDistrict(5.0 / 33);
        release(quizBox(), {6390, 1635});
        test::click(quizButton("Command2"));
        QPointer<Form> closed = windows().form(Quiz);
        QVERIFY(windows().window(Quiz)->close());
        // Waits for the old form to be deleted; reopened sooner, the quiz could still be the old
        // one with its counters.
        QTRY_VERIFY(!closed);
        openQuiz();
        QCOMPARE(quiz()->attemptCount(), qint16(0));
        QCOMPARE(quiz()->hitCount(), qint16(0));
        QCOMPARE(quizLabel("Label3")->text(), QString("Жиганский"));
        QVERIFY(quizLabel("Label5")->text().isEmpty());
        QVERIFY(quizLabel("Label6")->text().isEmpty());
        // Shown again while it exists: nothing is reset.
        release(quizBox(), {2700, 3200});
        // The menu only brings the existing window up, so the attempt made just before still
        // counts.
        openQuiz();
        QCOMPARE(quiz()->attemptCount(), qint16(1));
    }

private:
    // Shared by both tests of broken pictures. `breakage` tells breakPicture() what to do, and
    // `cause` is a piece of the message the program must then report.
    static void addBreakages() {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing"
                                 << "не найден";
        QTest::newRow("not a picture") << "not a picture"
                                       << "не является рисунком";
        // The first half of the real file: Qt decodes it, grey below the cut, with no error.
        QTest::newRow("cut short") << "cut short"
                                   << "обрезан или повреждён";
    }
    // Spoils one picture in the test folder, then checks that the damage is of the intended kind,
    // so that a test cannot pass on a file that is still whole or broken in another way.
    void breakPicture(const QString& name, const QString& breakage) {
        if (breakage == "missing")
            folder().remove(name);
        else if (breakage == "not a picture")
            folder().write(name, "plain text");
        else
            folder().cutShort(name);
        QCOMPARE(QFileInfo::exists(name), breakage != "missing");
        // Only the cut file still decodes. A null image is thus not enough to recognise it, and
        // the program must notice the missing end by other means.
        QCOMPARE(QImage(name).isNull(), breakage != "cut short");
    }
    // The way to the map: the main frame, brought up with Form1 if there is none yet, then the
    // menu entry for the division page, then its button. It may be called again while the map is
    // open. A QVERIFY that fails in here returns from this helper only, so the calling test goes
    // on and may report further failures that follow from the first.
    void openMap() {
        if (!windows().mdiFrame())
            windows().show("Form1");
        windows().mdiFrame()->findChild<QAction*>("atd2")->trigger();
        test::click(test::controlOf<QPushButton>("Form3", "Command1"));
        QVERIFY(windows().isShown(Map));
    }
    void openQuiz() {
        if (!windows().mdiFrame())
            windows().show("Form1");
        // The quiz opens straight from the menu, with no page between.
        windows().mdiFrame()->findChild<QAction*>("test3")->trigger();
        QVERIFY(windows().isShown(Quiz));
    }
    // The whole-map view is the same in text, title and hidden button however it was reached; only
    // the picture's name differs, and `fromFile` selects which one to expect.
    void checkWholeMapView(bool fromFile) {
        QCOMPARE(mapBox()->pictureName(), fromFile
                                              ? QStringLiteral("karta1.jpg")
                                              : map()->definition().control("Picture1")->picture);
        QCOMPARE(label()->text(), Instruction);
        QVERIFY(!closeButton()->isVisible());
        QCOMPARE(windows().window(Map)->windowTitle(), QString("Карта РТ(К)"));
    }
    // The first row with this picture, or null if there is none. The pointer leads into the list
    // that districts() hands out, so it is good only as long as that list is.
    const MapDistrict* rowWithPicture(const QString& file) const {
        for (const MapDistrict& row : map()->districts())
            if (row.pictureFile == file)
                return &row;
        return nullptr;
    }

    DistrictMapWindow* map() const { return windows().form<DistrictMapWindow>(Map); }
    PictureBox* mapBox() const { return test::controlOf<PictureBox>(Map, "Picture1"); }
    TextLabel* label() const { return test::controlOf<TextLabel>(Map, "Label1"); }
    QPushButton* closeButton() const { return test::controlOf<QPushButton>(Map, "Command1"); }
    MapQuizWindow* quiz() const { return windows().form<MapQuizWindow>(Quiz); }
    PictureBox* quizBox() const { return test::controlOf<PictureBox>(Quiz, "Picture1"); }
    // Label3 holds the name asked for, Label5 the verdict and Label6 the result line.
    TextLabel* quizLabel(const char* name) const { return test::controlOf<TextLabel>(Quiz, name); }
    // Command1 draws the next question; Command2 writes the counters into the result line.
    QPushButton* quizButton(const char* name) const {
        return test::controlOf<QPushButton>(Quiz, name);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below it
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(MapTest)
#include "tst_map.moc"
