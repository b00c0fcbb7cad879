// Start-up benchmark. Run without arguments it measures, in one run:
//  - the time from starting a process to the first paint of its window, alternately for
//    the program (the splash window, the same steps as rtk's start-up) and for a bare Qt
//    Widgets window that shows one picture, and the ratio of the medians;
//  - the time to open each window of the program, from the request to its first paint;
//  - the peak memory (maximum resident set) of each kind of process.
// The child modes --splash and --bare are the two processes being timed.

#include "program/application.h"
#include "shell/splashwindow.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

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

// Opens `name` and waits for its first paint.
double timeOpening(const QString& name) {
    rtk::WindowManager& windows = rtk::WindowManager::instance();
    QElapsedTimer clock;
    clock.start();
    windows.show(name);
    QWidget* window = windows.window(name);
    if (!window)
        return -1;
    bool painted = false;
    struct Watch : QObject {
        bool* flag;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                *flag = true;
            return false;
        }
    } watch;
    watch.flag = &painted;
    window->installEventFilter(&watch);
    if (auto* form = windows.form(name))
        form->installEventFilter(&watch);
    while (!painted && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double elapsed = clock.nsecsElapsed() / 1e6;
    window->removeEventFilter(&watch);
    if (auto* form = windows.form(name))
        form->removeEventFilter(&watch);
    return elapsed;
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
    rtk::WindowManager::instance().setQuitHandler([] {});
    std::printf("## Opening each window (first showing, to its first paint)\n\n");
    std::printf("| window | time |\n|---|---|\n");
    QStringList names = rtk::definedWindowNames();
    names.removeAll(QStringLiteral("MDIForm1"));
    // The main window comes with the first MDI child; open a child first so that the
    // figures of the others do not include it.
    names.removeAll(QStringLiteral("Form1"));
    names.prepend(QStringLiteral("Form1"));
    for (const QString& name : names) {
        if (!rtk::WindowManager::instance().isKnown(name))
            continue;
        if (rtk::WindowManager::instance().exists(name)) {
            std::printf("| %s | opened before, by an earlier window's Load |\n", qPrintable(name));
            continue;
        }
        const double elapsed = timeOpening(name);
        std::printf("| %s%s | %.1f ms |\n", qPrintable(name),
                    name == QLatin1String("Form1") ? " (with the main window)" : "", elapsed);
    }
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
