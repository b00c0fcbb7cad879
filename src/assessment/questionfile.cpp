#include "assessment/questionfile.h"

#include "windowmodel/rounding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

// How the items of a question file are read.
//
// A file is a sequence of items separated by commas or line ends and read from the front
// in one pass. Before an item, spaces and tabs are skipped.
//
// A quoted item is the text up to the next double quote, commas and spaces included. The
// item then ends at the next comma or line end, which is consumed; anything between the
// closing quote and that separator is ignored. A text never holds a line end: a line end
// (or the end of the file) before the closing quote ends the text there, so a forgotten
// quote spoils one item instead of swallowing the rest of the file.
//
// An unquoted item runs up to the next comma or line end, which is consumed. Spaces and
// tabs at its end don't belong to it. No characters give the empty value, so two commas
// in a row and an empty line each give one empty item. Characters that form a decimal
// number (an optional sign, digits with an optional decimal point, an optional exponent:
// "007", "-40", "2.5", "1e3") give that number; anything else, including a number too
// large for a double and items that begin with a number sign, is a text.
//
// A line end is a carriage return followed by a line feed, a lone line feed or a lone
// carriage return. The end of the file ends the last item; when nothing but spaces is
// left, there is no further item and a read fails.
//
// Each byte is one character of Windows-1251; 0x98, the one byte without a character,
// reads as the replacement mark. Qt's own converter decodes them, so the program keeps no
// code page table of its own to get right.

namespace rtk {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of `chars` when they form a decimal number, as described above.
std::optional<double> parseNumber(std::string_view chars) {
    std::size_t at = 0;
    auto skipDigits = [&] {
        const std::size_t start = at;
        while (at < chars.size() && isDigit(chars[at]))
            ++at;
        return at - start;
    };
    if (at < chars.size() && (chars[at] == '+' || chars[at] == '-'))
        ++at;
    const std::size_t signEnd = at;
    std::size_t digits = skipDigits();
    if (at < chars.size() && chars[at] == '.') {
        ++at;
        digits += skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    if (at < chars.size() && (chars[at] == 'e' || chars[at] == 'E')) {
        ++at;
        if (at < chars.size() && (chars[at] == '+' || chars[at] == '-'))
            ++at;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (at != chars.size())
        return std::nullopt;

    // from_chars takes a minus sign but no plus sign.
    const std::string_view magnitude = chars.substr(signEnd);
    double value = 0;
    const auto [end, error] =
        std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value);
    if (error != std::errc() || end != magnitude.data() + magnitude.size())
        return std::nullopt;
    if (value == 0)
        return 0.0; // no negative zero: "-0" shows as "0"
    return chars.front() == '-' ? -value : value;
}

// Takes one item after another from the bytes of a question file.
class ItemReader {
public:
    explicit ItemReader(const QByteArray& bytes)
        : bytes_(bytes.constData(), bytes.size()),
          decoder_("windows-1251", QStringConverter::Flag::Stateless) {}

    // The next item, or none when the file holds no further item.
    std::optional<ItemValue> next() {
        while (pos_ < bytes_.size() && isBlank(bytes_[pos_]))
            ++pos_;
        if (pos_ >= bytes_.size())
            return std::nullopt;

        if (bytes_[pos_] == '"') {
            const std::size_t start = ++pos_;
            while (pos_ < bytes_.size() && bytes_[pos_] != '"' && !isLineEnd(bytes_[pos_]))
                ++pos_;
            const QString text = decode(bytes_.substr(start, pos_ - start));
            if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
                ++pos_;
                skipToSeparator();
            }
            consumeSeparator();
            return ItemValue::text(text);
        }

        const std::size_t start = pos_;
        skipToSeparator();
        std::size_t end = pos_;
        while (end > start && isBlank(bytes_[end - 1]))
            --end;
        consumeSeparator();
        if (end == start)
            return ItemValue();
        const std::string_view chars = bytes_.substr(start, end - start);
        if (const std::optional<double> number = parseNumber(chars))
            return ItemValue::number(*number);
        return ItemValue::text(decode(chars));
    }

private:
    QString decode(std::string_view chars) {
        QString text = decoder_.decode(QByteArrayView(chars.data(), qsizetype(chars.size())));
        return text.replace(QChar(0x98), QChar::ReplacementCharacter);
    }

    void skipToSeparator() {
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]))
            ++pos_;
    }

    void consumeSeparator() {
        if (pos_ >= bytes_.size())
            return;
        const char separator = bytes_[pos_++];
        if (separator == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    QStringDecoder decoder_;
};

// Checks a count just read. `limit` is the most that a test allows.
ReadOutcome::Problem checkCount(const ItemValue& count, int limit, ReadOutcome::Problem tooMany) {
    const std::optional<double> value = count.isNumber() ? count.toNumber() : std::nullopt;
    if (!value || *value < 0 || std::floor(*value) != *value)
        return ReadOutcome::Problem::CountNotWhole;
    if (*value > limit)
        return tooMany;
    return ReadOutcome::Problem::None;
}

// The problems of the file itself, found before its items are read, and the same as
// every run-time file has.
constexpr std::pair<ReadOutcome::Problem, FileProblem> FileProblems[] = {
    {ReadOutcome::Problem::FileMissing, FileProblem::NotFound},
    {ReadOutcome::Problem::FileIsFolder, FileProblem::Folder},
    {ReadOutcome::Problem::FileNotRegular, FileProblem::NotRegular},
    {ReadOutcome::Problem::FileUnreadable, FileProblem::NotReadable},
    {ReadOutcome::Problem::FileTooLarge, FileProblem::TooLarge},
};

ReadOutcome failure(ReadOutcome::Problem problem, const QString& fileName) {
    ReadOutcome outcome;
    outcome.problem = problem;
    outcome.fileName = fileName;
    return outcome;
}

ReadOutcome endsEarly(const QString& fileName, QuestionItem item) {
    ReadOutcome outcome = failure(ReadOutcome::Problem::EndsEarly, fileName);
    outcome.item = item;
    return outcome;
}

ReadOutcome badCount(ReadOutcome::Problem problem, const QString& fileName, QuestionItem item,
                     const ItemValue& found) {
    ReadOutcome outcome = failure(problem, fileName);
    outcome.item = item;
    outcome.found = found;
    return outcome;
}

// The item that a file lacks, as the object of "ends before ..." or "в нём нет ...".
QString missingItemText(const QuestionItem& item, MessageLanguage language) {
    const bool russian = language == MessageLanguage::Russian;
    switch (item.kind) {
    case QuestionItem::Kind::QuestionCount:
        return russian ? QStringLiteral("числа вопросов")
                       : QStringLiteral("the number of questions");
    case QuestionItem::Kind::OptionCount:
        return russian ? QStringLiteral("числа вариантов ответа")
                       : QStringLiteral("the number of options");
    case QuestionItem::Kind::QuestionText:
        return (russian ? QStringLiteral("текста вопроса %1")
                        : QStringLiteral("the text of question %1"))
            .arg(item.question);
    case QuestionItem::Kind::OptionText:
        return (russian ? QStringLiteral("варианта ответа %1 к вопросу %2")
                        : QStringLiteral("option %1 of question %2"))
            .arg(item.option)
            .arg(item.question);
    }
    return {};
}

QString countName(const QuestionItem& item, MessageLanguage language) {
    const bool questions = item.kind == QuestionItem::Kind::QuestionCount;
    if (language == MessageLanguage::Russian)
        return questions ? QStringLiteral("число вопросов (первый элемент файла)")
                         : QStringLiteral("число вариантов ответа (второй элемент файла)");
    return questions ? QStringLiteral("the number of questions (its first item)")
                     : QStringLiteral("the number of options (its second item)");
}

// An item as a message quotes it: its first characters only, as an item may be a whole
// file, and control characters as escapes that show on the screen.
QString quotedItem(const QString& text) {
    constexpr qsizetype MaxQuoted = 60;
    QString quoted;
    const qsizetype shown = std::min(text.size(), MaxQuoted);
    for (qsizetype i = 0; i < shown; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t'))
            quoted += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control)
            quoted += QLatin1String("\\x") +
                      QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            quoted += c;
    }
    if (shown < text.size())
        quoted += QChar(0x2026);
    return quoted;
}

