// A sound server that accepts the connection and then never answers: the program still
// answers the pupil at once, the hymn page says that the sound device does not answer and
// keeps working, and the program ends promptly. The program runs as a child process of the
// test, since the media backend comes up once a process, for the server it is pointed to.

#include "pages/mediacontrol.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace rtk;
using test::windows;

namespace {

const char* const ProgramMode = "--program";
// How long the test's server listens; it stops by itself.
constexpr int ListenMs = 40000;

void say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QStringList mappedSoundLibraries() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {"cannot read /proc/self/maps"};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString library = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
        if ((library.startsWith("libQt6Multimedia") || library.startsWith("libgst") ||
             library.startsWith("libpulse")) &&
            !found.contains(library))
            found << library;
    }
    return found;
}

// The child: the program's windows as a pupil meets them, reporting on its output how long
// the event loop was held at most.
int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    test::prepareProgram();
    test::RuntimeFolder folder;
    windows().show("Form1");
    say("before the page: " + mappedSoundLibraries().join(' ')); // nothing, when all is well

    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout,
                     [&] { longest = std::max(longest, beat.restart()); });
    heart.start(5);
    QTest::qWait(100);
    longest = 0;
    beat.start();

    windows().mdiFrame()->findChild<QAction*>("s4")->trigger();
    auto* player = test::controlOf<MediaControl>("Form6", "MMControl1");
    if (!player)
        return 1;
    (void)QTest::qWaitFor([] { return !test::reportedProblems().isEmpty(); },
                          3 * MediaControl::AnswerWaitMs);
    for (const QString& message : test::reportedProblems())
        say("message: " + message);
    say(QStringLiteral("buttons enabled: %1")
            .arg(player->findChild<QToolButton*>("playPause")->isEnabled() ? "yes" : "no"));
    // The page keeps working, and closes at once.
    windows().window("Form6")->close();
    QTest::qWait(200);
    say(QStringLiteral("page exists: %1").arg(windows().exists("Form6") ? "yes" : "no"));
    say(QStringLiteral("longest wait: %1").arg(longest));
    say("ending");
    return 0;
}

} // namespace

class SoundServerTest : public QObject {
    Q_OBJECT
private slots:
    void aSilentSoundServerHoldsNothingUp() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> connections; // held open, never written to
        connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connections << socket;
        });
        QTimer::singleShot(ListenMs, &server, [&] {
            server.close();
            qDeleteAll(std::exchange(connections, {}));
        });

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER",
                           QStringLiteral("tcp:127.0.0.1:%1").arg(server.serverPort()));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList lines;
        QElapsedTimer sinceEnding;
        connect(&program, &QProcess::readyReadStandardOutput, [&] {
            while (program.canReadLine()) {
                lines << QString::fromUtf8(program.readLine()).trimmed();
                if (lines.last() == "ending")
                    sinceEnding.start();
            }
        });
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QCoreApplication::applicationFilePath(), {ProgramMode});
        QVERIFY(finished.wait(4 * MediaControl::AnswerWaitMs));
        QVERIFY2(sinceEnding.isValid(), qPrintable(lines.join('\n')));
        const qint64 ending = sinceEnding.elapsed();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // The program did talk to this server.
        QVERIFY(!connections.isEmpty());
        QVERIFY2(lines.contains("before the page:"), qPrintable(lines.join('\n')));
        const QStringList messages = lines.filter(QRegularExpression("^message: "));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("«gimn.wav»") &&
                     messages[0].contains("звуковое устройство не отвечает"),
                 qPrintable(messages[0]));
        QVERIFY(lines.contains("buttons enabled: no"));
        QVERIFY(lines.contains("page exists: no"));
        const QStringList wait = lines.filter(QRegularExpression("^longest wait: "));
        QCOMPARE(wait.size(), 1);
        qInfo("%s ms, the end %lld ms", qPrintable(wait[0]), ending);
        QVERIFY2(wait[0].section(' ', 2).toInt() < 100, qPrintable(wait[0]));
        // The end waits a moment for the backend's thread, no longer.
        QVERIFY2(ending < 2000, qPrintable(QString::number(ending)));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], ProgramMode) == 0)
        return runProgram(argc, argv);
    QCoreApplication app(argc, argv);
    SoundServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundserver.moc"
