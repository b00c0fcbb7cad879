// The hymn page and its player: the recording plays once each time the page is created,
// from its beginning, and ends with the page; a recording that cannot be played is told of
// once and leaves a working page. The test machine has no sound device, so playback goes
// into nothing while its position advances.

#include "pages/mediacontrol.h"
#include "pages/pagecontrols.h"
#include "pages/playerplugin.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QPluginLoader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace rtk;
using test::windows;

namespace {

// Stands in for the media control and writes down every property the page sets.
class RecordingPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Command READ text WRITE setCommand)
    Q_PROPERTY(bool Notify READ flag WRITE setNotify)
    Q_PROPERTY(bool Wait READ flag WRITE setWait)
    Q_PROPERTY(bool Shareable READ flag WRITE setShareable)
    Q_PROPERTY(QString DeviceType READ text WRITE setDeviceType)
    Q_PROPERTY(QString FileName READ text WRITE setFileName)
public:
    using QWidget::QWidget;
    // The log is shared by all instances, since the page creates the player itself. It outlives
    // the player and the test, so cleanup has to empty it.
    static QStringList& log() {
        static QStringList entries;
        return entries;
    }
    // The readers exist only because the properties need them; they return fixed values and leave
    // no trace in the log.
    QString text() const { return {}; }
    bool flag() const { return false; }
    // Setting a property by its name calls the matching setter, so the entries stand in the order
    // of the page's commands: Command set to Close adds "Command=Close".
    void setCommand(const QString& value) { log() << "Command=" + value; }
    void setNotify(bool value) { log() << "Notify=" + boolText(value); }
    void setWait(bool value) { log() << "Wait=" + boolText(value); }
    void setShareable(bool value) { log() << "Shareable=" + boolText(value); }
    void setDeviceType(const QString& value) { log() << "DeviceType=" + value; }
    void setFileName(const QString& value) { log() << "FileName=" + value; }

private:
    static QString boolText(bool value) { return value ? "true" : "false"; }
};

// A PCM WAV file of silence: 8 kHz, 16-bit mono.
QByteArray readFile(const QString& path) {
    // A file that can't be opened gives the same empty array as an empty file, so the recording
    // and the plugin are checked by size after they are read.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file written only in part counts as a failure, too.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sound libraries that only the player plugin may bring into the process.
QStringList mappedSoundLibraries() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    QStringList found;
    // Each line of the map describes one mapping and ends with the path of its file, if it has
    // one. The text after the last blank is cut down to the file name, so
    // /usr/lib/libgstreamer-1.0.so.0 gives libgstreamer-1.0.so.0.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString library =
            QFileInfo(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))).fileName();
        // A library is mapped in several pieces and so has several lines. It is listed once, which
        // the first test relies on when it expects exactly one match.
        if ((library.startsWith("libQt6Multimedia") || library.startsWith("libgst") ||
             library.startsWith("libpulse")) &&
            !found.contains(library))
            found << library;
    }
    return found;
}

// The number of recordings that the player plugin's backend holds open.
int heldRecordings() {
    // Qt shares one root object among all loaders of the same plugin file, so this asks the object
    // that the program's own loader gets. Destroying the local loader does not unload the plugin.
    // The result -1 means that it could not be loaded, as distinct from 0 recordings held.
    QPluginLoader plugin(QStringLiteral(RTK_RUNTIME_DIR "/") + soundPluginFileName());
    QObject* root = plugin.instance();
    return root ? root->property("heldRecordings").toInt() : -1;
}

// 8000 samples of 2 bytes make 16000 bytes a second, so 300 ms give 4800 bytes. The product is
// formed in int, which holds durations up to 134217 ms.
QByteArray silentWave(int milliseconds) {
    const quint32 dataBytes = quint32(8000 * 2 * milliseconds / 1000);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down just the four letters; the stream operator for texts would add a
    // length before them.
    out.writeRawData("RIFF", 4);
    // The size counts everything after this field: 4 bytes of WAVE, 24 of the format chunk and 8
    // of the data chunk's head make 36, then come the samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: coding 1 for PCM, one channel, 8000 samples and 16000
    // bytes a second, 2 bytes a sample, 16 bits. The coding stands at byte 20 of the file, where
    // the unknown coding case overwrites it.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // The samples go into the array behind the stream's back, which works because the stream
    // writes nothing more. Zero is silence in signed 16-bit sound.
    bytes.append(QByteArray(int(dataBytes), '\0'));
    return bytes;
}

