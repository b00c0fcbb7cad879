#pragma once

#include "windowmodel/windowdefinition.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace rtk {

class WindowManager;

// The client area of one window, built from the window's definition. A window without
// handlers is a plain Form; a window with handlers is a subclass that attaches them to
// the controls its definition built and may run a Load handler.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    const WindowDefinition& definition() const { return definition_; }
    QString name() const { return definition_.name; }

    // A control of this window by its object name ("Command1", "Opt(0)"), of the kind
    // the caller expects. A window class looks its controls up once, when its handlers are
    // attached; a name that its definition lacks is a fault of the program, which stops
    // with a message naming the window and the control.
    template <typename T = QWidget> T* require(const QString& objectName) const {
        T* found = findChild<T*>(objectName);
        if (!found)
            missingControl(objectName, T::staticMetaObject.className());
        return found;
    }

    // The window that the definition gives a part of the handlers ("test"), and a
    // constant text of the definition by its name; like a control, one that the definition
    // lacks is a fault of the program.
    QString route(const QString& part) const;
    QString constantText(const QString& name) const;

    // The window as the desktop shows it: the sub-window frame of an MDI child, this
    // widget for a top-level window.
    QWidget* windowWidget() const;
    QString caption() const { return windowTitle(); }

    // The first control in tab order that can take the focus, or null.
    QWidget* firstFocus() const;

    // Makes the controls of a kind that the window model only places (the media control):
    // the layer that gives them behaviour registers how they are made.
    using ControlFactory = std::function<QWidget*(QWidget* parent)>;
    static void setControlFactory(ControlKind kind, ControlFactory factory);

protected:
    // The window's Load handler: runs once each time the window is created, after its
    // controls exist and before it is displayed. Returning false means the window cannot
    // be shown (its problem has been reported): it is destroyed instead of displayed.
    virtual bool load() { return true; }
    // Looks up the controls that the handlers use and connects the handlers to them.
    virtual void attachHandlers() {}

private:
    friend class WindowManager;
    [[noreturn]] void missingControl(const QString& objectName, const char* kind) const;
    [[noreturn]] void missingEntry(const char* what, const QString& name) const;
    void build(const WindowDefinition& definition);
    QWidget* createControl(const ControlDefinition& control, QHash<QString, QWidget*>& made);

    static QHash<ControlKind, ControlFactory>& controlFactories();

    WindowDefinition definition_;
    QList<QPointer<QWidget>> tabOrder_;
};

} // namespace rtk
