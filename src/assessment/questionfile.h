#pragma once

#include "windowmodel/messages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <variant>

namespace rtk {

// One value read from a question file: a number, a text or nothing (the empty value).
class ItemValue {
public:
    ItemValue() = default; // empty
    static ItemValue number(double value);
    static ItemValue text(const QString& value);

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<QString>(value_); }

    // What a caption shows: a text as it is, a number in its shortest form (digits "007"
    // were read as 7 and show "7"; integral values show without a decimal point), and an
    // empty text for the empty value.
    QString displayText() const;
    // The value where a number is needed: the number, 0 for the empty value, none for a
    // text.
    std::optional<double> toNumber() const;

    bool operator==(const ItemValue&) const = default;

private:
    std::variant<std::monostate, double, QString> value_;
};

// The value as one of the program's 16-bit whole numbers, as the test window keeps its
// question and option counts: the empty value counts as 0, a fraction is rounded to the
// nearest integer with a half going to the even neighbour. None for a text or a number
// outside the 16-bit range.
std::optional<qint16> wholeCount(const ItemValue& value);

// What a test window holds of its question file. Everything is empty until a reading
// fills it; a later reading overwrites only the entries that its counts reach.
struct QuestionTables {
    static constexpr int MaxQuestions = 20;
    static constexpr int MaxOptions = 3;

    ItemValue questionCount;
    ItemValue optionCount;
    std::array<ItemValue, MaxQuestions> questions;
    std::array<std::array<ItemValue, MaxOptions>, MaxQuestions> optionTexts;

    // Question 1 to 20, and option 1 to 3 of it, numbered as the test window counts them.
    // An index outside these ranges throws std::out_of_range.
    ItemValue& question(int number) { return questions.at(number - 1); }
    const ItemValue& question(int number) const { return questions.at(number - 1); }
    ItemValue& optionText(int question, int option) {
        return optionTexts.at(question - 1).at(option - 1);
    }
    const ItemValue& optionText(int question, int option) const {
        return optionTexts.at(question - 1).at(option - 1);
    }

    bool operator==(const QuestionTables&) const = default;
};

// A place in a question file, in the order the items come.
struct QuestionItem {
    enum class Kind { QuestionCount, OptionCount, QuestionText, OptionText };
    Kind kind = Kind::QuestionCount;
    int question = 0; // QuestionText and OptionText
    int option = 0;   // OptionText

    bool operator==(const QuestionItem&) const = default;
};

// Larger files are refused without being read whole: a full test takes a few kilobytes.
constexpr qint64 MaxQuestionFileSize = 1024 * 1024;

// How a reading went: ok, or one problem, which message() puts into words naming the file.
struct ReadOutcome {
    enum class Problem {
        None,
        FileMissing,      // detail: the folder that was looked in
        FileIsFolder,     // the name is a folder's
        FileNotRegular,   // a named pipe or a device, never opened
        FileUnreadable,   // detail: the system's reason, when it gives one
        FileTooLarge,     // more than MaxQuestionFileSize bytes
        EndsEarly,        // item: the one the file was expected to hold next
        CountNotWhole,    // item: the count at fault; found: what the file gives
        TooManyQuestions, // found: the count announced
        TooManyOptions,   // found: the count announced
    };

    Problem problem = Problem::None;
    QString fileName;
    QuestionItem item;
    ItemValue found;
    QString detail;

    bool ok() const { return problem == Problem::None; }
    // One sentence for the user; empty when the reading went well.
    QString message(MessageLanguage language) const;
};

// Reads the items of a question file from `bytes` into `tables`: the question count, the
// option count, then each question's text followed by its options. Entries beyond the
// counts keep what they held. On any problem `tables` is left exactly as it was.
// `fileName` only names the file in the outcome.
ReadOutcome readQuestionData(const QByteArray& bytes, const QString& fileName,
                             QuestionTables& tables);

// Opens `fileName` (relative names are looked up in the current working folder), reads it
// as readQuestionData() does and closes it again before returning.
ReadOutcome readQuestionFile(const QString& fileName, QuestionTables& tables);

} // namespace rtk