// Hidden widgets and those without a parent are counted too, so a player left behind by a closed
// page would show up.
int mediaControlCount() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<MediaControl*>(widget) ? 1 : 0;
    return count;
}

} // namespace

// Each test starts from the main window, opens Form6 by its menu command through openPage and then
// watches the player's mode, position and reports. The page's Load opens the recording, so a test
// that needs another gimn.wav must write it before openPage.
class HymnPageTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The menu command is looked up in the main window,
    // so a test must not start without one.
    void init() {
        startTest();
        windows().show("Form1");
        QVERIFY(windows().mdiFrame());
    }
    void cleanup() {
        endTest();
        // The control factory is static, so the one set by loadSetsTheEightPropertiesInOrder would
        // otherwise stay in force for the tests after it, which need the real player.
        registerPageControls();
        RecordingPlayer::log().clear();
    }

    // First: the page has not been created yet in this process.
    void theSoundStackComesOnlyWithThePage() {
        // The program itself links none of it,
        QProcess ldd;
        ldd.start("ldd", {RTK_RUNTIME_DIR "/rtk"});
        QVERIFY(ldd.waitForFinished(10000));
        const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // This shows that ldd gave a real list. With empty output the checks below would pass
        // without proving a thing.
        QVERIFY2(linked.contains("libQt6Widgets"), qPrintable(linked));
        for (const char* library : {"libQt6Multimedia", "libgst", "libpulse"})
            QVERIFY2(!linked.contains(library), qPrintable(linked));
        // and a process with the program's windows maps none of it until the page opens.
        QVERIFY(windows().isShown("Form1"));
        QCOMPARE(mappedSoundLibraries(), QStringList());
        openPage();
        const QStringList mapped = mappedSoundLibraries();
        // The pattern ends the name at .so, so that companions such as libQt6MultimediaWidgets are
        // not counted.
        QVERIFY2(mapped.filter(QRegularExpression("^libQt6Multimedia\\.so")).size() == 1,
                 qPrintable(mapped.join(' ')));
    }

    void pageShowsItsTextAndItsPlayer() {
        MediaControl* player = openPage();
        QVERIFY(player);
        Form* page = windows().form("Form6");
        QCOMPARE(page->caption(), QString("Гимн"));
        QCOMPARE(page->require<TextLabel>("Label1")->text(), QString("Гимн"));
        QVERIFY(page->require<TextLabel>("Label2")->text().contains("Сандаар, дойдум"));
        QCOMPARE(player->geometry(), twipsToPixels(3720, 3720, 420, 855));
        QVERIFY(player->isVisible());
        // The player lies over the text, which stays below it.
        QCOMPARE(page->childAt(player->geometry().center())->parentWidget(), player);
        QVERIFY(test::reportedProblems().isEmpty());
    }

    void playsFromTheBeginningWhenCreated() {
        MediaControl* player = openPage();
        QCOMPARE(player->mode(), MediaControl::Mode::Playing);
        // Positions are in milliseconds. Passing 300 shows that the sound advances, and staying
        // below 3000 that it began at the start; the gap leaves time for a slow machine.
        QTRY_VERIFY(player->position() > 300);
        QVERIFY(player->position() < 3000);
        QVERIFY(player->length() > 60000);
        QVERIFY(playPause(player)->isEnabled());
        QVERIFY(stop(player)->isEnabled());
    }

    void showingAgainNeitherRestartsNorDoubles() {
        MediaControl* player = openPage();
        QTRY_VERIFY(player->position() > 500);
        // A restart would put the position back to 0, below this value, and so fail the comparison
        // after the command.
        const qint64 before = player->position();
        menuCommand()->trigger();
        // The same object must still be there: a page created anew would have a new player.
        QCOMPARE(controlOf(), player);
        QCOMPARE(player->mode(), MediaControl::Mode::Playing);
        QVERIFY(player->position() >= before);
        QCOMPARE(mediaControlCount(), 1);
    }

    void closingEndsTheSoundAndTheNextCreationStartsAgain_data() {
        QTest::addColumn<bool>("closeMainWindow");
        QTest::newRow("page's close box") << false;
        QTest::newRow("main window's close box") << true;
    }
    void closingEndsTheSoundAndTheNextCreationStartsAgain() {
        QFETCH(bool, closeMainWindow);
        // QPointer becomes null when the player is destroyed, which a plain pointer could not
        // show.
        QPointer<MediaControl> player = openPage();
        // The first player must pass 1000 ms, because the check at the end takes a position below
        // 1000 as proof that the next one started afresh and did not go on from here.
        QTRY_VERIFY(player->position() > 1000);
        // Seeing 1 here gives the later 0 its meaning: the count does follow the recording.
        QCOMPARE(heldRecordings(), 1);
        if (closeMainWindow)
            windows().mdiFrame()->close();
        else
            windows().window("Form6")->close();
        // The player goes with its page, and the sound with the player.
        QTRY_VERIFY(!player);
        // The backend lets go of the recording soon after, on its own thread.
        QTRY_COMPARE(heldRecordings(), 0);
        QCOMPARE(mediaControlCount(), 0);

        // The menu command went with the main window, so showing Form1 must bring that window back
        // before openPage can look for it.
        if (closeMainWindow)
            windows().show("Form1");
        MediaControl* next = openPage();
        QCOMPARE(next->mode(), MediaControl::Mode::Playing);
        QTRY_VERIFY(next->position() > 0);
        QVERIFY(next->position() < 1000);
    }

    void playsOnceToItsEndAndStaysOpen() {
        folder().write("gimn.wav", silentWave(300));
        MediaControl* player = openPage();
        // The player is already playing when openPage returns, so the one change counted below is
        // that from Playing to Stopped.
        QSignalSpy modes(player, &MediaControl::modeChanged);
        QTRY_COMPARE(player->mode(), MediaControl::Mode::Stopped);
        // This wait is as long as the whole recording, so a repeated play would show as a further
        // change of mode.
        QTest::qWait(300);
        QCOMPARE(player->mode(), MediaControl::Mode::Stopped);
        QCOMPARE(modes.count(), 1);
        // Open, and ready to be played again by the pupil.
        QVERIFY(playPause(player)->isEnabled());
        QVERIFY(!stop(player)->isEnabled());
        test::click(playPause(player));
        QCOMPARE(player->mode(), MediaControl::Mode::Playing);
        QVERIFY(test::reportedProblems().isEmpty());
    }

    // The bar under the buttons, as drawn: its track fills from the left as the hymn plays,
    // to the end with the recording's end, and shows nothing played while nothing can be.
    void thePositionBarFillsAsTheHymnPlays() {
        // Two seconds leave time to look at the bar before the end is reached.
        folder().write("gimn.wav", silentWave(2000));
        MediaControl* player = openPage();
        QWidget* bar = player->findChild<QWidget*>("progress");
        QVERIFY(bar);
        QCOMPARE(bar->y() + bar->height(), player->height()); // under the buttons
        QVERIFY(bar->y() >= stop(player)->geometry().bottom());
        // Not exactly 0, since the recording has been playing since the page opened.
        QVERIFY(playedPart(bar) < 0.2);
        QTRY_VERIFY(player->position() > 800);
        const double halfway = playedPart(bar);
        // 800 of 2000 ms is 0.4. The bounds stand for 500 and 1500 ms, which leaves room for the
        // time that the drawing takes.
        QVERIFY2(halfway > 0.25 && halfway < 0.75, qPrintable(QString::number(halfway)));
        QTRY_COMPARE(player->mode(), MediaControl::Mode::Stopped);
        QVERIFY2(playedPart(bar) > 0.7, qPrintable(QString::number(playedPart(bar))));

        windows().window("Form6")->close();
        // The old page must be gone first. Otherwise the menu command could show it again, and its
        // Load would not read the new file.
        QTRY_VERIFY(!windows().exists("Form6"));
        // Only the first tag of a WAV file is left, so nothing can be played and the bar must stay
        // empty.
        folder().write("gimn.wav", "RIFF");
        player = openPage();
        QTRY_COMPARE(test::reportedProblems().size(), 1);
        QCOMPARE(playedPart(player->findChild<QWidget*>("progress")), 0.0);
    }

    void buttonsPauseStopAndPlay() {
        MediaControl* player = openPage();
        QTRY_VERIFY(player->position() > 300);
        test::click(playPause(player));
        QCOMPARE(player->mode(), MediaControl::Mode::Paused);
        const qint64 clickedAt = player->position();
        // The backend stops where the recording stands when the command reaches it.
        QTest::qWait(200);
        const qint64 pausedAt = player->position();
        // The mode changes at the click, but the position may run on for a moment. Playing on
        // through the whole wait would add about 200 ms, so a smaller gain shows that the sound
        // stopped on the way.
        QVERIFY(pausedAt - clickedAt < 200);
        QTest::qWait(300);
        // Two readings 300 ms apart must be equal, which only a recording that stands still can
        // give.
        QCOMPARE(player->position(), pausedAt);
        QVERIFY(stop(player)->isEnabled());

        test::click(stop(player));
        QCOMPARE(player->mode(), MediaControl::Mode::Stopped);
        // Stop goes back to the beginning, unlike pause, so the next play starts from 0.
        QCOMPARE(player->position(), qint64(0));
        QVERIFY(!stop(player)->isEnabled());

        test::click(playPause(player));
        QCOMPARE(player->mode(), MediaControl::Mode::Playing);
        QTRY_VERIFY(player->position() > 0);
        QVERIFY(player->position() < 1500);
    }

    void notifiedCommandsReportTheirEnd() {
        folder().write("short.wav", silentWave(300));
        // This player has no page and is never shown; its commands are given directly, by property
        // name as a page gives them.
        MediaControl player;
        QSignalSpy done(&player, &MediaControl::done);
        player.setProperty("FileName", "short.wav");
        player.setProperty("Notify", true);
        player.setProperty("Command", "Open");
        QVERIFY(!player.notify()); // for one command only
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.takeFirst().first().toBool(), true);

        player.setProperty("Command", "Play");
        // The recording lasts 300 ms, so its end falls within this wait and a report would have
        // come by now.
        QTest::qWait(500);
        QVERIFY(done.isEmpty()); // no report asked for this time

        player.setProperty("Notify", true);
        player.setProperty("Command", "Play");
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.takeFirst().first().toBool(), true);
        QCOMPARE(player.mode(), MediaControl::Mode::Stopped);

        // A notified play that is cut off reports that it did not end well.
        player.setProperty("Notify", true);
        player.setProperty("Command", "Play");
        // Play has used up Notify, so Close asks for no report of its own. The single report is
        // that of the interrupted Play, and it comes during this call, before the event loop runs
        // again.
        player.setProperty("Command", "Close");
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.takeFirst().first().toBool(), false);
        QCOMPARE(player.mode(), MediaControl::Mode::NotOpen);

        player.setProperty("FileName", "none.wav");
        player.setProperty("Notify", true);
        player.setProperty("Command", "Open");
        // An Open that fails on a missing file reports at once, so there is no need to wait.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.takeFirst().first().toBool(), false);
        // Only the missing file counts as a problem; cutting off the notified play did not add
        // one.
        QCOMPARE(test::reportedProblems().size(), 1);
    }

    void loadSetsTheEightPropertiesInOrder() {
        // This has to be set before the page is created, because the page's controls are made
        // then.
        Form::setControlFactory(ControlKind::MediaControl,
                                [](QWidget* parent) { return new RecordingPlayer(parent); });
        // openPage is of no use here, as it waits for a MediaControl and this page holds a
        // RecordingPlayer.
        menuCommand()->trigger();
        QVERIFY(windows().isShown("Form6"));
        // Comparing the whole list checks the order along with the values: the file name must be
        // set before Open, and Open must come before Play.
        QCOMPARE(RecordingPlayer::log(),
                 (QStringList{"Command=Close", "Notify=false", "Wait=true", "Shareable=false",
                              "DeviceType=WaveAudio", "FileName=gimn.wav", "Command=Open",
                              "Command=Play"}));
        // Shown again: the Load does not run again.
        menuCommand()->trigger();
        // The log keeps growing until cleanup, so a second Load would have made it 16 entries.
        QCOMPARE(RecordingPlayer::log().size(), 8);
    }

    void aBadRecordingIsToldOfOnceAndThePageWorks_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing"
                                 << "файл не найден в папке программы";
        QTest::newRow("a folder") << "folder"
                                  << "это папка, а не файл";
        QTest::newRow("a named pipe") << "pipe"
                                      << "это не обычный файл";
        QTest::newRow("not a recording") << "text"
                                         << "не является звукозаписью";
        QTest::newRow("header only") << "header"
                                     << "файл обрезан";
        QTest::newRow("a JPEG renamed") << "jpeg"
                                        << "не является звукозаписью";
        QTest::newRow("cut to 100 bytes") << "cut to 100"
                                          << "файл обрезан";
        QTest::newRow("cut in half") << "cut in half"
                                     << "файл обрезан";
        // Whole, but in a coding that the backend does not know: it says so itself.
        QTest::newRow("an unknown sound coding") << "unknown coding"
                                                 << "не является звукозаписью";
    }
    void aBadRecordingIsToldOfOnceAndThePageWorks() {
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        // The recording is read before it is removed, since the cut cases are made from its bytes.
        const QByteArray recording = readFile(folder().filePath("gimn.wav"));
        QVERIFY(recording.size() > 1000000);
        // The name must be free, because mkdir and mkfifo fail on one that exists. For the missing
        // case this removal is all the damage there is.
        folder().remove("gimn.wav");
        const QByteArray path = QFile::encodeName(folder().filePath("gimn.wav"));
        // The header case keeps 20 of 44 header bytes and so ends just before the coding. The
        // unknown coding case changes only bytes 20 and 21, so all sizes still agree. The pipe has
        // no writer, and opening it for reading in the ordinary way would block the test.
        if (damage == "folder")
            QVERIFY(QDir(folder().path()).mkdir("gimn.wav"));
        else if (damage == "pipe")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (damage == "text")
            folder().write("gimn.wav", "Гимн республики, слова и музыка.\n");
        else if (damage == "header")
            folder().write("gimn.wav", silentWave(1000).left(20));
        else if (damage == "jpeg")
            folder().write("gimn.wav", readFile(folder().filePath("21.jpg")));
        else if (damage == "cut to 100")
            folder().write("gimn.wav", recording.left(100));
        else if (damage == "cut in half")
            folder().write("gimn.wav", recording.left(recording.size() / 2));
        else if (damage == "unknown coding")
            folder().write("gimn.wav", silentWave(1000).replace(20, 2, "\x77\x77"));

        // The page is created twice with the same damage. The number of problems must equal the
        // number of the round, 1 and then 2: one report for each creation.
        for (int creation = 1; creation <= 2; ++creation) {
            MediaControl* player = openPage();
            QVERIFY(windows().isShown("Form6"));
            QVERIFY(windows().form("Form6")->require<TextLabel>("Label2")->text().size() > 700);
            // The backend may find the fault only after the page is shown, hence the wait.
            QTRY_COMPARE(test::reportedProblems().size(), creation);
            QTest::qWait(200); // the backend tells of a fault more than once
            QCOMPARE(test::reportedProblems().size(), creation);
            const QString message = test::reportedProblems().last();
            QVERIFY2(message.contains("«gimn.wav»"), qPrintable(message));
            QVERIFY2(message.contains(cause), qPrintable(message));
            QCOMPARE(player->mode(), MediaControl::Mode::NotOpen);
            QVERIFY(!playPause(player)->isEnabled());
            QVERIFY(!stop(player)->isEnabled());
            // A click on the disabled button must change nothing.
            test::click(playPause(player));
            QCOMPARE(player->mode(), MediaControl::Mode::NotOpen);
            // Each new creation of the page tells of it again.
            windows().window("Form6")->close();
            // The next round needs a new page, so the old one has to be gone before the menu
            // command is given again.
            QTRY_VERIFY(!windows().exists("Form6"));
        }
    }

    void aMissingOrBrokenPlayerIsToldOfAndThePageWorks_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing"
                                 << "нет проигрывателя «rtkplayer.so» в папке программы";
        // This row and the two after it expect the same opening words; what follows them in the
        // message is checked in the test, by the kind of damage.
        QTest::newRow("a folder") << "folder"
                                  << "проигрыватель «rtkplayer.so» в папке программы";
        QTest::newRow("not a library") << "text"
                                       << "проигрыватель «rtkplayer.so» в папке программы";
        QTest::newRow("cut short") << "cut"
                                   << "проигрыватель «rtkplayer.so» в папке программы";
    }
    void aMissingOrBrokenPlayerIsToldOfAndThePageWorks() {
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        // The folder stays empty for the missing case. It is declared before the guard below and
        // so destroyed after it, when the program no longer looks for its plugin there.
        QTemporaryDir elsewhere;
        const QString plugin = elsewhere.filePath("rtkplayer.so");
        if (damage == "folder")
            QVERIFY(QDir(elsewhere.path()).mkdir("rtkplayer.so"));
        else if (damage == "text")
            QVERIFY(writeFile(plugin, "Проигрыватель гимна.\n"));
        else if (damage == "cut") {
            const QByteArray whole = readFile(RTK_RUNTIME_DIR "/rtkplayer.so");
            // The ELF header whole, its segments cut off.
            QVERIFY(whole.size() > 40000);
            QVERIFY(writeFile(plugin, whole.left(16384)));
        }
        setSoundPluginFolder(elsewhere.path());
        // A failed check leaves the test early. The guard still puts the folder back, so that
        // later tests find the real plugin.
        const auto back = qScopeGuard([] { setSoundPluginFolder(RTK_RUNTIME_DIR); });

        MediaControl* player = openPage();
        QVERIFY(windows().isShown("Form6"));
        QVERIFY(windows().form("Form6")->require<TextLabel>("Label2")->text().size() > 700);
        QTRY_COMPARE(test::reportedProblems().size(), 1);
        const QString message = test::reportedProblems().last();
        // The message names the recording that can't be played as well as the player that is at
        // fault.
        QVERIFY2(message.contains("«gimn.wav»") && message.contains(cause), qPrintable(message));
        if (damage == "folder")
            QVERIFY2(message.contains("это папка, а не файл"), qPrintable(message));
        else if (damage != "missing")
            QVERIFY2(message.contains("повреждён или собран не для этой программы"),
                     qPrintable(message));
        QVERIFY2(test::isWordedInRussian(message), qPrintable(message));
        QCOMPARE(player->mode(), MediaControl::Mode::NotOpen);
        QVERIFY(!playPause(player)->isEnabled());
        QVERIFY(!stop(player)->isEnabled());
        test::click(playPause(player));
        QCOMPARE(player->mode(), MediaControl::Mode::NotOpen);
        windows().window("Form6")->close();
        QTRY_VERIFY(!windows().exists("Form6"));

        // The plugin is looked for again at the next creation.
        setSoundPluginFolder(RTK_RUNTIME_DIR);
        player = openPage();
        QCOMPARE(player->mode(), MediaControl::Mode::Playing);
        QTRY_VERIFY(player->position() > 0);
        // The one problem is that of the first creation; the second, with the real plugin, added
        // none.
        QCOMPARE(test::reportedProblems().size(), 1);
    }

