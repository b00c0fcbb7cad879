// Start-up benchmark. Run without arguments it measures, in one run:
//  - the time from starting a process to the first paint of its window, alternately for
//    the program (the splash window, the same steps as rtk's start-up) and for a bare Qt
//    Widgets window that shows one picture, and the ratio of the medians;
//  - the time to open each window of the program, from the request to its first paint;
//  - the peak memory (maximum resident set) of each kind of process.
// The child modes --splash and --bare are the two processes being timed.

#include "map/districtmapwindow.h"
#include "map/mapquizwindow.h"
#include "pages/playerplugin.h"
#include "program/application.h"
#include "shell/splashwindow.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 15;

long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reports on stdout when `widget` has painted once, then ends the process.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", peakMemoryKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

int runSplash(int argc, char** argv) {
    rtk::prepareBeforeApplication();
    QApplication app(argc, argv);
    rtk::prepareApplication();
    rtk::WindowManager::instance().show(QStringLiteral("Form53"));
    FirstPaintWatcher watcher(rtk::WindowManager::instance().window(QStringLiteral("Form53")));
    return app.exec();
}

int runBare(int argc, char** argv, const QString& picture) {
    QApplication app(argc, argv);
    QLabel label;
    label.setPixmap(QPixmap(picture));
    FirstPaintWatcher watcher(&label);
    label.show();
    return app.exec();
}

struct Sample {
    double milliseconds;
    long peakKiB;
};

Sample timeChild(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(10000))
        output += child.readAllStandardOutput();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    const QList<QByteArray> fields = output.trimmed().split(' ');
    if (fields.size() != 2 || fields[0] != "painted")
        qFatal("the child '%s' did not paint", qPrintable(arguments.join(' ')));
    return {elapsed, fields[1].toLong()};
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until one of `widgets` has painted, handling events; the time since `clock` started.
double untilPainted(const QList<QWidget*>& widgets, const QElapsedTimer& clock) {
    // The time is taken at the paint event itself: work that the window leaves for after
    // its first paint (the hymn page's player) would otherwise count in the same pass of
    // the event loop.
    double paintedAt = -1;
    struct Watch : QObject {
        const QElapsedTimer* clock;
        double* at;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && *at < 0)
                *at = clock->nsecsElapsed() / 1e6;
            return false;
        }
    } watch;
    watch.clock = &clock;
    watch.at = &paintedAt;
    for (QWidget* widget : widgets)
        widget->installEventFilter(&watch);
    while (paintedAt < 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (QWidget* widget : widgets)
        widget->removeEventFilter(&watch);
    return paintedAt;
}

// A left click at the centre of `widget`.
void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// What a pupil uses to open `name`: the main window's menu command or a button of the
// English start page that shows it; none for a window that only a Load or the program
// shows.
struct Opener {
    std::function<void()> open;
    QString buttonWindow; // the window whose button is pressed, or empty for a command
};

// What a pupil uses to open `name`: the main window's menu command or a button of another
// window (the English start page, the division page) that shows it; none for a window
// that only a Load or the program shows.
Opener openerOf(const QString& name) {
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    if (rtk::MdiFrame* frame = windows.mdiFrame())
        for (QAction* command : frame->commands())
            if (command->property("shows").toString() == name)
                return {[command] { command->trigger(); }, {}};
    for (const QString& window : rtk::definedWindowNames()) {
        const auto definition = rtk::loadWindowDefinition(window, nullptr);
        // A button with behaviour of its own may need more than a press; the first window's
        // click on its picture is the way to the main window.
        if (!definition || (windows.hasBehaviour(window) && window != windows.startingWindow()))
            continue;
        for (const rtk::ControlDefinition& control : definition->controls)
            if (control.shows.contains(name))
                return {[&windows, window, control = control.objectName()] {
                            QWidget* widget = windows.form(window)->findChild<QWidget*>(control);
                            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                                button->click();
                            else if (auto* box = qobject_cast<rtk::PictureBox*>(widget))
                                click(box->surface());
                        },
                        window};
    }
    return {};
}

// Opens `name` by its menu command or button (or shows it) and waits for its first paint.
double timeOpening(const QString& name, bool* byCommand) {
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    const Opener opener = openerOf(name);
    *byCommand = bool(opener.open);
    if (!opener.buttonWindow.isEmpty())
        windows.show(opener.buttonWindow); // the page whose button is pressed
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    if (opener.open)
        opener.open();
    else
        windows.show(name);
    QWidget* window = windows.window(name);
    if (!window)
        return -1;
    QList<QWidget*> painted{window};
    if (auto* form = windows.form(name))
        painted.append(form);
    return untilPainted(painted, clock);
}

