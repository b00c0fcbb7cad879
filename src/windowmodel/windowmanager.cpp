/*
 * Opens, shows, hides and destroys windows by name, building each from its definition when it is
 * first needed. setVisible brings an existing window forward or creates one: build, attach
 * navigation, register, run Load, show the windows Load lists, then display. An MDI child first
 * makes sure that the frame exists. Forms leave the shared map when they are destroyed, and hiding
 * or destroying windows leads to checkForQuit, which calls the quit handler once nothing is
 * visible. A class given through setBehaviour takes effect for windows built after that call.
 */
#include "windowmodel/windowmanager.h"

#include "windowmodel/controls.h"
#include "windowmodel/problemreporter.h"
#include "windowmodel/twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace rtk {

namespace {

// CustomizeWindowHint turns off Qt's default title bar, so just the parts listed here appear.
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
    // Allocated and never deleted, so no destructor runs during static destruction, when the
    // application object may already be gone.
    static WindowManager* manager = new WindowManager;
    return *manager;
}

// Learns names and kinds from the outlines, without building any window. It expects one frame and
// one starting window at most, since the hash has no defined order to choose by.
WindowManager::WindowManager() {
    quitHandler_ = [] { QCoreApplication::quit(); };
    const QHash<QString, DefinitionOutline>& outlines = definitionOutlines();
    for (auto outline = outlines.begin(); outline != outlines.end(); ++outline) {
        known_.insert(outline.key());
        if (outline->kind == WindowKind::MdiFrame)
            frameName_ = outline.key();
        if (outline->startsProgram)
            startingWindow_ = outline.key();
    }
    connect(&ProblemReporter::instance(), &ProblemReporter::windowClosed, this,
            &WindowManager::checkForQuit);
}

// The frame is refused as well, because ensureMdiFrame creates an MdiFrame directly and never
// consults the factories. qFatal ends the program.
void WindowManager::setBehaviour(const QString& name, Factory factory) {
    if (!known_.contains(name) || name == frameName_)
        qFatal("A window class is given for %s, which has no window definition of its own",
               qPrintable(name));
    factories_.insert(name, std::move(factory));
}

Form* WindowManager::form(const QString& name) const {
    return forms_.value(name);
}

// Null until the window has been built; for the frame, until it or a child is first shown.
QWidget* WindowManager::window(const QString& name) const {
    if (name == frameName_)
        return frame_;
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
    // A window that exists is shown as it stands: neither its Load nor its list of windows to show
    // runs again.
    if (existing) {
        QWidget* widget = existing->windowWidget();
        widget->show();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget))
            frame->mdiArea()->setActiveSubWindow(frame);
        widget->raise();
        widget->activateWindow();
        return;
    }

    if (name == frameName_) {
        if (ensureMdiFrame())
            showFrame();
        return;
    }
    QString error;
    const auto definition = loadWindowDefinition(name, &error);
    if (!definition) {
        fail(error);
        return;
    }
    // ensureMdiFrame leaves a new frame hidden. This flag passes on the duty to show it, to
    // display or to the failed Load below.
    bool frameIsNew = false;
    if (definition->kind == WindowKind::MdiChild && !frame_) {
        if (!ensureMdiFrame())
            return;
        frameIsNew = true;
    }

    const Factory factory = factories_.value(name);
    Form* form = factory ? factory() : new Form;
    form->build(*definition);
    attachNavigation(form);
    // Registered before Load runs, so that a request for this same window during Load finds it
    // instead of building a second one.
    forms_.insert(name, form);
    connect(form, &QObject::destroyed, this, [this, name] {
        forms_.remove(name);
        checkForQuit();
    });
    emit windowCreated(name);
    if (!form->load()) {
        // The Load handler met a problem it has reported; nothing half-made is displayed.
        forms_.remove(name);
        // Cuts the destroyed connection made above. The deletion happens later, and by then a new
        // form may be registered under this name, which the handler would remove.
        form->disconnect(this);
        form->deleteLater();
        if (frameIsNew && frame_)
            showFrame();
        return;
    }
    // Runs before display, so the window itself appears after those it lists and ends up active.
    runLoadShows(*definition);
    display(form, frameIsNew);
}

bool WindowManager::ensureMdiFrame() {
    if (frame_)
        return true;
    QString error;
    const auto definition =
        frameName_.isEmpty() ? std::nullopt : loadWindowDefinition(frameName_, &error);
    if (!definition) {
        fail(frameName_.isEmpty() ? QStringLiteral("The program has no MDI frame.") : error);
        return false;
    }
    // Set before runLoadShows below, so that a child in the frame's own list finds the frame and
    // does not start building another.
    frame_ = new MdiFrame;
    frame_->build(*definition);
    for (QAction* command : frame_->commands())
        command->setEnabled(isKnown(command->property("shows").toString()));
    connect(frame_, &MdiFrame::commandChosen, this,
            [this](const QString& target) { show(target); });
    connect(frame_, &QObject::destroyed, this, &WindowManager::checkForQuit);
    emit windowCreated(frameName_);
    runLoadShows(*definition);
    return true;
}

void WindowManager::runLoadShows(const WindowDefinition& definition) {
    for (const QString& target : definition.loadShows)
        show(target);
}

