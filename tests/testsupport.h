#pragma once

#include "windowmodel/form.h"
#include "windowmodel/windowmanager.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QRadioButton;

namespace rtk::test {

// Prepares the running QApplication as the program does (style, fonts, every window),
// once per test program, and collects problem messages instead of showing them.
void prepareProgram();

// Destroys every window and forgets reported problems, so each test starts as the
// program starts.
void resetWindows();

// A private working folder holding a copy of the ready-to-run folder's run-time files;
// the test process works in it while the object lives.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Removes whatever has the name: a file, a named pipe or a folder.
    void remove(const QString& name) const;
    // Puts a regular file with `bytes` in the place of whatever has the name.
    void write(const QString& name, const QByteArray& bytes) const;
    // Cuts the file to the first half of its bytes, as an interrupted copy leaves it.
    void cutShort(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The base of a test class that drives the program's windows: the program is prepared
// once, each test function runs in a fresh copy of the run-time files, and every window
// goes after it. A class that needs more before each test declares its own init() and
// calls startTest() first.
class ProgramTest : public QObject {
    Q_OBJECT
protected:
    void startTest();
    // What cleanup does: every window destroyed, the working folder given back.
    void endTest();
    const RuntimeFolder& folder() const { return *folder_; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<RuntimeFolder> folder_;
};

// While it lives, problems go into the program's own message window instead of being
// only collected.
class ProblemWindowShown {
public:
    ProblemWindowShown();
    ~ProblemWindowShown();
};

// The messages the problem reporter delivered since the last reset.
QStringList reportedProblems();

// Whether a message keeps to one language: a Russian one holds no English phrase (two
// Latin words in a row, as a system's error text has), an English one no Cyrillic letter;
// the working folder's name does not count.
bool isWordedInRussian(const QString& message);
bool isWordedInEnglish(const QString& message);

// Number of times the window manager asked the program to quit since the last reset.
int quitRequests();

WindowManager& windows();

template <typename T = QWidget> T* controlOf(const QString& window, const QString& name) {
    Form* form = windows().form(window);
    return form ? form->findChild<T*>(name) : nullptr;
}

// The control, which the test needs: a window without it ends the test program.
template <typename T = QWidget> T* control(const QString& window, const QString& name) {
    T* found = controlOf<T>(window, name);
    if (!found)
        qFatal("%s has no control %s", qPrintable(window), qPrintable(name));
    return found;
}

// Fails the running test unless `icon` shows `emblem` at every size it has, sizes up to
// what task switchers use among them.
void verifyIsEmblem(const QIcon& icon, const QImage& emblem);

// Clicks a button or picture as the pupil would (press and release inside it).
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);

// One language's way through a test: its registration, the error window of an empty
// name, the test window and its question file, the grade line.
struct Assessment {
    QString registration;
    QString errorWindow;
    QString testWindow;
    QString questionFile;
    QString gradeSuffix;
    QStringList grades; // best to worst
    bool russian;
};
const Assessment& russianAssessment();
const Assessment& englishAssessment();
// The assessment that `window` (its registration, error or test window) belongs to.
const Assessment& assessmentOf(const QString& window);

// Texts that tell from the screen which file, question and option is shown, in the
// test's language.
QString questionText(const Assessment& assessment, const QString& tag, int question);
QString optionText(const Assessment& assessment, const QString& tag, int question, int option);
// A valid question file, Windows-1251 as the program's own, of `questions` questions
// with `options` options each, all texts carrying `tag`.
QByteArray questionFile(const Assessment& assessment, const QString& tag, int questions,
                        int options = 3);

// The pupil, driving the windows by the program's own ways.
namespace pupil {
// The way to the registration: the main window's menu command "Тест" (the Russian start
// page first, as the program starts), or the English start page's button "test", which
// hides the start page.
void openRegistration(const Assessment& assessment);
// Clicks into the name box and types `name` key by key, Cyrillic letters included.
void typeName(const Assessment& assessment, const QString& name);
// Presses "ВХОД" / "Enter" of the registration.
void pressEnter(const Assessment& assessment);
// Types the name into the registration (shown if it is not) and presses its button.
void registerAs(const Assessment& assessment, const QString& name);
// The test window's option button Opt(index).
QRadioButton* option(const Assessment& assessment, int index);
// Presses "Следующий" / "Next" `times` times, keeping the selected option.
void pressNext(const Assessment& assessment, int times = 1);
// Chooses the option (0 to 2) and presses "Следующий" / "Next".
void answer(const Assessment& assessment, int option);
// Presses "Следующий" / "Next" until the exit comes.
void finishTest(const Assessment& assessment);
// Presses "Выход из теста" / "Exit".
void pressExit(const Assessment& assessment);
} // namespace pupil

} // namespace rtk::test