QString foundText(const ItemValue& found, MessageLanguage language) {
    const bool russian = language == MessageLanguage::Russian;
    if (found.isEmpty())
        return russian ? QStringLiteral("этот элемент пуст") : QStringLiteral("that item is empty");
    if (found.isText())
        return (russian ? QStringLiteral("там записан текст «%1»")
                        : QStringLiteral("it holds the text \"%1\""))
            .arg(quotedItem(found.displayText()));
    return (russian ? QStringLiteral("там записано число %1") : QStringLiteral("it holds %1"))
        .arg(found.displayText());
}

} // namespace

ItemValue ItemValue::number(double value) {
    ItemValue item;
    item.value_ = value;
    return item;
}

ItemValue ItemValue::text(const QString& value) {
    ItemValue item;
    item.value_ = value;
    return item;
}

QString ItemValue::displayText() const {
    if (const double* number = std::get_if<double>(&value_))
        return QString::number(*number, 'g', 15);
    if (const QString* text = std::get_if<QString>(&value_))
        return *text;
    return {};
}

std::optional<double> ItemValue::toNumber() const {
    if (const double* number = std::get_if<double>(&value_))
        return *number;
    if (isEmpty())
        return 0.0;
    return std::nullopt;
}

std::optional<qint16> wholeCount(const ItemValue& value) {
    const std::optional<double> number = value.toNumber();
    return number ? roundToInt16(*number) : std::nullopt;
}

