/*
 * Builds a window's widgets from its definition. build() sets up the window itself, creates the
 * controls, stacks them, chains the tab order and calls attachHandlers() last, so that a subclass
 * finds its controls in place. The local table `made`, from object name to widget, links these
 * steps. A route, text or control that a lookup cannot find ends the program through qFatal().
 */
#include "windowmodel/form.h"

#include "windowmodel/controls.h"
#include "windowmodel/embeddedpictures.h"
#include "windowmodel/fonts.h"
#include "windowmodel/twips.h"
#include "windowmodel/vbbuttons.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace rtk {

namespace {

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would not fill itself with the palette's Window colour.
    widget->setAutoFillBackground(true);
}

bool isLabel(const ControlDefinition& control) {
    return control.kind == ControlKind::Label;
}

} // namespace

Form::Form(QWidget* parent) : QWidget(parent) {}

void Form::missingControl(const QString& objectName, const char* kind) const {
    qFatal("Window %s has no control %s of kind %s: its class and its definition disagree.",
           qPrintable(name()), qPrintable(objectName), kind);
}

void Form::missingEntry(const char* what, const QString& entry) const {
    qFatal("The definition of window %s has no %s \"%s\", which its class needs.",
           qPrintable(name()), what, qPrintable(entry));
}

QString Form::route(const QString& part) const {
    const auto found = definition_.routes.constFind(part);
    // missingEntry() does not return, so `found` is valid after this check.
    if (found == definition_.routes.constEnd())
        missingEntry("route", part);
    return *found;
}

QString Form::constantText(const QString& textName) const {
    const auto found = definition_.texts.constFind(textName);
    if (found == definition_.texts.constEnd())
        missingEntry("text", textName);
    return *found;
}

// Must run before a form with a control of this kind is built, as createControl() looks the
// factory up then. A second call for the same kind replaces the first factory.
void Form::setControlFactory(ControlKind kind, ControlFactory factory) {
    controlFactories()[kind] = std::move(factory);
}

QHash<ControlKind, Form::ControlFactory>& Form::controlFactories() {
    static QHash<ControlKind, ControlFactory> factories;
    return factories;
}

QWidget* Form::windowWidget() const {
    // A form placed in an MDI area has the sub-window frame as its parent.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame;
    return const_cast<Form*>(this);
}

// Entries turn null when their widget is deleted, so they are checked first. isVisibleTo() ignores
// whether the form itself is shown yet, so this also works before the window is displayed.
QWidget* Form::firstFocus() const {
    for (const QPointer<QWidget>& widget : tabOrder_)
        if (widget && widget->isEnabled() && widget->isVisibleTo(const_cast<Form*>(this)))
            return widget;
    return nullptr;
}

void Form::build(const WindowDefinition& definition) {
    // Copied before anything else, since createControl() looks containers up in definition_ and
    // the error messages take the window's name from it.
    definition_ = definition;
    setObjectName(definition.name);
    setWindowTitle(definition.caption);
    setFont(qtFont(definition.font));
    setBackground(this, definition.backColour.resolve());
    const QSize client = twipsSizeToPixels(definition.width, definition.height);
    // A sizable border counts only for a top-level window; in other cases the client size is
    // fixed.
    if (definition.border == BorderStyle::Sizable && definition.kind == WindowKind::TopLevel)
        resize(client);
    else
        setFixedSize(client);

    // Timers are not entered here, so the passes below get null for them and skip them.
    QHash<QString, QWidget*> made;
    for (const ControlDefinition& control : definition.controls)
        createControl(control, made);

    // Stacking: labels lie below every other control of their container, and within each
    // layer a control listed earlier lies above one listed later. Raising from the bottom
    // up leaves exactly that order.
    QList<const ControlDefinition*> bottomUp;
    for (auto it = definition.controls.crbegin(); it != definition.controls.crend(); ++it)
        if (isLabel(*it))
            bottomUp.append(&*it);
    for (auto it = definition.controls.crbegin(); it != definition.controls.crend(); ++it)
        if (!isLabel(*it))
            bottomUp.append(&*it);
    // Listed as label A, button B, button C, label D, the controls are raised in the order D, A,
    // C, B, which leaves B on top. raise() moves a widget only among its siblings, so one list
    // serves the form and its containers alike.
    for (const ControlDefinition* control : bottomUp)
        if (QWidget* widget = made.value(control->objectName()))
            widget->raise();

    // Keyboard order by tab index; labels and timers never take the focus.
    QList<const ControlDefinition*> focusable;
    for (const ControlDefinition& control : definition.controls)
        if (!isLabel(control) && control.kind != ControlKind::Timer &&
            made.value(control.objectName()))
            focusable.append(&control);
    // The stable sort keeps controls with equal tab indexes in the order of the definition.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    tabOrder_.clear();
    for (const ControlDefinition* control : focusable)
        tabOrder_.append(made.value(control->objectName()));
    // The pairs must run from front to back, because each call puts the second widget right behind
    // the first.
    for (int i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);

    attachHandlers();
}

