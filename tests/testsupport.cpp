/*
 * Runs the program's real windows inside a test process and gives tests the means to work them as
 * a user would. prepareProgram() sets the process up once. After that, each test gets a temporary
 * working folder on the way in, and loses its windows and then that folder on the way out. The
 * window manager, the problem reporter and the quit counter are shared by the whole process, so
 * resetWindows() must run between tests or one test's state reaches the next. The pupil functions
 * find controls by window and control name at the moment of use and send them mouse or key events.
 */
#include "testsupport.h"

#include "pages/playerplugin.h"
#include "program/application.h"
#include "windowmodel/controls.h"
#include "windowmodel/problemreporter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>

namespace rtk::test {

namespace {

int quitCount = 0;

// The sink does nothing with a message because tests read messages back from the reporter itself,
// through reportedProblems().
void collectProblems() {
    ProblemReporter::instance().setSink([](const QString&) {});
}

} // namespace

void prepareProgram() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    prepareApplication();
    // The plugin stays in the ready-to-run folder: tests work in copies of its files.
    setSoundPluginFolder(QStringLiteral(RTK_RUNTIME_DIR));
    collectProblems();
    // Counting instead of quitting keeps the test process running when a test closes its last
    // window.
    WindowManager::instance().setQuitHandler([] { ++quitCount; });
}

void resetWindows() {
    WindowManager::instance().destroyAll();
    // Deferred deletions are sent by name because processEvents() alone does not deliver them
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ProblemReporter::instance().clear();
    // Zeroed last, so that a quit request raised while the windows go or the events run does not
    // count for the next test.
    quitCount = 0;
}

RuntimeFolder::RuntimeFolder() : previous_(QDir::currentPath()) {
    QDirIterator files(QStringLiteral(RTK_RUNTIME_DIR), QDir::Files);
    while (files.hasNext()) {
        const QString source = files.next();
        if (QFileInfo(source).isExecutable())
            continue;
        QFile::copy(source, dir_.filePath(QFileInfo(source).fileName()));
    }
    QDir::setCurrent(dir_.path());
}

// The body runs before dir_ is destroyed, so the process has left the temporary folder by the time
// it is deleted. Some systems refuse to delete a current folder.
RuntimeFolder::~RuntimeFolder() {
    QDir::setCurrent(previous_);
}

void RuntimeFolder::remove(const QString& name) const {
    const QFileInfo info(filePath(name));
    // isDir() follows links, so a link to a folder is singled out here: only the link goes, and
    // the folder it points to keeps its contents.
    if (info.isDir() && !info.isSymLink())
        QDir(info.filePath()).removeRecursively();
    else
        QFile::remove(info.filePath());
}

void RuntimeFolder::write(const QString& name, const QByteArray& bytes) const {
    // Opening a named pipe for writing would wait for a reader.
    if (!QFileInfo(filePath(name)).isFile())
        remove(name);
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(filePath(name)));
    file.write(bytes);
}

void RuntimeFolder::cutShort(const QString& name) const {
    QFile file(filePath(name));
    // The division rounds down: 101 bytes become 50.
    if (!file.resize(file.size() / 2))
        qFatal("cannot cut %s short", qPrintable(filePath(name)));
}

void ProgramTest::startTest() {
    // folder_ must be empty here. The new folder is built before the assignment destroys an old
    // one, whose destructor would then move the process out of the new folder.
    folder_ = std::make_unique<RuntimeFolder>();
}

void ProgramTest::initTestCase() {
    prepareProgram();
}

void ProgramTest::init() {
    startTest();
}

void ProgramTest::endTest() {
    // The windows go first, while the folder they work in is still there.
    resetWindows();
    folder_.reset();
}

void ProgramTest::cleanup() {
    endTest();
}

ProblemWindowShown::ProblemWindowShown() {
    // An empty function takes the collecting sink away; the destructor puts it back after closing
    // the message window.
    ProblemReporter::instance().setSink({});
}

ProblemWindowShown::~ProblemWindowShown() {
    ProblemReporter::instance().closeWindow();
    collectProblems();
}

QStringList reportedProblems() {
    return ProblemReporter::instance().messages();
}

namespace {
// The message without the working folder, whose name is not the program's wording.
QString wording(QString message) {
    return message.remove(QDir::toNativeSeparators(QDir::currentPath()));
}
} // namespace

