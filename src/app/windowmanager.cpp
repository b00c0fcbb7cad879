/*
 * Turns requests to show or hide a window by name into building, loading, placing and destroying
 * it. A show request reuses the instance in forms_ or goes through definition, factory, build,
 * Load and then display, which either wraps the form in a frame of the main window's MDI area or
 * makes it a desktop window. The forms' destroyed signals lead back here to clear their entries
 * and schedule the quit check. Since forms_ and main_ hold guarded pointers, a window that Qt
 * deletes reads as null.
 */
#include "windowmanager.h"

#include "mainwindow.h"
#include "problemreporter.h"
#include "twips.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace rtk {

namespace {

const QString MainWindowName = QStringLiteral("MDIForm1");

// CustomizeWindowHint switches off Qt's default title bar, so only the buttons named here appear.
Qt::WindowFlags titleBarFlags(const WindowDefinition& definition) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (definition.minMaxButtons)
        flags |= Qt::WindowMinMaxButtonsHint;
    if (definition.border == BorderStyle::FixedToolWindow &&
        definition.kind == WindowKind::TopLevel)
        flags |= Qt::Tool; // the narrow title bar; a sub-window gets it from the style
    return flags;
}

} // namespace

WindowManager& WindowManager::instance() {
    // Allocated on first use and never deleted, so its destructor can't run during static
    // destruction, after the application object has gone.
    static WindowManager* manager = new WindowManager;
    return *manager;
}

WindowManager::WindowManager() {
    quitHandler_ = [] { QCoreApplication::quit(); };
}

void WindowManager::registerWindow(const QString& name, Factory factory) {
    // A second registration under the same name replaces the factory; a form already built is
    // unaffected.
    factories_.insert(name, factory ? std::move(factory) : Factory([] { return new Form; }));
    if (main_)
        main_->updateCommands();
}

bool WindowManager::isRegistered(const QString& name) const {
    return factories_.contains(name);
}

Form* WindowManager::form(const QString& name) const {
    return forms_.value(name);
}

QWidget* WindowManager::window(const QString& name) const {
    // The main window is held in main_, not in forms_, so its name needs a case of its own.
    if (name == MainWindowName)
        return main_;
    Form* form = forms_.value(name);
    return form ? form->windowWidget() : nullptr;
}

bool WindowManager::isShown(const QString& name) const {
    QWidget* widget = window(name);
    return widget && widget->isVisible();
}

void WindowManager::setVisible(const QString& name, bool visible) {
    Form* existing = form(name);
    if (!visible) {
        // Handlers hide only their own window, which always exists. A hidden window cannot
        // be reached again by the user, so hiding the last shown one ends the program too.
        if (existing) {
            existing->windowWidget()->hide();
            checkForQuit();
        }
        return;
    }
    if (existing) {
        QWidget* widget = existing->windowWidget();
        widget->show();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget))
            frame->mdiArea()->setActiveSubWindow(frame);
        widget->raise();
        widget->activateWindow();
        return;
    }

    if (!factories_.contains(name)) {
        fail(QStringLiteral("The program has no window %1.").arg(name));
        return;
    }
    QString error;
    const auto definition = loadWindowDefinition(name, &error);
    if (!definition) {
        fail(error);
        return;
    }
    bool mainWindowIsNew = false;
    // Only an MDI child brings the main window into being. The new main window stays hidden until
    // the child's Load has run, and is then shown whether that succeeded or failed.
    if (definition->kind == WindowKind::MdiChild && !main_) {
        if (!ensureMainWindow())
            return;
        mainWindowIsNew = true;
    }

    Form* form = factories_.value(name)();
    form->build(*definition);
    // Entered before Load runs, so that a handler asking for this name finds this form instead of
    // building a second one.
    forms_.insert(name, form);
    connect(form, &QObject::destroyed, this, [this, name] {
        forms_.remove(name);
        checkForQuit();
    });
    emit windowCreated(name);
    if (!form->load()) {
        // The Load handler met a problem it has reported; nothing half-made is displayed.
        forms_.remove(name);
        // Deletion is deferred, and by then a newer form may hold this name. Without the
        // disconnect, the destroyed handler would remove that newer entry.
        form->disconnect(this);
        form->deleteLater();
        if (mainWindowIsNew && main_)
            main_->showMaximized();
        return;
    }
    display(form, mainWindowIsNew);
}

