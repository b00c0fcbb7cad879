/*
 * Runs a multiple-choice test for one pupil after another in the same window. attachHandlers()
 * binds the controls and texts that prepare() relies on; load() and leave() both go through
 * prepare(), which reads the question file anew and resets the count and the position. A press of
 * the next button reaches answer(), which scores the question on screen and then moves on, or
 * swaps the next button for the exit button after the last one. tables_, currentQuestion_ and
 * correctCount_ carry the state between presses.
 */
#include "assessment/testwindow.h"

#include "assessment/pupilname.h"
#include "windowmodel/controls.h"
#include "windowmodel/numbertext.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/vbbuttons.h"
#include "windowmodel/windowmanager.h"

#include <QJsonArray>
#include <QPushButton>

#include <algorithm>

namespace rtk {

// The digit at index n - 1 is the right option of question n, counted from 1: question 1 has
// option 3, question 2 option 1. The 20 digits match QuestionTables::MaxQuestions, so raising that
// limit needs more digits here.
const QString TestWindow::AnswerString = QStringLiteral("31213221223121322213");

void TestWindow::attachHandlers() {
    configuredFileName_ = constantText(QStringLiteral("questionFile"));
    gradeSuffix_ = constantText(QStringLiteral("gradeSuffix"));
    const QJsonArray grades = definition().tables.value(QStringLiteral("Grades"));
    if (grades.size() != GradeCount ||
        !std::all_of(grades.begin(), grades.end(),
                     [](const QJsonValue& v) { return v.isString(); }))
        qFatal("The definition of window %s needs a table Grades of %d texts.", qPrintable(name()),
               GradeCount);
    for (int i = 0; i < GradeCount; ++i)
        grades_[i] = grades[i].toString();
    nextButton_ = require<QPushButton>("CmdSled");
    exitButton_ = require<QPushButton>("CmdExit");
    question_ = require<TextLabel>("lblVopros");
    correctCountLabel_ = require<TextLabel>("lblOtv");
    nameLine_ = require<TextLabel>("Label2");
    gradeLine_ = require<TextLabel>("Label3");
    // Control indices start at 0 while the question tables count options from 1, so Opt(0) shows
    // option 1.
    for (int option = 0; option < int(options_.size()); ++option)
        options_[option] = require<OptionButton>(QStringLiteral("Opt(%1)").arg(option));
    connect(nextButton_, &QPushButton::clicked, this, &TestWindow::answer);
    connect(exitButton_, &QPushButton::clicked, this, &TestWindow::leave);
}

bool TestWindow::load() {
    nameLine_->hide();
    gradeLine_->hide();
    return prepare();
}

// False tells the caller that no test can start. Reading comes before the resets, so a refusal
// leaves the count, the position and the question on screen alone, though tables_ already holds
// the new entries when the reading went well and only a count below 1 was refused.
bool TestWindow::prepare() {
    answerString_ = AnswerString;
    questionFileName_ = configuredFileName_;
    const ReadOutcome outcome = readQuestionFile(questionFileName_, tables_);
    QString problem = outcome.message(definition().language);
    if (outcome.ok()) {
        // The reader takes 0 questions or options; a test needs at least one of each.
        const bool russian = definition().language == MessageLanguage::Russian;
        const auto refuse = [&](const char* russianCause, const char* englishCause) {
            problem =
                fileProblemMessage(definition().language, FileRole::QuestionFile, questionFileName_,
                                   QString::fromUtf8(russian ? russianCause : englishCause));
        };
        if (wholeCount(tables_.questionCount).value_or(0) < 1)
            refuse("в нём нет ни одного вопроса", "it holds no question");
        else if (wholeCount(tables_.optionCount).value_or(0) < 1)
            refuse("у его вопросов нет ни одного варианта ответа",
                   "it gives its questions no options");
    }
    if (!problem.isEmpty()) {
        ProblemReporter::instance().reportAlways(problem);
        return false;
    }
    correctCount_ = 0;
    currentQuestion_ = 1;
    showQuestion(1);
    options_[0]->setChecked(true);
    // The next pupil starts on the first option, also from the keyboard.
    options_[0]->setFocus(Qt::OtherFocusReason);
    exitButton_->hide();
    return true;
}

int TestWindow::optionCount() const {
    return wholeCount(tables_.optionCount).value_or(0);
}

void TestWindow::showQuestion(int number) {
    question_->setText(tables_.question(number).displayText());
    for (int option = 1; option <= optionCount(); ++option)
        options_[option - 1]->setText(tables_.optionText(number, option).displayText());
}

void TestWindow::answer() {
    const int question = currentQuestion_;
    const int right = answerString_.at(question - 1).digitValue();
    // At most one option number equals the digit, so a press adds one point or none.
    for (int option = 1; option <= optionCount(); ++option)
        if (options_[option - 1]->isChecked() && option == right)
            correctCount_ = qint16(correctCount_ + 1);

    correctCountLabel_->setText(numberText(correctCount_));

    if (currentQuestion_ < wholeCount(tables_.questionCount).value_or(0)) {
        options_[0]->setChecked(true);
        currentQuestion_ = qint16(currentQuestion_ + 1);
        showQuestion(currentQuestion_);
    } else {
        nextButton_->hide();
        exitButton_->show();
    }

    // The grade line appears with the twentieth question: the literal 20, so a shorter
    // test never shows it.
    if (currentQuestion_ == 20) {
        nameLine_->show();
        gradeLine_->show();
        nameLine_->setText(pupilName() + gradeSuffix_);
    }

    // The grade is rewritten at every press, even while its line is hidden, so it is current once
    // shown. The ranges leave no gap: 19 and more take the first grade, 15 to 18 the second, 7 to
    // 14 the third, 6 and fewer the last.
    TextLabel* grade = gradeLine_;
    if (correctCount_ > 18)
        grade->setText(grades_[0]);
    if (correctCount_ > 14 && correctCount_ < 19)
        grade->setText(grades_[1]);
    if (correctCount_ > 6 && correctCount_ < 15)
        grade->setText(grades_[2]);
    if (correctCount_ < 7)
        grade->setText(grades_[3]);
}

void TestWindow::leave() {
    WindowManager::instance().hide(name());
    // Takes back what answer() changed during the test; the exit button is hidden again by
    // prepare().
    nextButton_->show();
    correctCountLabel_->setText(QStringLiteral(" "));
    nameLine_->hide();
    gradeLine_->hide();
    if (!prepare()) {
        // A question file broken since the test began: this window cannot serve the next
        // pupil, so it goes; the next registration builds it afresh and reads again.
        windowWidget()->close();
    }
}

} // namespace rtk
