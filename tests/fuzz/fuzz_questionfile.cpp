// Feeds arbitrary bytes to the question file reader, once into fresh tables and once into
// tables that every earlier input has been read into, as a test window's tables are. Any
// broken promise of the reader aborts, so the fuzzer reports it like a crash.

#include "assessment/questionfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* promise) {
    if (!condition) {
        std::fprintf(stderr, "question file reader broke its promise: %s\n", promise);
        std::abort();
    }
}

void checkReading(const QByteArray& bytes, rtk::QuestionTables& tables) {
    const rtk::QuestionTables before = tables;
    const rtk::ReadOutcome outcome =
        rtk::readQuestionData(bytes, QStringLiteral("fuzz.txt"), tables);

    const QString english = outcome.message(rtk::MessageLanguage::English);
    const QString russian = outcome.message(rtk::MessageLanguage::Russian);
    if (!outcome.ok()) {
        require(tables == before, "a failed reading leaves the tables as they were");
        require(english.contains(QStringLiteral("\"fuzz.txt\"")), "the message names the file");
        require(russian.contains(QStringLiteral("«fuzz.txt»")), "the message names the file");
        // It quotes a few characters of an item, whatever its length, and no control code.
        for (const QString& message : {english, russian}) {
            require(message.size() < 600, "the message is short");
            for (const QChar c : message)
                require(c.category() != QChar::Other_Control, "the message shows no control code");
        }
        return;
    }
    require(english.isEmpty() && russian.isEmpty(), "a good reading has no message");

    const std::optional<qint16> questions = rtk::wholeCount(tables.questionCount);
    const std::optional<qint16> options = rtk::wholeCount(tables.optionCount);
    require(questions && *questions >= 0 && *questions <= rtk::QuestionTables::MaxQuestions,
            "the question count is a whole number within the tables");
    require(options && *options >= 0 && *options <= rtk::QuestionTables::MaxOptions,
            "the option count is a whole number within the tables");

    // Entries beyond the counts keep what they held; the window shows every entry.
    for (int question = 1; question <= rtk::QuestionTables::MaxQuestions; ++question) {
        if (question > *questions)
            require(tables.question(question) == before.question(question),
                    "questions beyond the count are untouched");
        (void)tables.question(question).displayText();
        for (int option = 1; option <= rtk::QuestionTables::MaxOptions; ++option) {
            if (question > *questions || option > *options)
                require(tables.optionText(question, option) == before.optionText(question, option),
                        "options beyond the counts are untouched");
            (void)tables.optionText(question, option).displayText();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    rtk::QuestionTables fresh;
    checkReading(bytes, fresh);

    static rtk::QuestionTables reused;
    checkReading(bytes, reused);
    return 0;
}
