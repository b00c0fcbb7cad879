// The program's start as main() makes it: a worker decodes the first window's pictures
// while the application is being constructed. What the pupil sees must be what a start
// without the worker shows.

#include "program/application.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QThreadPool>
#include <QtTest>

using namespace rtk;

namespace {

QStringList& messages() {
    static QStringList list;
    return list;
}

void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform's note on a missing runtime folder says nothing of the start.
    if (type != QtDebugMsg && !message.startsWith(QLatin1String("QStandardPaths:")))
        messages().append(message);
}

QImage rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Constructing the application beside the worker gives no warning (such as an
    // application made outside the main thread).
    void startsWithoutWarnings() { QCOMPARE(messages(), QStringList()); }

    // The splash shows its own picture, and every window, the splash and the main window
    // with its first page, carries the program's emblem.
    void windowsShowWhatTheyWould() {
        WindowManager& windows = test::windows();
        windows.show(windows.startingWindow());
        QCOMPARE(windows.startingWindow(), QString("Form53"));
        auto* picture = windows.form("Form53")->findChild<PictureBox*>("Picture1");
        QVERIFY(picture);
        QCOMPARE(rgb32(picture->surface()->picture()),
                 rgb32(QImage(embeddedPicturePath("Form53_Picture1.bmp"))));

        windows.show("Form1");
        QVERIFY(windows.isShown("Form1"));
        const QImage emblem = rgb32(QImage(embeddedPicturePath("Form7_Picture1.jpg")));
        QVERIFY(!emblem.isNull());
        const QList<QWidget*> shown{windows.window("Form53"), windows.mdiFrame(),
                                    windows.window("Form1")};
        for (QWidget* window : shown) {
            QVERIFY(window);
            test::verifyIsEmblem(window->windowIcon(), emblem);
            if (QTest::currentTestFailed())
                return;
        }
        test::resetWindows();
    }
};

int main(int argc, char** argv) {
    qInstallMessageHandler(recordMessage);
    prepareBeforeApplication();
    QApplication application(argc, argv);
    test::prepareProgram();
    // Until the worker has ended, its messages count too; the test's log takes them after.
    QThreadPool::globalInstance()->waitForDone();
    qInstallMessageHandler(nullptr);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
