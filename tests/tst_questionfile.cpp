// Reading question files: the item rules over small fixture files, the problems that a
// reading reports (and that it leaves the tables alone then), and the program's own two
// question files against the answer string that both tests are scored with.

#include "assessment/questionfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace rtk;

namespace rtk {
// QTest finds this overload through the namespace of its argument when a QCOMPARE of two
// ItemValues fails, so it has to stay in rtk. QTest releases the result with delete[], which suits
// what qstrdup() and QTest::toString() allocate.
char* toString(const ItemValue& value) {
    // An empty item displays as no characters, just as a quoted empty text does. Without this
    // branch a failure between ItemValue() and text("") would print the same thing on both sides.
    if (value.isEmpty())
        return qstrdup("empty");
    const QString kind = value.isNumber() ? QStringLiteral("number ") : QStringLiteral("text ");
    return QTest::toString(kind + '"' + value.displayText() + '"');
}
} // namespace rtk

// Test columns travel in a QVariant, so their types need this declaration. It has to stand outside
// any namespace and before the first addColumn() or QFETCH that names the type.
Q_DECLARE_METATYPE(rtk::ItemValue)
Q_DECLARE_METATYPE(rtk::QuestionTables)
Q_DECLARE_METATYPE(rtk::ReadOutcome::Problem)

namespace {

// Both paths must be absolute: the tests change the current folder and then still use them, as
// reportsProblems() does to read twenty.txt from inside a temporary folder.
const QString FixtureDir = QStringLiteral(RTK_SOURCE_DIR "/tests/fixtures/questions");
const QString RuntimeContentDir = QStringLiteral(RTK_SOURCE_DIR "/content/runtime");
// Digit k gives the place of the right option of question k, in both tests.
const QString AnswerString = QStringLiteral("31213221223121322213");

// The kind of a value matters, not just its characters: wholeCount() finds no count in text("3")
// but gives 20 for number(20).
ItemValue text(const QString& value) {
    return ItemValue::text(value);
}
// See text() above for why the two kinds are kept apart.
ItemValue number(double value) {
    return ItemValue::number(value);
}

// `start` with the counts set and, for each listed row, the question's text followed by
// its options written into questions 1, 2, ...
QuestionTables tablesWith(const ItemValue& questionCount, const ItemValue& optionCount,
                          const QList<QList<ItemValue>>& rows, QuestionTables start = {}) {
    // The counts are taken as given and not derived from `rows`, so a table can announce three
    // options and hold no question, as the zero-questions row needs. `start` is a copy, so the
    // caller's tables stay as they were.
    start.questionCount = questionCount;
    start.optionCount = optionCount;
    for (int question = 1; question <= rows.size(); ++question) {
        // Questions and options are numbered from 1 while the list starts at 0. Within a row the
        // question's text takes index 0, so there the index and the option number agree.
        const QList<ItemValue>& row = rows[question - 1];
        // value(0) gives an empty item for an empty row, where row[0] would be out of range.
        start.question(question) = row.value(0);
        // A row shorter than the table leaves the remaining options as `start` had them: {Q, Yes,
        // No} writes options 1 and 2 and does not touch option 3.
        for (int option = 1; option < row.size(); ++option)
            start.optionText(question, option) = row[option];
    }
    return start;
}

// Four fixture rows share this table, because their files hold the same items in different
// layouts. "Small, tiny" carries a comma that must not split the item; if it did, "Late" would
// land one place too far on.
const QuestionTables ExampleTables =
    tablesWith(number(2), number(3),
               {{text("Which of these is a colour?"), text("Table"), text("River"), text("Green")},
                {text("Which word means the same as large?"), text("Big"), text("Small, tiny"),
                 text("Late")}});

// Holds what twenty.txt is expected to give, so the two must change together. The texts carry
// their own place, such as "Twenty: 7.2", which makes a misplaced entry plain in a failure
// message.
QuestionTables twentyTables() {
    QList<QList<ItemValue>> rows;
    for (int i = 1; i <= 20; ++i)
        rows.append({text(QStringLiteral("Twenty: question %1").arg(i)),
                     text(QStringLiteral("Twenty: %1.1").arg(i)),
                     text(QStringLiteral("Twenty: %1.2").arg(i)),
                     text(QStringLiteral("Twenty: %1.3").arg(i))});
    return tablesWith(number(20), number(3), rows);
}

// The first entry in which the two tables differ, or an empty text.
QString firstDifference(const QuestionTables& actual, const QuestionTables& expected) {
    const auto describe = [](const QString& entry, const ItemValue& a, const ItemValue& e) {
        // toString() hands over an array that the caller must free; the scoped pointers do so with
        // delete[] when the lambda returns.
        QScopedArrayPointer<char> actualText(toString(a)), expectedText(toString(e));
        // All three texts go into one arg() call, which fills the places in a single pass. With
        // chained calls, a "%2" inside an item's text would itself be replaced.
        return QStringLiteral("%1: got %2, expected %3")
            .arg(entry, QString::fromUtf8(actualText.data()),
                 QString::fromUtf8(expectedText.data()));
    };
    // The counts are compared before the entries, since a wrong count tells more about a failed
    // reading than the entries that follow from it.
    if (actual.questionCount != expected.questionCount)
        return describe("QuestionCount", actual.questionCount, expected.questionCount);
    if (actual.optionCount != expected.optionCount)
        return describe("OptionCount", actual.optionCount, expected.optionCount);
    // Goes through all places up to the limits, not just the announced ones. That is how an entry
    // beyond the counts is noticed when a reading wrongly clears or overwrites it.
    for (int q = 1; q <= QuestionTables::MaxQuestions; ++q) {
        if (actual.question(q) != expected.question(q))
            return describe(QStringLiteral("Questions(%1)").arg(q), actual.question(q),
                            expected.question(q));
        for (int o = 1; o <= QuestionTables::MaxOptions; ++o)
            if (actual.optionText(q, o) != expected.optionText(q, o))
                return describe(QStringLiteral("OptionTexts(%1, %2)").arg(q).arg(o),
                                actual.optionText(q, o), expected.optionText(q, o));
    }
    // Callers take an empty text to mean that the tables are equal, and otherwise print the text
    // as the failure message.
    return {};
}

// A file that cannot be opened gives empty bytes, not an error of its own. The callers fail on
// that later: empty bytes are no valid JSON, and they do not end with a line end.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that holds 2 + n·4 items: n questions of three options each.
QByteArray questionsOfThree(int count) {
    // The result holds just the question lines, four items each, so callers put the line with the
    // two counts in front: "2,3\r\n" + questionsOfThree(2) makes 2 + 2·4 = 10 items.
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "\"Question " + QByteArray::number(i) + "\",a,b,c\r\n";
    return bytes;
}

// What reportsProblems() creates under the row's file name before it reads. NoFile creates
// nothing, which serves both a missing file and a path that the system already provides, such as
// /dev/zero.
enum class Setup { WriteFile, NoFile, Folder, NamedPipe };

} // namespace

