#pragma once

#include "assessment/questionfile.h"
#include "windowmodel/form.h"

#include <array>

class QPushButton;

namespace rtk {

class OptionButton;
class TextLabel;

// A multiple-choice test read from its question file: one question at a time with its
// options, a running count of right answers scored against the one answer string, the
// grade line with the pupil's name from the twentieth question on, and an exit that
// prepares the window for the next pupil. Its definition gives the question file and the
// grade line's texts (texts "questionFile" and "gradeSuffix", table "Grades" from the best
// grade to the worst) and the language of its messages.
class TestWindow : public Form {
    Q_OBJECT
public:
    static const QString AnswerString;
    static constexpr int GradeCount = 4;

    // The press of "Следующий" / "Next": scores the answer to the question on screen.
    void answer();
    // The press of "Выход из теста" / "Exit".
    void leave();

protected:
    bool load() override;
    void attachHandlers() override;

private:
    bool prepare();
    void showQuestion(int number);
    int optionCount() const;

    QString configuredFileName_;
    QString gradeSuffix_;
    std::array<QString, GradeCount> grades_;
    QPushButton* nextButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    TextLabel* question_ = nullptr;
    TextLabel* correctCountLabel_ = nullptr;
    TextLabel* nameLine_ = nullptr;
    TextLabel* gradeLine_ = nullptr;
    std::array<OptionButton*, QuestionTables::MaxOptions> options_{};
    QString answerString_;
    QString questionFileName_;
    QuestionTables tables_;
    qint16 correctCount_ = 0;
    qint16 currentQuestion_ = 0;
};

} // namespace rtk
