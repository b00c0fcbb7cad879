// Start-up: the splash window, its sliding title and its slideshow, and the click that
// opens the Russian side. The timer's ticks are driven directly.

#include "shell/splashwindow.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/twips.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace rtk;
using test::windows;

namespace {

enum class Breakage { Missing, Folder, Unreadable, Contents, CutShort };

QByteArray pictureFile(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A small JPEG whose frame header claims `size`.
QByteArray jpegDeclaring(QSize size) {
    QByteArray bytes = pictureFile(QSize(16, 16));
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0)
        qFatal("no baseline frame header");
    const auto put = [&](qsizetype at, int value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xFF);
    };
    put(frame + 5, size.height());
    put(frame + 7, size.width());
    return bytes;
}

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

Q_DECLARE_METATYPE(Breakage)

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
        QTest::addColumn<Breakage>("breakage");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << Breakage::Missing << QByteArray() << "файл не найден";
        QTest::newRow("a folder") << Breakage::Folder << QByteArray() << "это папка, а не файл";
        QTest::newRow("not readable")
            << Breakage::Unreadable << pictureFile(QSize(20, 20)) << "нет права читать";
        QTest::newRow("not a picture")
            << Breakage::Contents << QByteArray("no picture here") << "не является рисунком";
        QTest::newRow("cut short") << Breakage::Contents << QByteArray("GIF89a? no picture here")
                                   << "обрезан или повреждён";
        // The slide's own JPEG cut to half: Qt decodes it, grey below the cut, with no error.
        QTest::newRow("a JPEG cut short")
            << Breakage::CutShort << QByteArray() << "обрезан или повреждён";
        // Beyond Qt's allocation limit; only the header says so, the file stays small.
        QTest::newRow("too many pixels")
            << Breakage::Contents << jpegDeclaring(QSize(6000, 6000))
            << "рисунок слишком велик, чтобы его показать (6000 × 6000 точек)";
    }
    void aBrokenPictureIsReportedOnceAndTheShowGoesOn() {
        QFETCH(Breakage, breakage);
        QFETCH(QByteArray, contents);
        QFETCH(QString, problem);
        if (breakage == Breakage::Unreadable && ::geteuid() == 0)
            QSKIP("root reads every file");
        breakSlide(breakage, "23.jpg", contents);
        if (breakage == Breakage::CutShort)
            QVERIFY(!QImage(folder().filePath("23.jpg")).isNull());
        for (int tick = 1; tick <= 2; ++tick)
            splash_->tick();
        QCOMPARE(picture()->pictureName(), QString("22.jpg"));
        splash_->tick();
        // No picture rather than the slide before, and one message names the file and the
        // problem.
        QCOMPARE(picture()->pictureName(), QString());
        QVERIFY(picture()->picture().isNull());
        QCOMPARE(test::reportedProblems().size(), 1);
        const QString message = test::reportedProblems().first();
        QVERIFY2(message.startsWith("Не удаётся показать рисунок «23.jpg»: "), qPrintable(message));
        QVERIFY2(message.contains(problem), qPrintable(message));
        QVERIFY2(test::isWordedInRussian(message), qPrintable(message));
        splash_->tick();
        QCOMPARE(picture()->pictureName(), QString("24.jpg"));
        QCOMPARE(picture()->picture(), QImage(folder().filePath("24.jpg")));
        for (int tick = 5; tick <= 18; ++tick)
            splash_->tick();
        QCOMPARE(picture()->pictureName(), QString("24.jpg"));
        QCOMPARE(test::reportedProblems().size(), 1);
    }

    // Once per file and problem: a file missing at first and broken later is a new problem.
    void aPictureFirstMissingThenBrokenIsReportedTwice() {
        folder().remove("23.jpg");
        for (int tick = 1; tick <= 3; ++tick)
            splash_->tick();
        folder().write("23.jpg", "no picture here");
        for (int tick = 4; tick <= 17; ++tick)
            splash_->tick();
        const QStringList messages = test::reportedProblems();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains("«23.jpg»: файл не найден"), qPrintable(messages[0]));
        QVERIFY2(messages[1].contains("«23.jpg»: файл не является рисунком"),
                 qPrintable(messages[1]));
        QCOMPARE(picture()->pictureName(), QString());
        QVERIFY(picture()->picture().isNull());
    }

    // All seven pictures gone: one message window, not a stack of boxes, lists a message
    // for each, the newest last, and a second round adds nothing.
    void sevenMissingPicturesInOneMessageWindow() {
        const test::ProblemWindowShown shown;
        for (int slide = 21; slide <= 27; ++slide)
            folder().remove(QString("%1.jpg").arg(slide));
        const QWidgetList before = QApplication::topLevelWidgets();
        for (int tick = 1; tick <= 14; ++tick)
            splash_->tick();

        QWidgetList added;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget->isVisible())
                added.append(widget);
        QCOMPARE(added.size(), 1);
        QWidget* window = ProblemReporter::instance().window();
        QCOMPARE(added.first(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        auto* list = window->findChild<QListWidget*>("messages");
        QVERIFY(list);
        QCOMPARE(list->count(), 7);
        for (int row = 0; row < 7; ++row) {
            const QString message = list->item(row)->text();
            QVERIFY2(message.contains(QString("«%1.jpg»: файл не найден").arg(21 + row)),
                     qPrintable(message));
        }
        // The show went on beneath it, showing no picture rather than the photograph it
        // began with, which is no slide.
        QCOMPARE(picture()->pictureName(), QString());
        QVERIFY(picture()->picture().isNull());
        QVERIFY(splash_->isVisible());
        QVERIFY(label()->isVisible());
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

    // The quit check runs from the event loop after the window has gone, so the test waits
    // for the request itself rather than for the window's end.
    void closingTheSplashStopsTheShow() {
        QPointer<QTimer> splashTimer = timer();
        windows().window("Form53")->close();
        QTRY_VERIFY(!splashTimer);
        QTRY_COMPARE(test::quitRequests(), 1);
        // One request, not one for each part of the window that went with it.
        QCoreApplication::processEvents();
        QCOMPARE(test::quitRequests(), 1);
    }

private:
    void breakSlide(Breakage breakage, const QString& name, const QByteArray& contents) {
        if (breakage == Breakage::CutShort) {
            folder().cutShort(name);
            return;
        }
        folder().remove(name);
        if (breakage == Breakage::Folder)
            QDir(folder().path()).mkdir(name);
        if (breakage == Breakage::Unreadable || breakage == Breakage::Contents)
            folder().write(name, contents);
        if (breakage == Breakage::Unreadable)
            QFile::setPermissions(folder().filePath(name), QFileDevice::WriteOwner);
    }

    TextLabel* label() const { return splash_->require<TextLabel>("Label1"); }
    PictureBox* picture() const { return splash_->require<PictureBox>("Picture1"); }
    QTimer* timer() const { return splash_->require<QTimer>("Timer1"); }

    SplashWindow* splash_ = nullptr;
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