void WindowManager::attachNavigation(Form* form) {
    for (const ControlDefinition& control : form->definition().controls) {
        if (!control.navigates())
            continue;
        auto reachable = [this](const QStringList& names) {
            return std::all_of(names.begin(), names.end(),
                               [this](const QString& n) { return isKnown(n); });
        };
        // Hides come first, yet hiding the last visible window does not end the program:
        // checkForQuit looks only after control returns to the event loop, when the shows have
        // run.
        auto navigate = [this, hides = control.hides, shows = control.shows] {
            for (const QString& target : hides)
                hide(target);
            for (const QString& target : shows)
                show(target);
        };
        // Relies on build having given each widget the control's object name, index included.
        QWidget* widget = form->findChild<QWidget*>(control.objectName());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A window the program does not have cannot be opened.
            button->setEnabled(control.enabled && reachable(control.hides) &&
                               reachable(control.shows));
            connect(button, &QAbstractButton::clicked, form, navigate);
        } else if (auto* box = qobject_cast<PictureBox*>(widget)) {
            connect(box, &PictureBox::clicked, form, navigate);
        }
    }
}

void WindowManager::display(Form* form, bool frameIsNew) {
    const WindowDefinition& definition = form->definition();
    if (definition.kind == WindowKind::MdiChild) {
        QMdiSubWindow* frame = frame_->mdiArea()->addSubWindow(form, titleBarFlags(definition));
        frame->setObjectName(definition.name);
        frame->setProperty(ToolWindowProperty, definition.border == BorderStyle::FixedToolWindow);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowTitle(definition.caption);
        // The size must be settled first, because setFixedSize below freezes whatever size the
        // sub-window has then.
        frame->adjustSize();
        if (definition.border != BorderStyle::Sizable)
            frame->setFixedSize(frame->size());
        // The stored place of the inside, in the main window's client area.
        const QPoint inside(twipsToPixels(definition.left), twipsToPixels(definition.top));
        // The form's position inside the sub-window is the thickness of the border and title bar.
        // With a stored place of 100, 60 pixels and an offset of 4, 30, the sub-window moves to
        // 96, 30. Negative results become 0, which keeps the title bar within reach.
        const QPoint offset = form->pos();
        frame->move(qMax(0, inside.x() - offset.x()), qMax(0, inside.y() - offset.y()));
        if (frameIsNew)
            showFrame();
        if (definition.maximized)
            frame->showMaximized();
        else
            frame->show();
        frame_->mdiArea()->setActiveSubWindow(frame);
        frame_->raise();
        frame_->activateWindow();
    } else {
        form->setParent(nullptr);
        form->setWindowFlags(Qt::Window | titleBarFlags(definition));
        form->setAttribute(Qt::WA_DeleteOnClose);
        placeTopLevel(form);
        if (definition.caption.isEmpty()) {
            // Qt puts the program's name on a title bar whose title is empty; a blank keeps
            // the bar as empty as the definition wants it. The caption itself stays empty.
            form->winId();
            // windowHandle is null until the native window exists, which the winId call forces.
            form->windowHandle()->setTitle(QStringLiteral(" "));
        }
        if (definition.maximized)
            form->showMaximized();
        else
            form->show();
        form->raise();
        form->activateWindow();
    }
    if (QWidget* focus = form->firstFocus())
        focus->setFocus(Qt::OtherFocusReason);
}

// setGeometry places the area without title bar and border, matching the stored client area. The
// size is the one the form got when it was built.
void WindowManager::placeTopLevel(Form* form) {
    const WindowDefinition& definition = form->definition();
    const QSize size = form->size();
    switch (definition.startPosition) {
    case StartPosition::Manual:
        form->setGeometry(
            QRect(QPoint(twipsToPixels(definition.left), twipsToPixels(definition.top)), size));
        break;
    case StartPosition::CenterScreen:
        if (QScreen* screen = QGuiApplication::primaryScreen())
            form->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size,
                                                  screen->availableGeometry()));
        break;
    case StartPosition::WindowsDefault:
        break; // the window manager chooses
    }
}

void WindowManager::showFrame() {
    if (frame_->definition().maximized)
        frame_->showMaximized();
    else
        frame_->show();
}

// Several closes in a row share one pending check, so the quit handler is not called once for
// each.
void WindowManager::checkForQuit() {
    if (quitCheckPending_)
        return;
    quitCheckPending_ = true;
    // Checked once the close has run its course: closing the main window destroys its
    // children one by one, and only the state after all of them counts.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the early returns, or a check that finds a visible window would block all
        // later ones.
        quitCheckPending_ = false;
        if (frame_ && frame_->isVisible())
            return;
        if (ProblemReporter::instance().isShown())
            return;
        for (const QPointer<Form>& form : std::as_const(forms_))
            if (form && form->windowWidget()->isVisible())
                return;
        if (quitHandler_)
            quitHandler_();
    });
}

void WindowManager::destroyAll() {
    // Works on a copy, because deleting a form fires its destroyed handler, which removes entries
    // from forms_ and would upset a loop over it.
    const auto forms = forms_;
    forms_.clear();
    // The QPointer reads null if an earlier deletion has already taken this form along.
    for (const QPointer<Form>& form : forms)
        if (form)
            delete form->windowWidget();
    delete frame_;
    ProblemReporter::instance().closeWindow();
}

void WindowManager::fail(const QString& message) {
    ProblemReporter::instance().reportAlways(message);
}

} // namespace rtk
