// A window class that looks up a control its definition lacks, or one of another kind,
// is a fault of the program: it stops at once with a message naming the window and the
// control, in every build, rather than crashing later without a word. Each case runs in a
// child copy of this test program, which shows such a window and dies.

#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace rtk;

namespace {

const char* const ChildArgument = "--show-window-requiring";

// The error window's button is "Command1": a class that asks for the name misspelt, or
// for a name box under the button's name.
class DisagreeingWindow : public Form {
public:
    DisagreeingWindow(QString control, bool asNameBox)
        : control_(std::move(control)), asNameBox_(asNameBox) {}

protected:
    void attachHandlers() override {
        if (asNameBox_)
            require<QLineEdit>(control_);
        else
            require<QPushButton>(control_);
    }

private:
    QString control_;
    bool asNameBox_;
};

// The child: the program as it starts, with the error window given that class.
int showDisagreeingWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    test::prepareProgram();
    const QString control = QString::fromUtf8(argv[2]);
    const bool asNameBox = QByteArray(argv[3]) == "QLineEdit";
    test::windows().setBehaviour(
        "Form23", [control, asNameBox] { return new DisagreeingWindow(control, asNameBox); });
    test::windows().show("Form23");
    return 0; // reached only if the window came up regardless
}

} // namespace

class MissingControlTest : public QObject {
    Q_OBJECT
private slots:
    void stopsWithAMessage_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("kind");
        QTest::newRow("misspelt name") << "Comand1"
                                       << "QPushButton";
        QTest::newRow("another kind") << "Command1"
                                      << "QLineEdit";
    }
    void stopsWithAMessage() {
        QFETCH(QString, control);
        QFETCH(QString, kind);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {ChildArgument, control, kind});
        QVERIFY(child.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains("Window Form23 has no control " + control + " of kind " + kind),
                 qPrintable(errors));
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == ChildArgument)
        return showDisagreeingWindow(argc, argv);
    QApplication application(argc, argv);
    MissingControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_missingcontrol.moc"
