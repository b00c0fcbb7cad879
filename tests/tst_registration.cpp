// The registration windows: the typed name goes into the one program-wide pupil name and
// opens the test; an empty name box brings up the error window instead. Both languages
// follow the same rules, so most cases run for each of them.

#include "assessment/pupilname.h"
#include "testsupport.h"
#include "windowmodel/controls.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace rtk;
using test::windows;

namespace {

struct Registration {
    QString window;
    QString errorWindow;
    QString testWindow;
    QString questionFile;
    QString gradeSuffix;
};

Registration registrationFor(const QString& window) {
    if (window == "Form22")
        return {"Form22", "Form23", "Form19", "tirna.txt", "       Ваша оценка"};
    return {"Form34", "Form35", "Form47", "rt(k).txt", "       Your estimate"};
}

void addLanguages() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Russian") << "Form22";
    QTest::newRow("English") << "Form34";
}

QLineEdit* nameBox(const Registration& registration) {
    return test::controlOf<QLineEdit>(registration.window, "Text1");
}

// Clicks into the name box and types `name` key by key, Cyrillic letters included.
void typeName(const Registration& registration, const QString& name) {
    QLineEdit* box = nameBox(registration);
    QTest::mouseClick(box, Qt::LeftButton);
    for (const QChar character : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The program's own ways to a registration: the main window's menu command "Тест" (the
// Russian start page first, as the program starts), or the English start page's button
// "test", which hides the start page.
void openRegistration(const Registration& registration) {
    if (registration.window == "Form22") {
        if (!windows().mdiFrame())
            windows().show("Form1");
        windows().mdiFrame()->findChild<QAction*>("test")->trigger();
    } else {
        windows().show("republic");
        test::click(test::controlOf<QPushButton>("republic", "Command12"));
    }
}

void pressEnter(const Registration& registration) {
    test::click(test::controlOf<QPushButton>(registration.window, "Command1"));
}

// A valid file of `questions` questions whose texts all begin with `tag`.
QByteArray questionFile(int questions, const QByteArray& tag) {
    QByteArray file = QByteArray::number(questions) + ",3\r\n";
    for (int question = 1; question <= questions; ++question) {
        const QByteArray number = QByteArray::number(question);
        file += "\"" + tag + " question " + number + "\"," + tag + " " + number + ".1," + tag +
                " " + number + ".2," + tag + " " + number + ".3\r\n";
    }
    return file;
}

int createdCount(const QSignalSpy& spy, const QString& window) {
    int count = 0;
    for (const QList<QVariant>& arguments : spy)
        count += arguments.at(0).toString() == window;
    return count;
}

// Whether `window` is the one in front: the active sub-window of the main window for an
// MDI child, the active window of the desktop for a top-level window.
bool isInFront(const QString& window) {
    QWidget* frame = windows().window(window);
    if (auto* child = qobject_cast<QMdiSubWindow*>(frame))
        return child->mdiArea()->activeSubWindow() == child &&
               child->mdiArea()->subWindowList(QMdiArea::StackingOrder).last() == child;
    return QApplication::activeWindow() == frame;
}

// Presses "Следующий" / "Next" `times` times, keeping the selected option.
void pressNext(const QString& testWindow, int times) {
    for (int press = 0; press < times; ++press)
        test::click(test::controlOf<QPushButton>(testWindow, "CmdSled"));
}

} // namespace

class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareProgram(); }
    void init() {
        folder_ = std::make_unique<test::RuntimeFolder>();
        folder_->write("tirna.txt", questionFile(20, "Ru"));
        folder_->write("rt(k).txt", questionFile(20, "En"));
        pupilName() = QStringLiteral("Earlier pupil");
    }
    void cleanup() {
        test::resetWindows();
        folder_.reset();
    }

    void emptyNameShowsTheErrorWindow_data() { addLanguages(); }
    void emptyNameShowsTheErrorWindow() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        windows().show(registration.window);
        pressEnter(registration);

        QVERIFY(windows().isShown(registration.errorWindow));
        QTRY_VERIFY(isInFront(registration.errorWindow));
        QVERIFY(windows().isShown(registration.window));
        QVERIFY(!windows().exists(registration.testWindow));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
        QCOMPARE(nameBox(registration)->text(), QString());

        // A second empty press keeps the one error window in front.
        Form* errorWindow = windows().form(registration.errorWindow);
        pressEnter(registration);
        QCOMPARE(windows().form(registration.errorWindow), errorWindow);
        QTRY_VERIFY(isInFront(registration.errorWindow));
        QVERIFY(test::reportedProblems().isEmpty());
    }

    void okHidesTheErrorWindow_data() { addLanguages(); }
    void okHidesTheErrorWindow() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        windows().show(registration.window);
        pressEnter(registration);
        test::click(test::controlOf<QPushButton>(registration.errorWindow, "Command1"));

        QVERIFY(!windows().isShown(registration.errorWindow));
        QVERIFY(windows().exists(registration.errorWindow));
        QVERIFY(windows().isShown(registration.window));
        QVERIFY(!windows().exists(registration.testWindow));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
    }

    // The registration window stays usable beside its error window, which stays shown.
    void registrationWhileTheErrorWindowIsShown_data() { addLanguages(); }
    void registrationWhileTheErrorWindowIsShown() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        windows().show(registration.window);
        pressEnter(registration);
        typeName(registration, "Иванов Пётр");
        pressEnter(registration);

        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().isShown(registration.window));
        QVERIFY(windows().isShown(registration.errorWindow));
        QCOMPARE(pupilName(), QString("Иванов Пётр"));
        QCOMPARE(nameBox(registration)->text(), QString());
    }

    // Nothing is trimmed: the blanks are the name, and the grade line begins with them.
    void nameOfBlanksIsAName_data() { addLanguages(); }
    void nameOfBlanksIsAName() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        windows().show(registration.window);
        typeName(registration, "   ");
        pressEnter(registration);

        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().exists(registration.errorWindow));
        QCOMPARE(pupilName(), QString("   "));
        pressNext(registration.testWindow, 19);
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "Label2")->text(),
                 "   " + registration.gradeSuffix);
    }

    void focusAtCreation_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focused");
        // Form22 stores its button before the name box in the tab order, Form34 after it.
        QTest::newRow("Russian") << "Form22"
                                 << "Command1";
        QTest::newRow("English") << "Form34"
                                 << "Text1";
    }
    void focusAtCreation() {
        QFETCH(QString, window);
        QFETCH(QString, focused);
        windows().show(window);
        QTRY_COMPARE(QApplication::focusWidget(), test::controlOf(window, focused));
    }

    // Both ways to a registration show it with an empty name box; a registration empties
    // the box, and the window shown again for the next pupil is the same one, still empty.
    void openersShowTheRegistration_data() { addLanguages(); }
    void openersShowTheRegistration() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        openRegistration(registration);
        QVERIFY(windows().isShown(registration.window));
        QVERIFY(!windows().isShown("republic"));
        Form* shown = windows().form(registration.window);
        QCOMPARE(nameBox(registration)->text(), QString());
        typeName(registration, "Petrov");
        pressEnter(registration);
        QVERIFY(windows().isShown(registration.testWindow));
        QCOMPARE(pupilName(), QString("Petrov"));
        QCOMPARE(nameBox(registration)->text(), QString());

        // The English test's Load has shown the start page again, behind the test window,
        // so its button is there for the next pupil.
        openRegistration(registration);
        QVERIFY(windows().isShown(registration.window));
        QCOMPARE(windows().form(registration.window), shown);
        QCOMPARE(nameBox(registration)->text(), QString());
    }

    // A test window that exists is only shown: no Load, no reading of the question file;
    // the test under way goes on, and the grade line takes the new name.
    void registrationWhenTheTestWindowExists_data() { addLanguages(); }
    void registrationWhenTheTestWindowExists() {
        QFETCH(QString, window);
        const Registration registration = registrationFor(window);
        const QString tag = window == "Form22" ? "Ru" : "En";
        openRegistration(registration);
        typeName(registration, "First");
        pressEnter(registration);
        Form* testWindow = windows().form(registration.testWindow);
        QVERIFY(testWindow);
        pressNext(registration.testWindow, 2);
        folder_->write(registration.questionFile, questionFile(20, "Changed"));
        QSignalSpy created(&windows(), &WindowManager::windowCreated);
        openRegistration(registration);
        typeName(registration, "Second");
        pressEnter(registration);

        QCOMPARE(createdCount(created, registration.testWindow), 0);
        QCOMPARE(windows().form(registration.testWindow), testWindow);
        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().isShown("republic"));
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "lblVopros")->text(),
                 tag + " question 3");
        QCOMPARE(pupilName(), QString("Second"));

        pressNext(registration.testWindow, 19);
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "Label2")->text(),
                 "Second" + registration.gradeSuffix);
    }

    // A question file that cannot be used keeps the pupil at the registration with the
    // name still typed and says once what is wrong with which file; once the file is
    // mended, the same press starts the test.
    void unusableQuestionFile_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QByteArray>("contents"); // empty: the file is missing
        const QList<std::pair<const char*, QByteArray>> files = {
            {"missing", {}},
            {"ends early", "2,3\r\nFirst question,a,b,c\r\nSecond question,a\r\n"},
            {"too many questions", "21,3\r\n" + questionFile(20, "Tail").mid(6)},
            {"no question", "0,3\r\n"},
            {"no options", "2,0\r\nFirst question\r\nSecond question\r\n"},
        };
        for (const QString& window : {QStringLiteral("Form22"), QStringLiteral("Form34")})
            for (const auto& [name, contents] : files)
                QTest::addRow("%s %s", qPrintable(window), name) << window << contents;
    }
    void unusableQuestionFile() {
        QFETCH(QString, window);
        QFETCH(QByteArray, contents);
        const Registration registration = registrationFor(window);
        if (contents.isEmpty())
            folder_->remove(registration.questionFile);
        else
            folder_->write(registration.questionFile, contents);

        windows().show(registration.window);
        Form* shown = windows().form(registration.window);
        typeName(registration, "Sidorov");
        pressEnter(registration);

        QVERIFY(!windows().exists(registration.testWindow));
        QVERIFY(windows().isShown(registration.window));
        QCOMPARE(windows().form(registration.window), shown);
        QCOMPARE(nameBox(registration)->text(), QString("Sidorov"));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
        QVERIFY(!windows().isShown("republic"));
        const QStringList problems = test::reportedProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(registration.questionFile),
                 qPrintable(problems.first()));

        folder_->write(registration.questionFile, questionFile(20, "Mended"));
        pressEnter(registration);
        QVERIFY(windows().isShown(registration.testWindow));
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "lblVopros")->text(),
                 QString("Mended question 1"));
        QCOMPARE(pupilName(), QString("Sidorov"));
        QCOMPARE(nameBox(registration)->text(), QString());
        QCOMPARE(test::reportedProblems().size(), 1);
    }

private:
    std::unique_ptr<test::RuntimeFolder> folder_;
};

QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"