// A release at the centre of a row's rectangle on a map, in twips of its picture box, to
// the first paint of what it changes.
double timeRelease(rtk::PictureBox* map, QPointF twips, QWidget* changed) {
    QCoreApplication::processEvents();
    QWidget* surface = map->surface();
    const QPointF pixels = twips / rtk::TwipsPerPixel;
    QElapsedTimer clock;
    clock.start();
    QMouseEvent press(QEvent::MouseButtonPress, pixels, surface->mapToGlobal(pixels),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pixels, surface->mapToGlobal(pixels),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QCoreApplication::sendEvent(surface, &release);
    return untilPainted({changed}, clock);
}

void benchmarkMaps() {
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    auto* map = windows.form<rtk::DistrictMapWindow>(QStringLiteral("Form55"));
    auto* quiz = windows.form<rtk::MapQuizWindow>(QStringLiteral("Form58"));
    if (!map || !quiz)
        return;
    std::printf("\n## Maps: a release to the first paint of its answer (every row once)\n\n");
    QList<double> district;
    auto* mapBox = map->require<rtk::PictureBox>(QStringLiteral("Picture1"));
    for (const rtk::MapDistrict& row : map->districts()) {
        const rtk::MapRectangle& r = row.bounds;
        district.append(timeRelease(mapBox, {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0},
                                    mapBox->surface()));
    }
    QList<double> verdict;
    auto* quizBox = quiz->require<rtk::PictureBox>(QStringLiteral("Picture1"));
    auto* asked = quiz->require<rtk::TextLabel>(QStringLiteral("Label3"));
    auto* verdictLabel = quiz->require<rtk::TextLabel>(QStringLiteral("Label5"));
    for (const rtk::QuizDistrict& row : quiz->districts()) {
        if (!row.bounds)
            continue;
        asked->setText(row.name);
        verdictLabel->setText(QString());
        const rtk::MapRectangle& r = *row.bounds;
        verdict.append(timeRelease(quizBox, {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0},
                                   verdictLabel));
    }
    std::printf("| release | median | slowest |\n|---|---|---|\n");
    std::printf(
        "| district map: the district's picture, read from its file | %.1f ms | %.1f ms |\n",
        median(district), *std::max_element(district.begin(), district.end()));
    std::printf("| quiz: the verdict | %.1f ms | %.1f ms |\n", median(verdict),
                *std::max_element(verdict.begin(), verdict.end()));
}

int runBenchmark(int argc, char** argv) {
    const QString self = QString::fromLocal8Bit(argv[0]);
    const QString picture = QDir::current().filePath(QStringLiteral("21.jpg"));

    QList<double> splash, bare;
    long splashPeak = 0, barePeak = 0;
    for (int round = 0; round < Rounds; ++round) {
        const Sample s = timeChild(self, {QStringLiteral("--splash")});
        const Sample b = timeChild(self, {QStringLiteral("--bare"), picture});
        splash.append(s.milliseconds);
        bare.append(b.milliseconds);
        splashPeak = std::max(splashPeak, s.peakKiB);
        barePeak = std::max(barePeak, b.peakKiB);
    }
    std::printf("## Start-up to the first paint (median of %d runs each)\n\n", Rounds);
    std::printf("| process | time | peak memory |\n|---|---|---|\n");
    std::printf("| bare Qt window with one picture | %.1f ms | %ld MiB |\n", median(bare),
                barePeak / 1024);
    std::printf("| rtk, splash window | %.1f ms | %ld MiB |\n", median(splash), splashPeak / 1024);
    std::printf("\nratio rtk / bare: %.2f\n\n", median(splash) / median(bare));

    QApplication app(argc, argv);
    rtk::prepareApplication();
    // Run in the ready-to-run folder, which holds the player plugin.
    rtk::setSoundPluginFolder(QDir::currentPath());
    rtk::WindowManager::instance().setQuitHandler([] {});
    std::printf("## Opening each window (first showing, from its menu command or button to "
                "its first paint)\n\n");
    std::printf("| window | opened by | time |\n|---|---|---|\n");
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    // As the program starts: the first window, shown and painted, then the time a pupil
    // looks at it before the first click (the first slide comes after 1.5 s).
    const QString first = windows.startingWindow();
    QElapsedTimer looking;
    looking.start();
    windows.show(first);
    untilPainted({windows.window(first)}, looking);
    looking.start();
    while (looking.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList names = rtk::definedWindowNames();
    names.removeAll(QStringLiteral("MDIForm1"));
    // The main window comes with the first MDI child, which the click on the first window
    // opens; open it first so that the figures of the others do not include it.
    names.removeAll(QStringLiteral("Form1"));
    names.prepend(QStringLiteral("Form1"));
    for (const QString& name : names) {
        if (!rtk::WindowManager::instance().isKnown(name))
            continue;
        if (name == first) {
            std::printf("| %s | the program's start | opened before |\n", qPrintable(name));
            continue;
        }
        if (rtk::WindowManager::instance().exists(name)) {
            std::printf("| %s | an earlier window's Load | opened before |\n", qPrintable(name));
            continue;
        }
        bool byCommand = false;
        const double elapsed = timeOpening(name, &byCommand);
        std::printf("| %s%s | %s | %.1f ms |\n", qPrintable(name),
                    name == QLatin1String("Form1") ? " (with the main window)" : "",
                    byCommand ? "its command or button" : "the program", elapsed);
    }
    benchmarkMaps();
    std::printf("\npeak memory with every window open: %ld MiB\n", peakMemoryKiB() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && qstrcmp(argv[1], "--splash") == 0)
        return runSplash(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv, QString::fromLocal8Bit(argv[2]));
    return runBenchmark(argc, argv);
}