bool isWordedInRussian(const QString& message) {
    // "No such file" matches at "No such", while a lone file name such as tirna.txt does not, so
    // Russian messages may name files.
    static const QRegularExpression englishPhrase(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    const QString text = wording(message);
    return text.contains(cyrillic) && !text.contains(englishPhrase);
}

bool isWordedInEnglish(const QString& message) {
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    // This is not the opposite of the Russian check: a text mixing Cyrillic with an English phrase
    // fails both, and an empty one passes only here.
    return !wording(message).contains(cyrillic);
}

int quitRequests() {
    return quitCount;
}

WindowManager& windows() {
    return WindowManager::instance();
}

// A failed check in here returns from this function only. The test is marked as failed, but its
// caller carries on.
void verifyIsEmblem(const QIcon& icon, const QImage& emblem) {
    QVERIFY(!emblem.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(!sizes.isEmpty());
    QVERIFY(std::any_of(sizes.begin(), sizes.end(), [](QSize size) { return size.width() >= 64; }));
    for (const QSize size : sizes) {
        const QImage expected = emblem.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
}

void click(QWidget* widget, Qt::MouseButton button) {
    Q_ASSERT(widget);
    // A picture box takes its clicks on an inner surface, so the target is swapped before the
    // centre is worked out in its coordinates.
    if (auto* box = qobject_cast<PictureBox*>(widget))
        widget = box->surface();
    QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

const Assessment& russianAssessment() {
    static const Assessment assessment{"Form22",
                                       "Form23",
                                       "Form19",
                                       "tirna.txt",
                                       "       Ваша оценка",
                                       {"Отлично", "Хорошо", "Удовлетворительно", "Очень плохо"},
                                       true};
    return assessment;
}

const Assessment& englishAssessment() {
    static const Assessment assessment{"Form34",
                                       "Form35",
                                       "Form47",
                                       "rt(k).txt",
                                       "       Your estimate",
                                       {"Excellent", "Good", "Bad", "Very bad"},
                                       false};
    return assessment;
}

const Assessment& assessmentOf(const QString& window) {
    for (const Assessment* assessment : {&russianAssessment(), &englishAssessment()})
        if (QStringList{assessment->registration, assessment->errorWindow, assessment->testWindow}
                .contains(window))
            return *assessment;
    qFatal("%s belongs to no test", qPrintable(window));
}

QString questionText(const Assessment& assessment, const QString& tag, int question) {
    // The tag must hold no place marker: with "%1" in it, the second arg() would put the number
    // there and leave %2 standing.
    return assessment.russian ? QString("%1: вопрос %2").arg(tag).arg(question)
                              : QString("%1: question %2").arg(tag).arg(question);
}

QString optionText(const Assessment& assessment, const QString& tag, int question, int option) {
    return assessment.russian ? QString("%1: ответ %2.%3").arg(tag).arg(question).arg(option)
                              : QString("%1: answer %2.%3").arg(tag).arg(question).arg(option);
}

QByteArray questionFile(const Assessment& assessment, const QString& tag, int questions,
                        int options) {
    QString file = QString("%1,%2\r\n").arg(questions).arg(options);
    for (int question = 1; question <= questions; ++question) {
        file += '"' + questionText(assessment, tag, question) + '"';
        for (int option = 1; option <= options; ++option)
            file += ",\"" + optionText(assessment, tag, question, option) + '"';
        file += "\r\n";
    }
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        qFatal("no Windows-1251 encoder");
    return encoder.encode(file);
}

namespace pupil {

void openRegistration(const Assessment& assessment) {
    if (assessment.russian) {
        if (!windows().mdiFrame())
            windows().show("Form1");
        // The frame is asked for again because showing Form1 may only just have created it.
        windows().mdiFrame()->findChild<QAction*>("test")->trigger();
    } else {
        windows().show("republic");
        click(control<QPushButton>("republic", "Command12"));
    }
}

void typeName(const Assessment& assessment, const QString& name) {
    auto* box = control<QLineEdit>(assessment.registration, "Text1");
    QTest::mouseClick(box, Qt::LeftButton);
    // The character travels as the event's text with no key code, which lets Cyrillic through. It
    // goes in at the cursor, so text already in the box stays.
    for (const QChar character : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void pressEnter(const Assessment& assessment) {
    click(control<QPushButton>(assessment.registration, "Command1"));
}

void registerAs(const Assessment& assessment, const QString& name) {
    // Shown first, since control() ends the test program when the window does not exist.
    windows().show(assessment.registration);
    typeName(assessment, name);
    pressEnter(assessment);
}

QRadioButton* option(const Assessment& assessment, int index) {
    return control<QRadioButton>(assessment.testWindow, QString("Opt(%1)").arg(index));
}

void pressNext(const Assessment& assessment, int times) {
    // The button is looked up anew for each press, so no pointer outlives a window that a press
    // destroys.
    for (int press = 0; press < times; ++press)
        click(control<QPushButton>(assessment.testWindow, "CmdSled"));
}

void answer(const Assessment& assessment, int index) {
    click(option(assessment, index));
    QVERIFY(option(assessment, index)->isChecked());
    pressNext(assessment);
}

void finishTest(const Assessment& assessment) {
    // isHidden() speaks of the button itself, whereas isVisible() would also be false with the
    // whole window hidden. The loop ends only once the test window hides this button.
    while (!control(assessment.testWindow, "CmdSled")->isHidden())
        pressNext(assessment);
}

void pressExit(const Assessment& assessment) {
    click(control<QPushButton>(assessment.testWindow, "CmdExit"));
}

} // namespace pupil

} // namespace rtk::test