// Stands after the unnamed namespace closes, because the macro specialises a Qt template and must
// be used at global scope.
Q_DECLARE_METATYPE(Setup)

class QuestionFileTest : public QObject {
    Q_OBJECT
private slots:
    // Taken once before any test runs, while the current folder is still the one the program was
    // started in.
    void initTestCase() { startFolder_ = QDir::currentPath(); }
    // QTest calls this after each data row, also after a failed one. Otherwise the next row could
    // start in a temporary folder that reportsProblems() has already removed.
    void cleanup() { QDir::setCurrent(startFolder_); }

    void readsFixtures_data() {
        QTest::addColumn<QStringList>("files"); // read in turn into one tables object
        QTest::addColumn<QuestionTables>("expected");

        QTest::newRow("example") << QStringList{"example.txt"} << ExampleTables;
        QTest::newRow("every item on its own line")
            << QStringList{"one-item-per-line.txt"} << ExampleTables;
        // With 2 questions of 3 options the reading needs 2 + 2·4 = 10 items; whatever follows the
        // tenth must neither change the tables nor count as a problem.
        QTest::newRow("lines after the last item")
            << QStringList{"trailing-lines.txt"} << ExampleTables;
        QTest::newRow("no final line end") << QStringList{"no-final-line-end.txt"} << ExampleTables;

        // The empty line becomes question 2's text and pushes the rest one place on.
        QTest::newRow("empty line shifts the items")
            << QStringList{"empty-line-shifts.txt"}
            << tablesWith(number(2), number(3),
                          {{text("Which of these is a colour?"), text("Table"), text("River"),
                            text("Green")},
                           {ItemValue(), text("Which word means the same as large?"), text("Big"),
                            text("Small, tiny")}});

        // Each question takes three items here, not four, so the option count decides where
        // question 2 begins. Were it ignored, "Is the Lena a river?" would become option 3 of
        // question 1.
        QTest::newRow("two options leave option 3 empty")
            << QStringList{"two-options.txt"}
            << tablesWith(number(2), number(2),
                          {{text("Is snow white?"), text("Yes"), text("No")},
                           {text("Is the Lena a river?"), text("Yes"), text("No")}});

        // A count of 0 is accepted, unlike an empty or a negative one, and the option count is
        // still stored.
        QTest::newRow("zero questions fill nothing")
            << QStringList{"zero-questions.txt"} << tablesWith(number(0), number(3), {});

        // The first question's last option stays text: as a number, 007 would lose its zeros and
        // show as 7.
        QTest::newRow("unquoted digits are numbers")
            << QStringList{"digits.txt"}
            << tablesWith(number(2), number(3),
                          {{text("How many days has a week?"), number(7), number(12), text("007")},
                           {text("Which are numbers?"), number(-40), number(2.5), number(1000)}});

        // Lone CR and LF line ends, a tab before an item, blanks after an unquoted item,
        // text after a closing quote, a line end before the closing quote, a number sign,
        // blanks inside quotes, an empty item and an empty quoted text.
        QTest::newRow("item forms")
            << QStringList{"forms.txt"}
            << tablesWith(number(2), number(3),
                          {{text("Lone carriage returns end lines"), text("trailing blanks"),
                            text("after the quote"), text("unclosed quote")},
                           {text("#special#"), text("  kept blanks  "), ItemValue(), text("")}});

        QTest::newRow("Windows-1251")
            << QStringList{"cp1251.txt"}
            << tablesWith(number(1), number(3),
                          {{text(QStringLiteral("Столица Республики Тирна (Кевания) — это…")),
                            text(QStringLiteral("«Кеванск»")), text(QStringLiteral("Ёлкино, №1")),
                            text(QStringLiteral("ЁЖИК ёжик"))}});

        // 10 questions of 2 options overwrite only their own entries: option 3 and
        // questions 11 to 20 keep what the 20-question file gave.
        QuestionTables afterTen = twentyTables();
        // The counts come from the file read last, while the entries become a mixture of both
        // files.
        afterTen.questionCount = number(10);
        afterTen.optionCount = number(2);
        // After this loop question 5 is "Ten: question 5" with options "Ten: 5.1", "Ten: 5.2" and
        // still "Twenty: 5.3"; question 11 is "Twenty: question 11" throughout.
        for (int i = 1; i <= 10; ++i) {
            afterTen.question(i) = text(QStringLiteral("Ten: question %1").arg(i));
            afterTen.optionText(i, 1) = text(QStringLiteral("Ten: %1.1").arg(i));
            afterTen.optionText(i, 2) = text(QStringLiteral("Ten: %1.2").arg(i));
        }
        // The order of the two files matters: read the other way round, the twenty questions would
        // cover everything that the ten had written.
        QTest::newRow("twenty then ten") << QStringList{"twenty.txt", "ten.txt"} << afterTen;
    }
    void readsFixtures() {
        QFETCH(QStringList, files);
        QFETCH(QuestionTables, expected);
        // The rows give bare file names, which are looked up in the current folder.
        QVERIFY(QDir::setCurrent(FixtureDir));

        // Declared outside the loop so that a second file is read over the first one's entries.
        QuestionTables tables;
        for (const QString& file : files) {
            const ReadOutcome outcome = readQuestionFile(file, tables);
            QVERIFY2(outcome.ok(), qPrintable(outcome.message(MessageLanguage::English)));
            // A reading without a problem must have nothing to say, so an empty message can be
            // relied on as a sign of success.
            QVERIFY(outcome.message(MessageLanguage::English).isEmpty());
        }
        // A plain comparison of the tables would say no more than that they differ; this names the
        // first entry at fault with both values.
        const QString difference = firstDifference(tables, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The window shows what displayText() gives: numbers in their shortest form, quoted
    // digits exactly as written.
    void showsNumbersAsTheirTextForm() {
        QuestionTables tables;
        QVERIFY(readQuestionFile(FixtureDir + "/digits.txt", tables).ok());
        const QStringList shown = {
            tables.optionText(1, 1).displayText(), tables.optionText(1, 2).displayText(),
            tables.optionText(1, 3).displayText(), tables.optionText(2, 1).displayText(),
            tables.optionText(2, 2).displayText(), tables.optionText(2, 3).displayText()};
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // arguments of the QCOMPARE macro.
        QCOMPARE(shown, (QStringList{"7", "12", "007", "-40", "2.5", "1000"}));
        QCOMPARE(ItemValue().displayText(), QString());
    }

    // Conversion alone is more lenient than reading a file: an empty item counts as 0 and 2.5 as 2
    // here, while reportsProblems() expects both to be refused as a file's count.
    void wholeCount_data() {
        QTest::addColumn<ItemValue>("value");
        QTest::addColumn<int>("expected"); // -100000: no count
        // Lies outside the range of qint16, -32768 to 32767, so it cannot be mistaken for a real
        // count.
        const int none = -100000;
        QTest::newRow("empty counts as 0") << ItemValue() << 0;
        QTest::newRow("whole") << number(20) << 20;
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding halves away
        // from zero would give 3 for the first.
        QTest::newRow("half goes down to even") << number(2.5) << 2;
        QTest::newRow("half goes up to even") << number(3.5) << 4;
        QTest::newRow("negative half to even") << number(-2.5) << -2;
        QTest::newRow("below a half") << number(2.49) << 2;
        // The range is judged after rounding: 32767.4 becomes 32767 and fits, while 32767.5 goes
        // to the even 32768 and does not.
        QTest::newRow("largest") << number(32767.4) << 32767;
        QTest::newRow("rounds out of range") << number(32767.5) << none;
        // The lower end accepts its half, because the even neighbour of -32768.5 is -32768, which
        // still fits.
        QTest::newRow("smallest") << number(-32768.5) << -32768;
        QTest::newRow("too large") << number(1e9) << none;
        QTest::newRow("text") << text("3") << none;
    }
    void wholeCount() {
        QFETCH(ItemValue, value);
        QFETCH(int, expected);
        // Inside the class the test slot of the same name hides the function, so the rtk:: is
        // needed to reach it.
        const std::optional<qint16> count = rtk::wholeCount(value);
        // Widened to int because the value that stands for no count does not fit in qint16, and
        // because QCOMPARE wants both sides of one type.
        QCOMPARE(count ? int(*count) : -100000, expected);
    }

    void reportsProblems_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<ReadOutcome::Problem>("problem");
        QTest::addColumn<QStringList>("english"); // parts that the message must hold
        QTest::addColumn<QStringList>("russian");
        using P = ReadOutcome::Problem;
        const QString file = QStringLiteral("questions.txt");

        QTest::newRow("missing") << Setup::NoFile << file << QByteArray() << P::FileMissing
                                 << QStringList{"not found"} << QStringList{"не найден"};
        QTest::newRow("a folder") << Setup::Folder << file << QByteArray() << P::FileIsFolder
                                  << QStringList{"cannot be read", "a folder"}
                                  << QStringList{"Не удаётся прочитать", "это папка"};
        // The content is a valid file of two questions padded with blanks to one byte over the
        // limit, so its size is the one thing that can be refused.
        QTest::newRow("over the size limit")
            << Setup::WriteFile << file
            << ("2,3\r\n" + questionsOfThree(2)).leftJustified(MaxQuestionFileSize + 1, ' ')
            << P::FileTooLarge << QStringList{"too large"} << QStringList{"слишком много"};
#ifdef Q_OS_LINUX
        // Opening a pipe waits for a writer: it is refused before it is opened.
        QTest::newRow("named pipe")
            << Setup::NamedPipe << file << QByteArray() << P::FileNotRegular
            << QStringList{"not a regular file"} << QStringList{"не обычный файл"};
        // Endless and of no stated size: refused before it is opened.
        QTest::newRow("endless device")
            << Setup::NoFile << "/dev/zero" << QByteArray() << P::FileNotRegular
            << QStringList{"not a regular file"} << QStringList{"не обычный файл"};
#endif

        // The rows that end early go through the items in reading order; the message must name the
        // first item that is absent.
        QTest::newRow("empty file") << Setup::WriteFile << file << QByteArray() << P::EndsEarly
                                    << QStringList{"ends before the number of questions"}
                                    << QStringList{"нет числа вопросов"};
        QTest::newRow("only the question count")
            << Setup::WriteFile << file << QByteArray("2\r\n") << P::EndsEarly
            << QStringList{"ends before the number of options"}
            << QStringList{"нет числа вариантов ответа"};
        QTest::newRow("ends before a question")
            << Setup::WriteFile << file << "2,3\r\n" + questionsOfThree(1) << P::EndsEarly
            << QStringList{"ends before the text of question 2"}
            << QStringList{"нет текста вопроса 2"};
        // Seven questions need 2 + 7·4 = 30 items. The file has 2 + 6·4 + 2 = 28, the last being
        // option 1 of question 7, so option 2 is the first one lacking.
        QTest::newRow("ends among the options")
            << Setup::WriteFile << file << "7,3\r\n" + questionsOfThree(6) + "\"Question 7\",a"
            << P::EndsEarly << QStringList{"ends before option 2 of question 7"}
            << QStringList{"нет варианта ответа 2 к вопросу 7"};
        // Blanks between the last comma and the end of the file do not make an item, whereas an
        // empty item between two commas does count as one.
        QTest::newRow("blanks are no last item")
            << Setup::WriteFile << file << QByteArray("1,3\r\nQ,a,b,  ") << P::EndsEarly
            << QStringList{"ends before option 3 of question 1"}
            << QStringList{"нет варианта ответа 3 к вопросу 1"};

        // All 21 questions are present, so the file cannot be reported as ending early instead.
        QTest::newRow("21 questions")
            << Setup::WriteFile << file << "21,3\r\n" + questionsOfThree(21) << P::TooManyQuestions
            << QStringList{"announces 21 questions", "at most 20"}
            << QStringList{"число вопросов 21", "не больше 20"};
        QTest::newRow("4 options")
            << Setup::WriteFile << file << QByteArray("1,4\r\nQ,a,b,c,d\r\n") << P::TooManyOptions
            << QStringList{"announces 4 options", "at most 3"}
            << QStringList{"число вариантов ответа 4", "не больше 3"};

        const QStringList questionsEn{"the number of questions"};
        const QStringList questionsRu{"число вопросов"};
        // Quotes make the digit a text, and a text is no count even when it reads like one.
        QTest::newRow("quoted count")
            << Setup::WriteFile << file << "\"2\",3\r\n" + questionsOfThree(2) << P::CountNotWhole
            << questionsEn + QStringList{"the text \"2\""}
            << questionsRu + QStringList{"текст «2»"};
        // Rounding would turn 2.5 into a usable 2, yet the reading must refuse it. Three questions
        // are supplied, so the file would not run short whichever way the count were rounded.
        QTest::newRow("fractional count")
            << Setup::WriteFile << file << "2.5,3\r\n" + questionsOfThree(3) << P::CountNotWhole
            << questionsEn + QStringList{"holds 2.5"} << questionsRu + QStringList{"число 2.5"};
        // A negative number shares the problem value of fractions and texts, although -1 is whole.
        QTest::newRow("negative count")
            << Setup::WriteFile << file << QByteArray("-1,3\r\n") << P::CountNotWhole
            << questionsEn + QStringList{"holds -1"} << questionsRu + QStringList{"число -1"};
        QTest::newRow("text count")
            << Setup::WriteFile << file << QByteArray("two,3\r\n") << P::CountNotWhole
            << questionsEn + QStringList{"the text \"two\""}
            << questionsRu + QStringList{"текст «two»"};
        // The leading comma makes the first item empty. wholeCount() alone would take that as 0
        // questions, so the reading has to tell an empty count from a zero.
        QTest::newRow("empty count")
            << Setup::WriteFile << file << ",3\r\n" + questionsOfThree(1) << P::CountNotWhole
            << questionsEn + QStringList{"empty"} << questionsRu + QStringList{"пуст"};
        QTest::newRow("fractional option count")
            << Setup::WriteFile << file << "2,1.5\r\n" + questionsOfThree(2) << P::CountNotWhole
            << QStringList{"the number of options", "holds 1.5"}
            << QStringList{"число вариантов ответа", "число 1.5"};
    }
    void reportsProblems() {
        QFETCH(Setup, setup);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(ReadOutcome::Problem, problem);
        QFETCH(QStringList, english);
        QFETCH(QStringList, russian);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The row's file is then created and read under its bare name, which is also the name the
        // messages are checked for. An absolute name such as /dev/zero is not affected.
        QVERIFY(QDir::setCurrent(folder.path()));
        if (setup == Setup::WriteFile) {
            // The file object lives just in this block, so it is closed and its bytes are written
            // out before the reading below opens the file.
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        } else if (setup == Setup::Folder) {
            QVERIFY(QDir().mkdir(fileName));
        } else if (setup == Setup::NamedPipe) {
            // Mode 0600 lets the owner read and write, so the refusal cannot come from a lack of
            // permission. mkfifo() returns 0 on success.
            QCOMPARE(::mkfifo(qPrintable(fileName), 0600), 0);
        }

        // A window that has read a full test before keeps every entry of it.
        QuestionTables tables;
        // Filling the tables first gives the comparison below its meaning: on empty tables, a
        // reading that clears them before it fails would pass unnoticed.
        QVERIFY(readQuestionFile(FixtureDir + "/twenty.txt", tables).ok());
        const QuestionTables before = tables;

        const ReadOutcome outcome = readQuestionFile(fileName, tables);
        QCOMPARE(outcome.problem, problem);
        QVERIFY(!outcome.ok());
        const QString difference = firstDifference(tables, before);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QString englishMessage = outcome.message(MessageLanguage::English);
        const QString russianMessage = outcome.message(MessageLanguage::Russian);
        // The file name stands in straight quotes in English and in angle quotes in Russian, as do
        // quoted items.
        QVERIFY2(englishMessage.contains('"' + fileName + '"'), qPrintable(englishMessage));
        QVERIFY2(russianMessage.contains("«" + fileName + "»"), qPrintable(russianMessage));
        // Parts of the message are compared, not the whole, so its wording can change around them.
        for (const QString& part : english)
            QVERIFY2(englishMessage.contains(part), qPrintable(englishMessage));
        for (const QString& part : russian)
            QVERIFY2(russianMessage.contains(part), qPrintable(russianMessage));
    }

    // Each byte is one character of Windows-1251; 0x98, which has none, reads as the
    // replacement mark.
    void decodesWindows1251_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII") << QByteArray("Aa1 ~") << QStringLiteral("Aa1 ~");
        QTest::newRow("capital letters") << QByteArray("\xC0\xC1\xDF") << QStringLiteral("АБЯ");
        QTest::newRow("small letters") << QByteArray("\xE0\xE1\xFF") << QStringLiteral("абя");
        QTest::newRow("yo") << QByteArray("\xA8\xB8") << QStringLiteral("Ёё");
        QTest::newRow("Ukrainian and Serbian letters")
            << QByteArray("\xAA\xAF\xB2\x80\x8A") << QStringLiteral("ЄЇІЂЉ");
        QTest::newRow("signs") << QByteArray("\xB9\x88\xAB\xBB\x96\x97\x85")
                               << QStringLiteral("№€«»–—…");
        QTest::newRow("no-break space") << QByteArray("a\xA0z") << QStringLiteral("a\u00A0z");
        // The mark keeps its place between the letters, so one unreadable byte neither drops a
        // character nor stops the reading.
        QTest::newRow("0x98") << QByteArray("a\x98z") << QStringLiteral("a\uFFFDz");
    }
    void decodesWindows1251() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Quoted and unquoted items must decode alike. That works for these rows because none of
        // their bytes is a comma, a quote or a line end, which would split or end the unquoted
        // form.
        for (const QByteArray& item : {'"' + bytes + '"', bytes}) {
            QuestionTables tables;
            const ReadOutcome outcome = readQuestionData("1,1\r\n" + item + ",x", "t.txt", tables);
            QVERIFY2(outcome.ok(), qPrintable(outcome.message(MessageLanguage::English)));
            // Compares the kind as well as the characters, so an item taken for a number would
            // fail here.
            QCOMPARE(tables.question(1), text(expected));
        }
    }

    // A message quotes the item at fault by its first 60 characters at most, with an
    // ellipsis when there is more, and control codes as escapes that show.
    void quotesItemsShortly_data() {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QString>("englishQuote");
        QTest::addColumn<QString>("russianQuote");
        // Ten characters taken six times give exactly 60, the longest text quoted without an
        // ellipsis.
        const QByteArray sixty = QByteArray("Question 1").repeated(6);
        const QString sixtyText = QString::fromLatin1(sixty);
        // U+0416 is byte 0xC6 in Windows-1251. It takes two bytes in UTF-8, so a limit counted in
        // those bytes would cut the quote after 30 letters.
        const QString cyrillic(60, QChar(0x0416));
        // A tab shows as \t and the other codes as \x with two capital hexadecimal digits.
        const QString escapes = QStringLiteral("a\\x01\\tb\\x1B\\x7F\\x7Fc");
        QTest::newRow("short") << QByteArray("two") << "\"two\""
                               << "«two»";
        QTest::newRow("exactly 60 characters")
            << sixty << '"' + sixtyText + '"' << "«" + sixtyText + "»";
        QTest::newRow("61 characters") << sixty + "X" << '"' + sixtyText + "…\""
                                       << "«" + sixtyText + "…»";
        QTest::newRow("Cyrillic counted by characters")
            << QByteArray(70, '\xC6') << '"' + cyrillic + "…\""
            << "«" + cyrillic + "…»";
        // The literal is split before the "c" because a hexadecimal escape takes in all hex digits
        // that follow: "\x7Fc" would be read as a single escape.
        QTest::newRow("control codes") << QByteArray("a\x01\tb\x1B\x7F"
                                                     "\x7F"
                                                     "c")
                                       << '"' + escapes + '"' << "«" + escapes + "»";
        // The control code is character 61, so it shows up as nothing but the ellipsis.
        QTest::newRow("a control code past the limit is not quoted")
            << sixty + "\x01" << '"' + sixtyText + "…\""
            << "«" + sixtyText + "…»";
        // 999,998 letters and two control codes make a million bytes; the time limit in the test
        // fails if the work for the message grows too much with the item.
        QTest::newRow("a million bytes") << QByteArray("x").repeated(1000 * 1000 - 2) + "\x01\x02"
                                         << '"' + QString(60, 'x') + "…\""
                                         << "«" + QString(60, 'x') + "…»";
    }
    void quotesItemsShortly() {
        QFETCH(QByteArray, count);
        QFETCH(QString, englishQuote);
        QFETCH(QString, russianQuote);

        QElapsedTimer timer;
        timer.start();
        QuestionTables tables;
        // The item stands where the number of questions belongs. Being text, it is refused as a
        // count, and that is what brings it into the message.
        const ReadOutcome outcome = readQuestionData(count + ",3\r\n", "long.txt", tables);
        QCOMPARE(outcome.problem, ReadOutcome::Problem::CountNotWhole);
        const QString english = outcome.message(MessageLanguage::English);
        const QString russian = outcome.message(MessageLanguage::Russian);
        QVERIFY2(timer.elapsed() < 500, "the message took too long");

        // The full stop is part of the comparison, so nothing may follow the closing quote, such
        // as more of the item.
        QVERIFY2(english.contains("it holds the text " + englishQuote + "."), qPrintable(english));
        QVERIFY2(russian.contains("там записан текст " + russianQuote + "."), qPrintable(russian));
        QVERIFY2(english.size() < 250, qPrintable(english));
        QVERIFY2(russian.size() < 250, qPrintable(russian));
    }

    // Whatever the bytes, a reading returns promptly, and either fills whole counts within
    // the bounds or leaves the tables untouched.
    void survivesOddContents_data() {
        QTest::addColumn<QByteArray>("contents");
        // True demands a successful reading. False demands nothing: either outcome will do as long
        // as the tables agree with it.
        QTest::addColumn<bool>("readable");

        const QByteArray example = readBytes(FixtureDir + "/example.txt");
        // Exactly MaxQuestionFileSize bytes must still be accepted; reportsProblems() has the row
        // with one byte more. The line ends used as padding come after the last item and are
        // ignored.
        QTest::newRow("exactly the size limit")
            << example.leftJustified(MaxQuestionFileSize, '\n') << true;

        QByteArray allBytes;
        for (int round = 0; round < 64; ++round)
            for (int byte = 255; byte >= 0; --byte)
                allBytes += char(byte);
        QTest::newRow("every byte value") << allBytes << false;

        QByteArray noise(64 * 1024, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator generator(1994);
        for (char& byte : noise)
            byte = char(generator.bounded(256));
        // Valid counts take the reading past its first checks and into the question texts, which
        // the row of bare noise may not reach.
        QTest::newRow("noise after valid counts") << "20,3\r\n" + noise << false;
        QTest::newRow("noise") << noise << false;

        // The quote opens the text of question 1 and no closing one follows, so that single item
        // runs to the end of the file.
        QTest::newRow("unclosed quote to the limit")
            << QByteArray("1,1\r\n\"").leftJustified(MaxQuestionFileSize, 'x') << false;
        QTest::newRow("nothing but commas") << QByteArray(MaxQuestionFileSize, ',') << false;
    }
    void survivesOddContents() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, readable);

        // Starts from full tables so that a partial write before a failure shows up as a
        // difference.
        QuestionTables tables = twentyTables();
        const QuestionTables before = tables;
        QElapsedTimer timer;
        timer.start();
        const ReadOutcome outcome = readQuestionData(contents, "odd.txt", tables);
        QVERIFY2(timer.elapsed() < 2000, "reading took too long");

        if (readable)
            QVERIFY2(outcome.ok(), qPrintable(outcome.message(MessageLanguage::English)));
        if (outcome.ok()) {
            // Even after a success the counts are converted anew, and each optional is tested
            // before it is dereferenced.
            const std::optional<qint16> questions = rtk::wholeCount(tables.questionCount);
            const std::optional<qint16> options = rtk::wholeCount(tables.optionCount);
            QVERIFY(questions && *questions >= 0 && *questions <= 20);
            QVERIFY(options && *options >= 0 && *options <= 3);
        } else {
            QVERIFY(outcome.message(MessageLanguage::English).contains("\"odd.txt\""));
            QVERIFY(tables == before);
        }
    }

    // The program's own question files hold 20 questions of three options, and the right
    // option of each stands where the answer string expects it.
    void programQuestionFiles_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("russian");
        // The file name is also the key under which answers.json lists the texts of the right
        // options.
        QTest::newRow("Russian test") << "tirna.txt" << true;
        QTest::newRow("English test") << "rt(k).txt" << false;
    }
    void programQuestionFiles() {
        QFETCH(QString, fileName);
        QFETCH(bool, russian);

        QJsonParseError error;
        const QJsonDocument answersDocument =
            QJsonDocument::fromJson(readBytes(RuntimeContentDir + "/answers.json"), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // An unknown key gives an empty array and not an error; the size check on the next line
        // catches it before the answers are compared one by one.
        const QJsonArray answers = answersDocument.object().value(fileName).toArray();
        QCOMPARE(answers.size(), AnswerString.size());

        // Every line of the file ends with a carriage return and a line feed.
        const QByteArray bytes = readBytes(RuntimeContentDir + '/' + fileName);
        QVERIFY(bytes.endsWith("\r\n"));
        // Together the two comparisons rule out lone line ends: a single "\n" would raise the
        // second number here, and a single "\r" the one on the next line.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));

        QVERIFY(QDir::setCurrent(RuntimeContentDir));
        QuestionTables tables;
        const ReadOutcome outcome = readQuestionFile(fileName, tables);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message(MessageLanguage::English)));
        QCOMPARE(tables.questionCount, number(20));
        QCOMPARE(tables.optionCount, number(3));

        for (int k = 1; k <= 20; ++k) {
            // Question 1 has the digit 3 and question 2 the digit 1, so their right options are
            // the third and the first. A digit outside 1 to 3 would point at no option.
            const int right = AnswerString.at(k - 1).digitValue();
            const QString context = QStringLiteral("question %1").arg(k);
            // Ties three sources together: the answer string, answers.json and the question file.
            // Reordering the options of a question means changing the string as well.
            QCOMPARE(tables.optionText(k, right).displayText(), answers.at(k - 1).toString());

            QStringList texts{tables.question(k).displayText()};
            for (int option = 1; option <= 3; ++option) {
                // An option of bare digits would be read as a number and fail here, so such an
                // option has to be quoted in the file.
                QVERIFY2(tables.optionText(k, option).isText(), qPrintable(context));
                texts.append(tables.optionText(k, option).displayText());
            }
            // removeDuplicates() returns how many entries it took out, so 0 means that the
            // question and its three options all differ. Two equal options would leave the right
            // one ambiguous.
            QCOMPARE(texts.removeDuplicates(), 0);
            // Going over a const list keeps the loop from detaching the shared data.
            for (const QString& item : std::as_const(texts)) {
                QVERIFY2(!item.trimmed().isEmpty(), qPrintable(context));
                // One Cyrillic letter is enough, so digits, signs and Latin letters may stand
                // beside it; an English item must consist of ASCII throughout.
                const bool cyrillic = std::any_of(item.begin(), item.end(), [](QChar c) {
                    return c.script() == QChar::Script_Cyrillic;
                });
                const bool ascii = std::all_of(item.begin(), item.end(),
                                               [](QChar c) { return c.unicode() < 0x80; });
                if (russian)
                    QVERIFY2(cyrillic && !item.contains(QChar::ReplacementCharacter),
                             qPrintable(context + ": " + item));
                else
                    QVERIFY2(ascii, qPrintable(context + ": " + item));
            }
        }
    }

private:
    QString startFolder_;
};

// Runs the tests with a QCoreApplication, so they need no display. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(QuestionFileTest)
#include "tst_questionfile.moc"