QString ReadOutcome::message(MessageLanguage language) const {
    // What the file is, before it is read: the same words as for every run-time file.
    for (const auto& [readProblem, fileProblem] : FileProblems)
        if (problem == readProblem)
            return fileProblemMessage(
                language, FileRole::QuestionFile, fileName, fileProblem,
                problem == Problem::FileTooLarge ? QString::number(MaxQuestionFileSize) : detail);

    // What its items say, as the cause after the file's name; %1 and %2 as each row needs.
    struct Cause {
        Problem problem;
        const char* russian;
        const char* english;
    };
    static const Cause causes[] = {
        {Problem::EndsEarly, "он кончается раньше времени: в нём нет %1", "it ends before %1"},
        {Problem::CountNotWhole,
         "%1 должно быть целым неотрицательным числом, записанным цифрами без кавычек, а %2",
         "%1 must be a whole number of zero or more written in digits without quotes, but %2"},
        {Problem::TooManyQuestions,
         "в нём указано число вопросов %1, а в тесте их может быть "
         "не больше %2",
         "it announces %1 questions, but a test can hold at most %2"},
        {Problem::TooManyOptions,
         "в нём указано число вариантов ответа %1, а у вопроса их "
         "может быть не больше %2",
         "it announces %1 options for each question, but a question can have at most %2"},
    };
    for (const Cause& row : causes) {
        if (row.problem != problem)
            continue;
        QString cause =
            QString::fromUtf8(language == MessageLanguage::Russian ? row.russian : row.english);
        switch (problem) {
        case Problem::EndsEarly:
            cause = cause.arg(missingItemText(item, language));
            break;
        case Problem::CountNotWhole:
            cause = cause.arg(countName(item, language), foundText(found, language));
            break;
        case Problem::TooManyQuestions:
            cause = cause.arg(found.displayText()).arg(QuestionTables::MaxQuestions);
            break;
        default:
            cause = cause.arg(found.displayText()).arg(QuestionTables::MaxOptions);
        }
        return fileProblemMessage(language, FileRole::QuestionFile, fileName, cause);
    }
    return {};
}

ReadOutcome readQuestionData(const QByteArray& bytes, const QString& fileName,
                             QuestionTables& tables) {
    using Kind = QuestionItem::Kind;
    using Problem = ReadOutcome::Problem;

    if (bytes.size() > MaxQuestionFileSize)
        return failure(Problem::FileTooLarge, fileName);

    // Everything goes into a copy, which replaces the tables only when the whole reading
    // has succeeded, so a window never shows a half-read test.
    QuestionTables reading = tables;
    ItemReader reader(bytes);

    const auto readInto = [&reader](ItemValue& slot) {
        std::optional<ItemValue> item = reader.next();
        if (item)
            slot = std::move(*item);
        return item.has_value();
    };

    const QuestionItem questionCountItem{Kind::QuestionCount};
    if (!readInto(reading.questionCount))
        return endsEarly(fileName, questionCountItem);
    if (const Problem problem = checkCount(reading.questionCount, QuestionTables::MaxQuestions,
                                           Problem::TooManyQuestions);
        problem != Problem::None)
        return badCount(problem, fileName, questionCountItem, reading.questionCount);

    const QuestionItem optionCountItem{Kind::OptionCount};
    if (!readInto(reading.optionCount))
        return endsEarly(fileName, optionCountItem);
    if (const Problem problem =
            checkCount(reading.optionCount, QuestionTables::MaxOptions, Problem::TooManyOptions);
        problem != Problem::None)
        return badCount(problem, fileName, optionCountItem, reading.optionCount);

    // Both counts are whole numbers within the tables' bounds now.
    const int questionCount = int(*reading.questionCount.toNumber());
    const int optionCount = int(*reading.optionCount.toNumber());
    for (int question = 1; question <= questionCount; ++question) {
        if (!readInto(reading.question(question)))
            return endsEarly(fileName, {Kind::QuestionText, question});
        for (int option = 1; option <= optionCount; ++option) {
            if (!readInto(reading.optionText(question, option)))
                return endsEarly(fileName, {Kind::OptionText, question, option});
        }
    }

    tables = std::move(reading);
    return {Problem::None, fileName, {}, {}, {}};
}

ReadOutcome readQuestionFile(const QString& fileName, QuestionTables& tables) {
    using Problem = ReadOutcome::Problem;

    // A folder, a named pipe or a device is refused before it is opened: opening a pipe
    // waits for a writer that may never come.
    if (const auto inspection = inspectRunTimeFile(fileName, MaxQuestionFileSize)) {
        for (const auto& [readProblem, fileProblem] : FileProblems)
            if (inspection->problem == fileProblem) {
                ReadOutcome outcome = failure(readProblem, fileName);
                outcome.detail = inspection->detail;
                return outcome;
            }
    }
    QFile file(fileName);
    const auto unreadable = [&] {
        ReadOutcome outcome = failure(Problem::FileUnreadable, fileName);
        outcome.detail = file.errorString();
        return outcome;
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    if (!file.isSequential() && file.size() > MaxQuestionFileSize)
        return failure(Problem::FileTooLarge, fileName);

    // One byte beyond the limit tells a file that is too large, also for a device that
    // doesn't know its size, without reading the rest of it.
    QByteArray bytes;
    while (bytes.size() <= MaxQuestionFileSize) {
        const QByteArray chunk = file.read(MaxQuestionFileSize + 1 - bytes.size());
        if (file.error() != QFileDevice::NoError)
            return unreadable();
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    file.close();
    return readQuestionData(bytes, fileName, tables);
}

} // namespace rtk
