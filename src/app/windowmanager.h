#pragma once

#include "form.h"
#include "mainwindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

namespace rtk {

// The one registry of the program's windows and the rules by which they come and go.
// Every window has one instance. Showing a window that does not exist builds it from its
// definition, runs its Load handler and displays it (an MDI child first needs the main
// window, which is created, with its own Load, if it does not exist); showing a hidden
// window displays it as it was; hiding keeps the window and its state; the close box
// destroys it, so the next showing builds it afresh. The program ends when no window is
// shown any more after a window was closed.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<Form*()>;

    // Marks the sub-window frame of a fixed tool window, whose title bar the style narrows.
    static constexpr const char* ToolWindowProperty = "toolWindow";

    static WindowManager& instance();

    // Makes a window known. Without a factory the window is its definition alone.
    void registerWindow(const QString& name, Factory factory = {});
    bool isRegistered(const QString& name) const;

    // The `Visible` of a window: the only way one window acts on another.
    void setVisible(const QString& name, bool visible);
    void show(const QString& name) { setVisible(name, true); }
    void hide(const QString& name) { setVisible(name, false); }

    // The existing instance (shown or hidden), or null.
    Form* form(const QString& name) const;
    template <typename T> T* form(const QString& name) const {
        return qobject_cast<T*>(form(name));
    }
    // The window as the desktop knows it (an MDI child's frame), or null.
    QWidget* window(const QString& name) const;
    bool exists(const QString& name) const { return window(name) != nullptr; }
    bool isShown(const QString& name) const;
    MainWindow* mainWindow() const { return main_; }

    // What happens when the last shown window was closed; quits the application unless
    // replaced (tests replace it).
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    // Destroys every window at once, the main window included (tests start afresh).
    void destroyAll();

signals:
    void windowCreated(const QString& name);

private:
    WindowManager();
    Form* create(const QString& name);
    bool ensureMainWindow();
    void display(Form* form, bool mainWindowIsNew);
    void placeTopLevel(Form* form);
    void checkForQuit();
    void fail(const QString& message);

    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<Form>> forms_;
    QPointer<MainWindow> main_;
    std::function<void()> quitHandler_;
    bool quitCheckPending_ = false;
};

} // namespace rtk
