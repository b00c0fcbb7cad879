// The test windows, driven as a pupil drives them: register, choose options, press
// "Следующий" / "Next", read the count and the grade line, leave with the exit button.
// The Russian and the English window are one class, so the shared cases run for both.

#include "assessment/pupilname.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/problemreporter.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace rtk;
using test::windows;
namespace pupil = test::pupil;

namespace {

const QString AnswerString = QStringLiteral("31213221223121322213");

void addWindows() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Form19") << "Form19";
    QTest::newRow("Form47") << "Form47";
}

// The option (0 to 2) that scores on `question`, and one that does not.
int rightOption(int question) {
    return AnswerString.at(question - 1).digitValue() - 1;
}
int wrongOption(int question) {
    return (rightOption(question) + 1) % 3;
}

} // namespace

class TestWindowTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    void init() {
        startTest();
        pupilName().clear();
    }

    void firstShowing_data() { addWindows(); }
    void firstShowing() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::registerAs(setup, "Ivanov");

        QVERIFY(windows().isShown(window));
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 1));
        for (int option = 0; option < 3; ++option)
            QCOMPARE(opt(window, option)->text(), test::optionText(setup, "A", 1, option + 1));
        QVERIFY(opt(window, 0)->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), opt(window, 0));
        QCOMPARE(label(window, "lblOtv"), QString());
        QVERIFY(!shows(window, "Label2"));
        QVERIFY(!shows(window, "Label3"));
        QVERIFY(shows(window, "CmdSled"));
        QVERIFY(!shows(window, "CmdExit"));

        // The English test's Load shows the English start page before the test window is
        // displayed, so the test window lies in front of it.
        QCOMPARE(windows().isShown("republic"), !setup.russian);
        if (setup.russian) {
            auto* frame = qobject_cast<QMdiSubWindow*>(windows().window(window));
            QCOMPARE(frame->mdiArea()->activeSubWindow(), frame);
        } else {
            QTRY_COMPARE(QApplication::activeWindow(), windows().window(window));
        }
    }

    // The count, with its leading blank, after the first and the second press: question 1
    // scores with the third option only, question 2 with the first only.
    void scoringFollowsTheAnswerString_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("countAfterFirst");
        QTest::addColumn<QString>("countAfterSecond");
        for (const QString& window : {QStringLiteral("Form19"), QStringLiteral("Form47")}) {
            QTest::addRow("%s first option", qPrintable(window)) << window << 0 << " 0"
                                                                 << " 1";
            QTest::addRow("%s second option", qPrintable(window)) << window << 1 << " 0"
                                                                  << " 0";
            QTest::addRow("%s third option", qPrintable(window)) << window << 2 << " 1"
                                                                 << " 1";
        }
    }
    void scoringFollowsTheAnswerString() {
        QFETCH(QString, window);
        QFETCH(int, option);
        QFETCH(QString, countAfterFirst);
        QFETCH(QString, countAfterSecond);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::registerAs(setup, "Ivanov");

        pupil::answer(setup, option);
        QCOMPARE(label(window, "lblOtv"), countAfterFirst);
        // The next question comes with the first option selected again.
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 2));
        QCOMPARE(opt(window, 1)->text(), test::optionText(setup, "A", 2, 2));
        QVERIFY(opt(window, 0)->isChecked());
        pupil::answer(setup, option);
        QCOMPARE(label(window, "lblOtv"), countAfterSecond);
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 3));
    }

    void twentyUnchangedPresses_data() { addWindows(); }
    void twentyUnchangedPresses() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::registerAs(setup, "Ivanov");
        for (int press = 0; press < 20; ++press)
            pupil::pressNext(setup);

        // The first option is right on questions 2, 4, 8, 12, 14 and 19.
        QCOMPARE(label(window, "lblOtv"), QString(" 6"));
        QCOMPARE(label(window, "Label3"), setup.grades[3]);
        QVERIFY(shows(window, "Label3"));
        // The last question stays with the pupil's choice; the exit is the only button.
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 20));
        QVERIFY(opt(window, 0)->isChecked());
        QVERIFY(!shows(window, "CmdSled"));
        QVERIFY(shows(window, "CmdExit"));
    }

    // Eighteen right answers among the first nineteen: the press on question 19 brings
    // question 20 with the grade line, and a right last answer raises the grade.
    void gradeLineFromTheTwentiethQuestion_data() { addWindows(); }
    void gradeLineFromTheTwentiethQuestion() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::registerAs(setup, "Ivanov");
        for (int question = 1; question <= 18; ++question) {
            pupil::answer(setup, rightOption(question));
            QVERIFY(!shows(window, "Label2"));
            QVERIFY(!shows(window, "Label3"));
        }
        pupil::answer(setup, wrongOption(19));

        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 20));
        QVERIFY(opt(window, 0)->isChecked());
        QCOMPARE(label(window, "lblOtv"), QString(" 18"));
        QVERIFY(shows(window, "Label2"));
        QVERIFY(shows(window, "Label3"));
        QCOMPARE(label(window, "Label2"), "Ivanov" + setup.gradeSuffix);
        QCOMPARE(label(window, "Label3"), setup.grades[1]);
        QVERIFY(shows(window, "CmdSled"));

        pupil::answer(setup, rightOption(20));
        QCOMPARE(label(window, "lblOtv"), QString(" 19"));
        QCOMPARE(label(window, "Label3"), setup.grades[0]);
        QCOMPARE(label(window, "Label2"), "Ivanov" + setup.gradeSuffix);
        QVERIFY(shows(window, "CmdExit"));
    }

    void gradeBands_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("rightAnswers");
        QTest::addColumn<int>("grade"); // 0 best to 3 worst
        const QList<std::pair<int, int>> bands = {{20, 0}, {19, 0}, {18, 1}, {15, 1},
                                                  {14, 2}, {7, 2},  {6, 3},  {0, 3}};
        for (const QString& window : {QStringLiteral("Form19"), QStringLiteral("Form47")})
            for (const auto& [right, grade] : bands)
                QTest::addRow("%s %d right", qPrintable(window), right) << window << right << grade;
    }
    void gradeBands() {
        QFETCH(QString, window);
        QFETCH(int, rightAnswers);
        QFETCH(int, grade);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::registerAs(setup, "Ivanov");
        for (int question = 1; question <= 20; ++question)
            pupil::answer(setup,
                          question <= rightAnswers ? rightOption(question) : wrongOption(question));
        QCOMPARE(label(window, "lblOtv"), " " + QString::number(rightAnswers));
        QCOMPARE(label(window, "Label3"), setup.grades[grade]);
    }

    // Fewer than twenty questions: the exit comes after the last one, and the grade line,
    // tied to the twentieth question, never shows.
    void tenQuestions_data() { addWindows(); }
    void tenQuestions() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 10));
        pupil::registerAs(setup, "Ivanov");
        for (int question = 1; question <= 10; ++question) {
            QVERIFY(shows(window, "CmdSled"));
            QVERIFY(!shows(window, "CmdExit"));
            pupil::answer(setup, rightOption(question));
            QVERIFY(!shows(window, "Label2"));
            QVERIFY(!shows(window, "Label3"));
        }
        QVERIFY(!shows(window, "CmdSled"));
        QVERIFY(shows(window, "CmdExit"));
        QCOMPARE(label(window, "lblOtv"), QString(" 10"));
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 10));
    }

    // With two options the third button is neither captioned nor hidden: it keeps what it
    // showed before (nothing in a new window, the earlier reading's text after an exit),
    // can be chosen, and never scores, not even where the answer string says 3.
    void twoOptions_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("readBefore");
        for (const QString& window : {QStringLiteral("Form19"), QStringLiteral("Form47")}) {
            QTest::addRow("%s new window", qPrintable(window)) << window << false;
            QTest::addRow("%s after a reading of three options", qPrintable(window))
                << window << true;
        }
    }
    void twoOptions() {
        QFETCH(QString, window);
        QFETCH(bool, readBefore);
        const test::Assessment& setup = test::assessmentOf(window);
        QString thirdCaption;
        if (readBefore) {
            folder().write(setup.questionFile, test::questionFile(setup, "Three", 1));
            pupil::registerAs(setup, "Ivanov");
            pupil::pressNext(setup);
            folder().write(setup.questionFile, test::questionFile(setup, "Two", 20, 2));
            pupil::pressExit(setup);
            pupil::registerAs(setup, "Petrov");
            thirdCaption = test::optionText(setup, "Three", 1, 3);
        } else {
            folder().write(setup.questionFile, test::questionFile(setup, "Two", 20, 2));
            pupil::registerAs(setup, "Ivanov");
        }

        QCOMPARE(opt(window, 0)->text(), test::optionText(setup, "Two", 1, 1));
        QCOMPARE(opt(window, 1)->text(), test::optionText(setup, "Two", 1, 2));
        QCOMPARE(opt(window, 2)->text(), thirdCaption);
        QVERIFY(opt(window, 2)->isVisible());
        pupil::answer(setup, 2);
        QCOMPARE(label(window, "lblOtv"), QString(" 0"));
        QCOMPARE(opt(window, 2)->text(), thirdCaption);
        pupil::answer(setup, 2); // question 2 scores with the first option only
        QCOMPARE(label(window, "lblOtv"), QString(" 0"));
        pupil::answer(setup, 1); // question 3 scores with the second
        QCOMPARE(label(window, "lblOtv"), QString(" 1"));
    }

    // The exit hides the window at once and prepares it: the next pupil meets question 1
    // of the file as read at the exit, in the same window, without a new Load.
    void exitPreparesForTheNextPupil_data() { addWindows(); }
    void exitPreparesForTheNextPupil() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::openRegistration(setup);
        pupil::registerAs(setup, "Ivanov");
        Form* testWindow = windows().form(window);
        for (int question = 1; question <= 20; ++question)
            pupil::answer(setup, wrongOption(question));
        QVERIFY(shows(window, "Label2"));

        pupil::pressExit(setup);
        QVERIFY(!windows().isShown(window));
        QCOMPARE(windows().form(window), testWindow);
        // The start page that the English Load showed stays, the way to the next pupil.
        QCOMPARE(windows().isShown("republic"), !setup.russian);

        QSignalSpy created(&windows(), &WindowManager::windowCreated);
        pupil::openRegistration(setup);
        pupil::registerAs(setup, "Petrov");
        QVERIFY(windows().isShown(window));
        QCOMPARE(windows().form(window), testWindow);
        for (const QList<QVariant>& arguments : created)
            QVERIFY(arguments.first().toString() != window);
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "A", 1));
        QCOMPARE(opt(window, 2)->text(), test::optionText(setup, "A", 1, 3));
        QVERIFY(opt(window, 0)->isChecked());
        QCOMPARE(label(window, "lblOtv"), QString(" "));
        QVERIFY(!shows(window, "Label2"));
        QVERIFY(!shows(window, "Label3"));
        QVERIFY(shows(window, "CmdSled"));
        QVERIFY(!shows(window, "CmdExit"));

        // A fresh count: one right answer makes " 1".
        pupil::answer(setup, rightOption(1));
        QCOMPARE(label(window, "lblOtv"), QString(" 1"));

        // This run began at the start page's button, which hid the page; its exit leaves no
        // English window on the desktop.
        for (int question = 2; question <= 20; ++question)
            pupil::pressNext(setup);
        pupil::pressExit(setup);
        QVERIFY(!windows().isShown("republic"));
        QVERIFY(!windows().isShown(window));
    }

    // The file is read at the exit: a change made before the exit shows at the next
    // showing; one made after it waits for the exit after that.
    void changedFileTakesEffectAtTheExit_data() { addWindows(); }
    void changedFileTakesEffectAtTheExit() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 2));
        pupil::registerAs(setup, "Ivanov");
        pupil::finishTest(setup);
        folder().write(setup.questionFile, test::questionFile(setup, "B", 2));
        pupil::pressExit(setup);
        folder().write(setup.questionFile, test::questionFile(setup, "C", 2));

        pupil::registerAs(setup, "Petrov");
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "B", 1));
        QCOMPARE(opt(window, 0)->text(), test::optionText(setup, "B", 1, 1));
        pupil::finishTest(setup);
        pupil::pressExit(setup);
        pupil::registerAs(setup, "Sidorov");
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "C", 1));
        QVERIFY(test::reportedProblems().isEmpty());
    }

    // Closing the window in mid-test destroys it; the next registration builds it afresh
    // and its Load reads the file again (and shows the English start page again).
    void closedInMidTestLoadsAgain_data() { addWindows(); }
    void closedInMidTestLoadsAgain() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        pupil::openRegistration(setup);
        pupil::registerAs(setup, "Ivanov");
        pupil::answer(setup, rightOption(1));
        pupil::answer(setup, rightOption(2));

        QPointer<QWidget> closed = windows().window(window);
        QVERIFY(closed->close());
        QTRY_VERIFY(!closed);
        QVERIFY(!windows().exists(window));
        folder().write(setup.questionFile, test::questionFile(setup, "B", 20));

        QSignalSpy created(&windows(), &WindowManager::windowCreated);
        pupil::openRegistration(setup); // the English button hides the start page
        QVERIFY(!windows().isShown("republic"));
        pupil::registerAs(setup, "Petrov");
        QVERIFY(windows().isShown(window));
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.first().first().toString(), window);
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "B", 1));
        QVERIFY(opt(window, 0)->isChecked());
        QCOMPARE(label(window, "lblOtv"), QString());
        QCOMPARE(windows().isShown("republic"), !setup.russian);
        pupil::answer(setup, rightOption(1));
        QCOMPARE(label(window, "lblOtv"), QString(" 1"));
    }

    // The grade line reads the pupil name when a press writes it: a registration for the
    // other test between the press on question 19 and the last press changes it.
    void otherRegistrationChangesTheGradeLine_data() { addWindows(); }
    void otherRegistrationChangesTheGradeLine() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        const test::Assessment& other =
            test::assessmentOf(window == "Form19" ? "Form47" : "Form19");
        folder().write(setup.questionFile, test::questionFile(setup, "A", 20));
        folder().write(other.questionFile, test::questionFile(other, "A", 20));
        pupil::registerAs(setup, "Ivanov");
        for (int press = 0; press < 19; ++press)
            pupil::pressNext(setup);
        QCOMPARE(label(window, "Label2"), "Ivanov" + setup.gradeSuffix);

        pupil::registerAs(other, "Smith");
        QVERIFY(windows().isShown(other.testWindow));
        QCOMPARE(label(window, "Label2"), "Ivanov" + setup.gradeSuffix);
        pupil::pressNext(setup);
        QCOMPARE(label(window, "Label2"), "Smith" + setup.gradeSuffix);
        QCOMPARE(label(window, "lblOtv"), QString(" 6"));
    }

    // A file broken while a test was under way fails at the exit: the problem is reported
    // once and the window goes, so the next registration reads the file afresh.
    void fileBrokenBetweenRuns_data() { addWindows(); }
    void fileBrokenBetweenRuns() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 2));
        pupil::registerAs(setup, "Ivanov");
        pupil::finishTest(setup);
        folder().write(setup.questionFile, "2,3\r\nOnly one question,a,b,c\r\n");

        QPointer<QWidget> testWindow = windows().window(window);
        pupil::pressExit(setup);
        QTRY_VERIFY(!testWindow);
        QVERIFY(!windows().exists(window));
        QCOMPARE(test::reportedProblems().size(), 1);
        QVERIFY2(test::reportedProblems().first().contains(setup.questionFile),
                 qPrintable(test::reportedProblems().first()));

        pupil::registerAs(setup, "Petrov");
        QVERIFY(!windows().exists(window));
        QCOMPARE(test::reportedProblems().size(), 2);
        folder().write(setup.questionFile, test::questionFile(setup, "B", 2));
        pupil::pressEnter(setup);
        QVERIFY(windows().isShown(window));
        QCOMPARE(label(window, "lblVopros"), test::questionText(setup, "B", 1));
        QCOMPARE(pupilName(), QString("Petrov"));
    }

    // The next pupil starts on the first option from the keyboard too, whichever option
    // the previous pupil clicked last: Space keeps Opt(0).
    void theNextPupilStartsOnTheFirstOption_data() { addWindows(); }
    void theNextPupilStartsOnTheFirstOption() {
        QFETCH(QString, window);
        const test::Assessment& setup = test::assessmentOf(window);
        folder().write(setup.questionFile, test::questionFile(setup, "A", 2));
        pupil::openRegistration(setup);
        pupil::registerAs(setup, "Ivanov");
        pupil::answer(setup, 1);
        test::click(opt(window, 2));
        QTRY_COMPARE(QApplication::focusWidget(), opt(window, 2));
        pupil::pressNext(setup);
        pupil::pressExit(setup);

        pupil::openRegistration(setup);
        pupil::registerAs(setup, "Petrov");
        QVERIFY(windows().isShown(window));
        QVERIFY(opt(window, 0)->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), opt(window, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(opt(window, 0)->isChecked());
        QVERIFY(!opt(window, 2)->isChecked());
    }

    // The last shown window's message is not lost: with only the English test window open
    // and its file gone, the exit hides the window, the message window comes, and the
    // program ends only once that is closed.
    void aMessageFromTheLastWindowKeepsTheProgram() {
        const test::Assessment& setup = test::englishAssessment();
        const test::ProblemWindowShown shown;
        folder().write(setup.questionFile, test::questionFile(setup, "A", 2));
        pupil::registerAs(setup, "Ivanov");
        windows().hide("republic");
        windows().hide(setup.registration);
        QVERIFY(windows().isShown(setup.testWindow));
        pupil::finishTest(setup);
        folder().remove(setup.questionFile);

        pupil::pressExit(setup);
        QTRY_VERIFY(!windows().exists(setup.testWindow));
        QWidget* messages = ProblemReporter::instance().window();
        QVERIFY(messages && messages->isVisible());
        auto* list = messages->findChild<QListWidget*>("messages");
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().contains("\"rt(k).txt\""),
                 qPrintable(list->item(0)->text()));
        QVERIFY(test::isWordedInEnglish(list->item(0)->text()));
        QCoreApplication::processEvents();
        QCOMPARE(test::quitRequests(), 0);

        QPointer<QWidget> closing = messages;
        messages->close();
        QTRY_VERIFY(!closing);
        QTRY_COMPARE(test::quitRequests(), 1);
    }

private:
    static QRadioButton* opt(const QString& window, int index) {
        return pupil::option(test::assessmentOf(window), index);
    }
    static QString label(const QString& window, const QString& name) {
        return test::control<TextLabel>(window, name)->text();
    }
    // Whether a control is shown as far as the window is concerned (the window itself may
    // be hidden).
    static bool shows(const QString& window, const QString& name) {
        return !test::control(window, name)->isHidden();
    }
};

QTEST_MAIN(TestWindowTest)
#include "tst_testwindow.moc"