private:
    // Looked up at each call and not kept, because a test may close the main window and open
    // another. The main window must exist when this is called.
    QAction* menuCommand() const { return windows().mdiFrame()->findChild<QAction*>("s4"); }
    MediaControl* controlOf() const { return test::controlOf<MediaControl>("Form6", "MMControl1"); }
    // Opens the page by its menu command and waits until its player has carried out what
    // the page's Load told it, which it does right after its first paint.
    MediaControl* openPage() const {
        menuCommand()->trigger();
        MediaControl* player = controlOf();
        // Waiting runs the event loop, without which the first paint would not come. If the wait
        // runs out there is only a warning, and the caller's own checks fail. A page without the
        // control gives null.
        if (player && !QTest::qWaitFor([player] { return player->hasStarted(); }))
            qWarning("the player did not start");
        return player;
    }
    // The share of the bar's width drawn in the colour of what has been played, along its
    // middle row.
    static double playedPart(QWidget* bar) {
        // The bar is drawn into an image, so the test sees what the pupil would see and not a
        // stored value.
        const QImage image = bar->grab().toImage();
        const QRgb played = bar->palette().color(QPalette::Highlight).rgb();
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, image.height() / 2) == played ? 1 : 0;
        // Both numbers are in image pixels, so a scaled screen does not change the share: 40
        // played columns of 100 give 0.4.
        return double(count) / image.width();
    }
    static QToolButton* playPause(MediaControl* player) {
        return player->findChild<QToolButton*>("playPause");
    }
    static QToolButton* stop(MediaControl* player) {
        return player->findChild<QToolButton*>("stop");
    }
};

QTEST_MAIN(HymnPageTest)
#include "tst_hymnpage.moc"