bool WindowManager::ensureMainWindow() {
    QString error;
    const auto definition = loadWindowDefinition(MainWindowName, &error);
    if (!definition) {
        fail(error);
        return false;
    }
    main_ = new MainWindow;
    main_->build(*definition);
    // Connected before Load, whose result is not used: the main window is kept either way.
    connect(main_, &QObject::destroyed, this, &WindowManager::checkForQuit);
    emit windowCreated(MainWindowName);
    main_->load();
    return true;
}

void WindowManager::display(Form* form, bool mainWindowIsNew) {
    const WindowDefinition& definition = form->definition();
    if (definition.kind == WindowKind::MdiChild) {
        QMdiSubWindow* frame = main_->mdiArea()->addSubWindow(form, titleBarFlags(definition));
        frame->setObjectName(definition.name);
        frame->setProperty(ToolWindowProperty, definition.border == BorderStyle::FixedToolWindow);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowTitle(definition.caption);
        frame->adjustSize();
        // The size is frozen only after adjustSize has fitted the frame to its content.
        if (definition.border != BorderStyle::Sizable)
            frame->setFixedSize(frame->size());
        // The stored place of the inside, in the main window's client area.
        const QPoint inside(twipsToPixels(definition.left), twipsToPixels(definition.top));
        // The form's position within its frame is the thickness of the border and title bar. With
        // the inside stored at (100, 80) and an offset of (4, 24), the frame goes to (96, 56); a
        // negative result becomes 0, which keeps the title bar within the area's top and left
        // edges.
        const QPoint offset = form->pos();
        frame->move(qMax(0, inside.x() - offset.x()), qMax(0, inside.y() - offset.y()));
        if (mainWindowIsNew)
            main_->showMaximized();
        frame->show();
        main_->mdiArea()->setActiveSubWindow(frame);
        main_->raise();
        main_->activateWindow();
    } else {
        form->setParent(nullptr);
        // Changing the flags hides a widget, so show() has to come later.
        form->setWindowFlags(Qt::Window | titleBarFlags(definition));
        form->setAttribute(Qt::WA_DeleteOnClose);
        placeTopLevel(form);
        if (definition.caption.isEmpty()) {
            // Qt puts the program's name on a title bar whose title is empty; a blank keeps
            // the bar as empty as the definition wants it. The caption itself stays empty.
            form->winId();
            // The winId() call above forces the native window to exist; until then windowHandle()
            // is null.
            form->windowHandle()->setTitle(QStringLiteral(" "));
        }
        form->show();
        form->raise();
        form->activateWindow();
    }
    if (QWidget* focus = form->firstFocus())
        focus->setFocus(Qt::OtherFocusReason);
}

void WindowManager::placeTopLevel(Form* form) {
    const WindowDefinition& definition = form->definition();
    const QSize size = form->size();
    switch (definition.startPosition) {
    case StartPosition::Manual:
        // setGeometry places the inside without the frame, matching the stored client area.
        form->setGeometry(
            QRect(QPoint(twipsToPixels(definition.left), twipsToPixels(definition.top)), size));
        break;
    case StartPosition::CenterScreen:
        // A 400 by 300 form in a free area of 1920 by 1040 at the origin lands at (760, 370).
        // Without a screen the form stays where it is.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            form->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size,
                                                  screen->availableGeometry()));
        break;
    case StartPosition::WindowsDefault:
        break; // the window manager chooses
    }
}

void WindowManager::checkForQuit() {
    if (quitCheckPending_)
        return;
    quitCheckPending_ = true;
    // Checked once the close has run its course: closing the main window destroys its
    // children one by one, and only the state after all of them counts.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a window closed from now on can schedule another check.
        quitCheckPending_ = false;
        if (main_ && main_->isVisible())
            return;
        // A minimised window still counts as visible to Qt and keeps the program running.
        for (const QPointer<Form>& form : std::as_const(forms_))
            if (form && form->windowWidget()->isVisible())
                return;
        if (quitHandler_)
            quitHandler_();
    });
}

void WindowManager::destroyAll() {
    // Deleting a form triggers its destroyed handler, which changes forms_, so the loop walks a
    // copy. For an MDI child the frame is deleted and takes the form with it. These deletions also
    // schedule a quit check, which calls the quit handler if no window is shown by then.
    const auto forms = forms_;
    forms_.clear();
    for (const QPointer<Form>& form : forms)
        if (form)
            delete form->windowWidget();
    delete main_;
}

void WindowManager::fail(const QString& message) {
    ProblemReporter::instance().reportAlways(message);
}

} // namespace rtk
