#pragma once

#include "windowmodel/form.h"
#include "windowmodel/mdiframe.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace rtk {

// The one registry of the program's windows and the rules by which they come and go.
// Every window that has a definition is known, with one instance at most. Showing a window
// that does not exist builds it from its definition, runs its Load and displays it (an MDI
// child first needs the MDI frame, which is created, with its own Load, if it does not
// exist); showing a hidden window displays it as it was; hiding keeps the window and its
// state; the close box destroys it, so the next showing builds it afresh. The program ends
// when nothing is shown any more, a message of the problem reporter included.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<Form*()>;

    // Marks the sub-window frame of a fixed tool window, whose title bar the style narrows.
    static constexpr const char* ToolWindowProperty = "toolWindow";

    static WindowManager& instance();

    // Gives a window with real behaviour its class. A window without one is its
    // definition alone; naming a window that has no definition is a fault of the program.
    void setBehaviour(const QString& name, Factory factory);
    bool hasBehaviour(const QString& name) const { return factories_.contains(name); }
    QStringList windowsWithBehaviour() const { return factories_.keys(); }
    // Whether the window can be shown: it has a definition.
    bool isKnown(const QString& name) const { return known_.contains(name); }
    // The window the program shows first, as its definition says.
    QString startingWindow() const { return startingWindow_; }

    // The `Visible` of a window: the only way one window acts on another.
    void setVisible(const QString& name, bool visible);
    void show(const QString& name) { setVisible(name, true); }
    void hide(const QString& name) { setVisible(name, false); }

    // The existing instance (shown or hidden), or null.
    Form* form(const QString& name) const;
    template <typename T> T* form(const QString& name) const {
        return qobject_cast<T*>(form(name));
    }
    // The window as the desktop knows it (an MDI child's frame, the MDI frame), or null.
    QWidget* window(const QString& name) const;
    bool exists(const QString& name) const { return window(name) != nullptr; }
    bool isShown(const QString& name) const;
    MdiFrame* mdiFrame() const { return frame_; }

    // What happens when nothing is shown any more; quits the application unless replaced
    // (tests replace it).
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    // Destroys every window at once, the MDI frame included (tests start afresh).
    void destroyAll();

signals:
    void windowCreated(const QString& name);

private:
    WindowManager();
    bool ensureMdiFrame();
    void runLoadShows(const WindowDefinition& definition);
    void attachNavigation(Form* form);
    void display(Form* form, bool frameIsNew);
    void placeTopLevel(Form* form);
    void showFrame();
    void checkForQuit();
    void fail(const QString& message);

    QSet<QString> known_;
    QString frameName_;
    QString startingWindow_;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<Form>> forms_;
    QPointer<MdiFrame> frame_;
    std::function<void()> quitHandler_;
    bool quitCheckPending_ = false;
};

} // namespace rtk
