#pragma once

#include "windowmodel/form.h"
#include "windowmodel/windowmanager.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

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
    void remove(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The messages the problem reporter delivered since the last reset.
QStringList reportedProblems();

// Number of times the window manager asked the program to quit since the last reset.
int quitRequests();

WindowManager& windows();

template <typename T = QWidget> T* controlOf(const QString& window, const QString& name) {
    Form* form = windows().form(window);
    return form ? form->findChild<T*>(name) : nullptr;
}

// Clicks a button or picture as the pupil would (press and release inside it).
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);

} // namespace rtk::test
