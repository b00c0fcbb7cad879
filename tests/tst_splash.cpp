// Start-up: the splash window, its sliding title and its slideshow, and the click that
// opens the Russian side. The timer's ticks are driven directly.

#include "shell/splashwindow.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace rtk;
using test::windows;

namespace {

// Calls back at each move of the widget it watches.
class SlideWatcher : public QObject {
public:
    explicit SlideWatcher(std::function<void()> moved) : moved_(std::move(moved)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move)
            moved_();
        return false;
    }

private:
    std::function<void()> moved_;
};

} // namespace

class SplashTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    void init() {
        startTest();
        windows().show("Form53");
        splash_ = windows().form<SplashWindow>("Form53");
        QVERIFY(splash_);
    }

    void loadPreparesTheSlide() {
        QCOMPARE(splash_->titleTop(), qint16(7000));
        QCOMPARE(splash_->slideNumber(), qint16(21));
        QVERIFY(splash_->slideFileName().isEmpty());
        QVERIFY(!label()->isVisible());
        QCOMPARE(splash_->caption(), QString());
        QVERIFY(timer()->isActive());
        QCOMPARE(timer()->interval(), 1500);
        QCOMPARE(picture()->pictureName(), QString("Form53_Picture1.bmp"));
        QCOMPARE(picture()->picture().size(), QSize(808, 781));
    }

    void firstTickSlidesTheTitleUp() {
        splash_->tick();
        QVERIFY(label()->isVisible());
        // The last move is to 301, not 300.
        QCOMPARE(label()->pos(), QPoint(twipsToPixels(400), twipsToPixels(301)));
        QCOMPARE(splash_->titleTop(), qint16(300));
        // 6700 moves, each followed by a pause of 500 passes.
        QCOMPARE(splash_->pausePasses(), qint64(6700) * 500);
        QCOMPARE(splash_->slideFileName(), QString("21.jpg"));
        QCOMPARE(picture()->pictureName(), QString("21.jpg"));

        splash_->tick();
        QCOMPARE(splash_->pausePasses(), qint64(6700) * 500);
        QCOMPARE(label()->pos(), QPoint(twipsToPixels(400), twipsToPixels(301)));
    }

    void ticksCycleThroughTheSevenPictures() {
        QStringList shown;
        for (int tick = 1; tick <= 15; ++tick) {
            splash_->tick();
            QVERIFY(splash_->slideNumber() >= 21 && splash_->slideNumber() <= 27);
            shown.append(picture()->pictureName());
        }
        QCOMPARE(shown, (QStringList{"21.jpg", "22.jpg", "23.jpg", "24.jpg", "25.jpg", "26.jpg",
                                     "27.jpg", "21.jpg", "22.jpg", "23.jpg", "24.jpg", "25.jpg",
                                     "26.jpg", "27.jpg", "21.jpg"}));
        QVERIFY(test::reportedProblems().isEmpty());
    }

    void aBrokenPictureIsReportedOnceAndTheShowGoesOn_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << QByteArray() << false << "не найден";
        QTest::newRow("not a picture")
            << QByteArray("no picture here") << true << "не является рисунком";
        QTest::newRow("cut short")
            << QByteArray("GIF89a? no picture here") << true << "обрезан или повреждён";
    }
    void aBrokenPictureIsReportedOnceAndTheShowGoesOn() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, present);
        QFETCH(QString, problem);
        folder().remove("23.jpg");
        if (present)
            folder().write("23.jpg", contents);
        for (int tick = 1; tick <= 3; ++tick)
            splash_->tick();
        // The picture stays as it was, and one message names the file and the problem.
        QCOMPARE(picture()->pictureName(), QString("22.jpg"));
        QCOMPARE(test::reportedProblems().size(), 1);
        QVERIFY(test::reportedProblems().first().contains("«23.jpg»"));
        QVERIFY2(test::reportedProblems().first().contains(problem),
                 qPrintable(test::reportedProblems().first()));
        for (int tick = 4; tick <= 18; ++tick)
            splash_->tick();
        QCOMPARE(picture()->pictureName(), QString("24.jpg"));
        QCOMPARE(test::reportedProblems().size(), 1);
    }

    // The slide runs to its end inside the first tick without handling any event, so a
    // tick that falls due meanwhile comes once the slide is over, as a plain step of the
    // slideshow.
    void aTickDueDuringTheSlideWaitsForItsEnd() {
        bool sliding = false;
        int moves = 0;
        int eventsDuringTheSlide = 0;
        int ticks = 0;
        SlideWatcher watcher([&] {
            if (++moves == 1)
                QMetaObject::invokeMethod(
                    this, [&] { eventsDuringTheSlide += sliding; }, Qt::QueuedConnection);
        });
        label()->installEventFilter(&watcher);
        connect(timer(), &QTimer::timeout, this, [&] {
            eventsDuringTheSlide += sliding;
            ++ticks;
            timer()->stop();
        });
        timer()->start(0); // due at once, so due all through the slide

        sliding = true;
        splash_->tick();
        sliding = false;
        QVERIFY(moves > 1);
        QCOMPARE(ticks, 0);
        const int slideMoves = moves;
        const qint64 passes = splash_->pausePasses();

        QTRY_COMPARE(ticks, 1);
        QCOMPARE(eventsDuringTheSlide, 0);
        QCOMPARE(picture()->pictureName(), QString("22.jpg"));
        QCOMPARE(splash_->pausePasses(), passes);
        QCOMPARE(moves, slideMoves);
    }

    void timerTicksWhileHidden() {
        windows().hide("Form53");
        QVERIFY(timer()->isActive());
        int ticks = 0;
        connect(timer(), &QTimer::timeout, this, [&] { ++ticks; });
        timer()->start(10);
        QTRY_VERIFY(ticks >= 2);
        QVERIFY(label()->isVisibleTo(splash_));
    }

    void clickOpensTheRussianSide() {
        test::click(picture());
        QVERIFY(windows().mdiFrame());
        QVERIFY(windows().isShown("Form1"));
        // Hidden by the click, shown again by the main window's Load, behind it.
        QVERIFY(windows().isShown("Form53"));
        QCOMPARE(windows().form("Form53"), splash_);
        QVERIFY(windows().mdiFrame()->isVisible());

        // A later click hides the splash for good: the main window's Load does not run
        // again, while the timer goes on.
        windows().window("Form1")->close();
        QTRY_VERIFY(!windows().exists("Form1"));
        test::click(picture());
        QVERIFY(windows().isShown("Form1"));
        QVERIFY(!windows().isShown("Form53"));
        QVERIFY(timer()->isActive());
    }

    void closingTheSplashStopsTheShow() {
        QPointer<QTimer> splashTimer = timer();
        windows().window("Form53")->close();
        QTRY_VERIFY(!splashTimer);
        QCOMPARE(test::quitRequests(), 1);
    }

private:
    TextLabel* label() const { return splash_->require<TextLabel>("Label1"); }
    PictureBox* picture() const { return splash_->require<PictureBox>("Picture1"); }
    QTimer* timer() const { return splash_->require<QTimer>("Timer1"); }

    SplashWindow* splash_ = nullptr;
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