// Makes a control after the picture box that holds it. A box listed after one of its children is
// therefore made early, through the recursion, and the check at the top returns that same box when
// its own turn comes. Returns null for a timer, which is no widget.
QWidget* Form::createControl(const ControlDefinition& control, QHash<QString, QWidget*>& made) {
    if (QWidget* existing = made.value(control.objectName()))
        return existing;

    QWidget* parent = this;
    if (!control.container.isEmpty()) {
        // Relies on `container` naming a picture box of this same definition. The children go onto
        // the box's surface(), so their positions count from there.
        const ControlDefinition* box = definition_.control(control.container);
        auto* container = qobject_cast<PictureBox*>(createControl(*box, made));
        parent = container->surface();
    }
    const QFont font = control.font ? qtFont(*control.font) : this->font();
    // With left 100 and width 100 twips the edges fall on pixels 7 and 13, so the control is 6
    // pixels wide, although 100 twips alone would round to 7.
    const QRect geometry = twipsToPixels(control.left, control.top, control.width, control.height);

    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = new TextLabel(parent);
        label->setText(control.caption);
        label->setBackgroundColour(control.backColour.resolve());
        label->setTextColour(control.foreColour.resolve());
        label->setTransparent(control.transparent);
        label->setFocusPolicy(Qt::NoFocus);
        widget = label;
        break;
    }
    case ControlKind::CommandButton: {
        auto* button = new CommandButton(parent);
        button->setText(control.caption);
        widget = button;
        break;
    }
    case ControlKind::OptionButton: {
        auto* option = new OptionButton(parent);
        option->setText(control.caption);
        setBackground(option, control.backColour.resolve());
        widget = option;
        break;
    }
    case ControlKind::TextBox: {
        auto* box = new QLineEdit(parent);
        // Set before the text, because QLineEdit cuts a text to the limit in force.
        box->setMaxLength(std::numeric_limits<int>::max()); // a name box has no length limit
        box->setText(control.caption);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, control.backColour.resolve());
        palette.setColor(QPalette::Text, control.foreColour.resolve());
        box->setPalette(palette);
        widget = box;
        break;
    }
    case ControlKind::PictureBox: {
        auto* box = new PictureBox(parent);
        box->surface()->setBackgroundColour(control.backColour.resolve());
        if (!control.picture.isEmpty()) {
            box->setPicture(EmbeddedPictures::instance().picture(control.picture));
            box->setPictureName(control.picture);
        }
        widget = box;
        break;
    }
    case ControlKind::MediaControl: {
        // The windows layer that plays media supplies the control.
        const ControlFactory factory = controlFactories().value(control.kind);
        if (!factory)
            qFatal("Window %s: no kind of media control is known to the program",
                   qPrintable(name()));
        widget = factory(parent);
        break;
    }
    case ControlKind::Timer: {
        // The timer belongs to the form even when the definition gives it a container. It has no
        // geometry, font or visibility, so it leaves before the common steps below; its object
        // name lets require() find it.
        auto* timer = new QTimer(this);
        timer->setObjectName(control.objectName());
        timer->setInterval(control.interval);
        if (control.enabled)
            timer->start();
        return nullptr;
    }
    }

    // require() finds controls by this name, so it must be set before attachHandlers() runs.
    widget->setObjectName(control.objectName());
    widget->setFont(font);
    widget->setGeometry(geometry);
    widget->setEnabled(control.enabled);
    // Only hiding needs a call: children made before their parent is shown appear together with
    // it.
    if (!control.visible)
        widget->hide();
    made.insert(control.objectName(), widget);
    return widget;
}

} // namespace rtk
