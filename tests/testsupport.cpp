#include "testsupport.h"

#include "program/application.h"
#include "windowmodel/controls.h"
#include "windowmodel/problemreporter.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace rtk::test {

namespace {
int quitCount = 0;
}

void prepareProgram() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    prepareApplication();
    ProblemReporter::instance().setSink([](const QString&) {});
    WindowManager::instance().setQuitHandler([] { ++quitCount; });
}

void resetWindows() {
    WindowManager::instance().destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ProblemReporter::instance().clear();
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

RuntimeFolder::~RuntimeFolder() {
    QDir::setCurrent(previous_);
}

void RuntimeFolder::remove(const QString& name) const {
    QFile::remove(filePath(name));
}

void RuntimeFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(filePath(name)));
    file.write(bytes);
}

QStringList reportedProblems() {
    return ProblemReporter::instance().messages();
}

int quitRequests() {
    return quitCount;
}

WindowManager& windows() {
    return WindowManager::instance();
}

void click(QWidget* widget, Qt::MouseButton button) {
    Q_ASSERT(widget);
    if (auto* box = qobject_cast<PictureBox*>(widget))
        widget = box->surface();
    QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
}

} // namespace rtk::test
