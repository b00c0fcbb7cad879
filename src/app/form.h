#pragma once

#include "windowdefinition.h"

#include <QPointer>
#include <QWidget>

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

    // A control of this window by its object name ("Command1", "Opt(0)").
    template <typename T = QWidget> T* control(const QString& objectName) const {
        T* found = findChild<T*>(objectName);
        Q_ASSERT_X(found, "Form::control", qPrintable(name() + ": no control " + objectName));
        return found;
    }

    // The window as the desktop shows it: the sub-window frame of an MDI child, this
    // widget for a top-level window.
    QWidget* windowWidget() const;
    QString caption() const { return windowTitle(); }

    // The first control in tab order that can take the focus, or null.
    QWidget* firstFocus() const;

protected:
    // The window's Load handler: runs once each time the window is created, after its
    // controls exist and before it is displayed. Returning false means the window cannot
    // be shown (its problem has been reported): it is destroyed instead of displayed.
    virtual bool load() { return true; }
    // Connects the window's handlers to the controls that build() made.
    virtual void attachHandlers() {}

private:
    friend class WindowManager;
    void build(const WindowDefinition& definition);
    QWidget* createControl(const ControlDefinition& control, QHash<QString, QWidget*>& made);

    WindowDefinition definition_;
    QList<QPointer<QWidget>> tabOrder_;
};

} // namespace rtk
