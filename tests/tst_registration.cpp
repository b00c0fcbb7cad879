// The registration windows: the typed name goes into the one program-wide pupil name and
// opens the test; an empty name box brings up the error window instead. Both languages
// follow the same rules, so most cases run for each of them.

#include "assessment/pupilname.h"
#include "testsupport.h"
#include "windowmodel/controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace rtk;
using test::windows;
namespace pupil = test::pupil;

namespace {

void addLanguages() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Russian") << "Form22";
    QTest::newRow("English") << "Form34";
}

QLineEdit* nameBox(const test::Assessment& registration) {
    return test::controlOf<QLineEdit>(registration.registration, "Text1");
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

} // namespace

class RegistrationTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    void init() {
        startTest();
        folder().write("tirna.txt", test::questionFile(test::russianAssessment(), "Ru", 20));
        folder().write("rt(k).txt", test::questionFile(test::englishAssessment(), "En", 20));
        pupilName() = QStringLiteral("Earlier pupil");
    }

    void emptyNameShowsTheErrorWindow_data() { addLanguages(); }
    void emptyNameShowsTheErrorWindow() {
        QFETCH(QString, window);
        const test::Assessment& registration = test::assessmentOf(window);
        windows().show(registration.registration);
        pupil::pressEnter(registration);

        QVERIFY(windows().isShown(registration.errorWindow));
        QTRY_VERIFY(isInFront(registration.errorWindow));
        QVERIFY(windows().isShown(registration.registration));
        QVERIFY(!windows().exists(registration.testWindow));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
        QCOMPARE(nameBox(registration)->text(), QString());

        // A second empty press keeps the one error window in front.
        Form* errorWindow = windows().form(registration.errorWindow);
        pupil::pressEnter(registration);
        QCOMPARE(windows().form(registration.errorWindow), errorWindow);
        QTRY_VERIFY(isInFront(registration.errorWindow));
        QVERIFY(test::reportedProblems().isEmpty());
    }

    void okHidesTheErrorWindow_data() { addLanguages(); }
    void okHidesTheErrorWindow() {
        QFETCH(QString, window);
        const test::Assessment& registration = test::assessmentOf(window);
        windows().show(registration.registration);
        pupil::pressEnter(registration);
        test::click(test::controlOf<QPushButton>(registration.errorWindow, "Command1"));

        QVERIFY(!windows().isShown(registration.errorWindow));
        QVERIFY(windows().exists(registration.errorWindow));
        QVERIFY(windows().isShown(registration.registration));
        QVERIFY(!windows().exists(registration.testWindow));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
    }

    // The registration window stays usable beside its error window, which stays shown.
    void registrationWhileTheErrorWindowIsShown_data() { addLanguages(); }
    void registrationWhileTheErrorWindowIsShown() {
        QFETCH(QString, window);
        const test::Assessment& registration = test::assessmentOf(window);
        windows().show(registration.registration);
        pupil::pressEnter(registration);
        pupil::typeName(registration, "Иванов Пётр");
        pupil::pressEnter(registration);

        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().isShown(registration.registration));
        QVERIFY(windows().isShown(registration.errorWindow));
        QCOMPARE(pupilName(), QString("Иванов Пётр"));
        QCOMPARE(nameBox(registration)->text(), QString());
    }

    // Nothing is trimmed: the blanks are the name, and the grade line begins with them.
    void nameOfBlanksIsAName_data() { addLanguages(); }
    void nameOfBlanksIsAName() {
        QFETCH(QString, window);
        const test::Assessment& registration = test::assessmentOf(window);
        windows().show(registration.registration);
        pupil::typeName(registration, "   ");
        pupil::pressEnter(registration);

        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().exists(registration.errorWindow));
        QCOMPARE(pupilName(), QString("   "));
        pupil::pressNext(registration, 19);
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
        const test::Assessment& registration = test::assessmentOf(window);
        pupil::openRegistration(registration);
        QVERIFY(windows().isShown(registration.registration));
        QVERIFY(!windows().isShown("republic"));
        Form* shown = windows().form(registration.registration);
        QCOMPARE(nameBox(registration)->text(), QString());
        pupil::typeName(registration, "Petrov");
        pupil::pressEnter(registration);
        QVERIFY(windows().isShown(registration.testWindow));
        QCOMPARE(pupilName(), QString("Petrov"));
        QCOMPARE(nameBox(registration)->text(), QString());

        // The English test's Load has shown the start page again, behind the test window,
        // so its button is there for the next pupil.
        pupil::openRegistration(registration);
        QVERIFY(windows().isShown(registration.registration));
        QCOMPARE(windows().form(registration.registration), shown);
        QCOMPARE(nameBox(registration)->text(), QString());
    }

    // A test window that exists is only shown: no Load, no reading of the question file;
    // the test under way goes on, and the grade line takes the new name.
    void registrationWhenTheTestWindowExists_data() { addLanguages(); }
    void registrationWhenTheTestWindowExists() {
        QFETCH(QString, window);
        const test::Assessment& registration = test::assessmentOf(window);
        const QString tag = window == "Form22" ? "Ru" : "En";
        pupil::openRegistration(registration);
        pupil::typeName(registration, "First");
        pupil::pressEnter(registration);
        Form* testWindow = windows().form(registration.testWindow);
        QVERIFY(testWindow);
        pupil::pressNext(registration, 2);
        folder().write(registration.questionFile, test::questionFile(registration, "Changed", 20));
        QSignalSpy created(&windows(), &WindowManager::windowCreated);
        pupil::openRegistration(registration);
        pupil::typeName(registration, "Second");
        pupil::pressEnter(registration);

        QCOMPARE(createdCount(created, registration.testWindow), 0);
        QCOMPARE(windows().form(registration.testWindow), testWindow);
        QVERIFY(windows().isShown(registration.testWindow));
        QVERIFY(!windows().isShown("republic"));
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "lblVopros")->text(),
                 test::questionText(registration, tag, 3));
        QCOMPARE(pupilName(), QString("Second"));

        pupil::pressNext(registration, 19);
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
            {"too many questions",
             "21,3\r\n" + test::questionFile(test::englishAssessment(), "Tail", 20).mid(6)},
            {"no question", "0,3\r\n"},
            {"no options", "2,0\r\nFirst question\r\nSecond question\r\n"},
            {"a first item of a million bytes", QByteArray(1000 * 1000, 'x') + ",3\r\n"},
        };
        QTest::addColumn<bool>("pipe"); // a named pipe in place of the file
        for (const QString& window : {QStringLiteral("Form22"), QStringLiteral("Form34")}) {
            for (const auto& [name, contents] : files)
                QTest::addRow("%s %s", qPrintable(window), name) << window << contents << false;
            // Opening it would wait for a writer for good: refused before it is opened.
            QTest::addRow("%s named pipe", qPrintable(window)) << window << QByteArray() << true;
        }
    }
    void unusableQuestionFile() {
        QFETCH(QString, window);
        QFETCH(QByteArray, contents);
        QFETCH(bool, pipe);
        const test::Assessment& registration = test::assessmentOf(window);
        if (pipe) {
            folder().remove(registration.questionFile);
            QCOMPARE(::mkfifo(qPrintable(folder().filePath(registration.questionFile)), 0600), 0);
        } else if (contents.isEmpty())
            folder().remove(registration.questionFile);
        else
            folder().write(registration.questionFile, contents);

        windows().show(registration.registration);
        Form* shown = windows().form(registration.registration);
        pupil::typeName(registration, "Sidorov");
        pupil::pressEnter(registration);

        QVERIFY(!windows().exists(registration.testWindow));
        QVERIFY(windows().isShown(registration.registration));
        QCOMPARE(windows().form(registration.registration), shown);
        QCOMPARE(nameBox(registration)->text(), QString("Sidorov"));
        QCOMPARE(pupilName(), QString("Earlier pupil"));
        QVERIFY(!windows().isShown("republic"));
        const QStringList problems = test::reportedProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(registration.questionFile),
                 qPrintable(problems.first()));
        // One sentence to read, however long the file's items are.
        QVERIFY2(problems.first().size() < 300, qPrintable(problems.first().left(300)));
        QVERIFY2(registration.russian ? test::isWordedInRussian(problems.first())
                                      : test::isWordedInEnglish(problems.first()),
                 qPrintable(problems.first()));
        if (pipe)
            QVERIFY2(problems.first().contains(registration.russian ? "это не обычный файл"
                                                                    : "this is not a regular file"),
                     qPrintable(problems.first()));

        folder().write(registration.questionFile, test::questionFile(registration, "Mended", 20));
        pupil::pressEnter(registration);
        QVERIFY(windows().isShown(registration.testWindow));
        QCOMPARE(test::controlOf<TextLabel>(registration.testWindow, "lblVopros")->text(),
                 test::questionText(registration, "Mended", 1));
        QCOMPARE(pupilName(), QString("Sidorov"));
        QCOMPARE(nameBox(registration)->text(), QString());
        QCOMPARE(test::reportedProblems().size(), 1);
    }
};

QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"
