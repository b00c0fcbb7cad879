/*
 * Builds the main window's menu from its definition and connects it to the window manager. In
 * build() each command becomes an action that keeps its window's name in a property and, when
 * triggered, asks the manager to show that window. updateCommands() reads the same property to
 * decide which actions are enabled, so it must run after the actions exist, and again if a window
 * is registered later.
 */
#include "mainwindow.h"

#include "twips.h"
#include "windowmanager.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

namespace rtk {

const QList<std::pair<QString, QString>>& MainWindow::commandTargets() {
    static const QList<std::pair<QString, QString>> targets = {
        {"sv2", "Form8"},    {"sv3", "Form9"},   {"s2", "Form5"},    {"s3", "Form7"},
        {"s4", "Form6"},     {"p2", "Form11"},   {"p3", "Form10"},   {"sk2", "Form12"},
        {"sk3", "Form13"},   {"sk4", "Form15"},  {"sk5", "Form16"},  {"sk6", "Form17"},
        {"sk7", "Form18"},   {"sk9", "Form14"},  {"sk8", "Form20"},  {"atd2", "Form3"},
        {"tur2", "Form4"},   {"tur3", "Form21"}, {"tur4", "Form24"}, {"tur6", "Form56"},
        {"tur7", "Form60"},  {"tur8", "Form62"}, {"ur8", "Form63"},  {"tur5", "Form57"},
        {"al2", "Form48"},   {"na2", "Form51"},  {"ob2", "Form50"},  {"test", "Form22"},
        {"test3", "Form58"}, {"s", "Form2"},
    };
    return targets;
}

MainWindow::MainWindow() : mdiArea_(new QMdiArea(this)) {
    // Closing the frame deletes it together with its actions and the MDI area, so a plain pointer
    // to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
}

void MainWindow::build(const WindowDefinition& definition) {
    setObjectName(definition.name);
    setWindowTitle(definition.caption);
    mdiArea_->setBackground(definition.backColour.resolve());

    QHash<QString, QString> targets;
    for (const auto& [command, window] : commandTargets())
        targets.insert(command, window);
    // `owner` is both the parent that deletes the action and the widget that displays it. The
    // target name is captured by value because the action outlives this call.
    auto addCommand = [&](QWidget* owner, const MenuItemDefinition& item) {
        auto* action = new QAction(item.caption, owner);
        action->setObjectName(item.name);
        const QString target = targets.value(item.name);
        action->setProperty("target", target);
        connect(action, &QAction::triggered, this,
                [target] { WindowManager::instance().show(target); });
        owner->addAction(action);
    };
    for (const MenuItemDefinition& title : definition.menu) {
        if (title.items.isEmpty()) {
            addCommand(menuBar(), title); // "Справка" is a command of the bar itself
            continue;
        }
        QMenu* menu = menuBar()->addMenu(title.caption);
        menu->setObjectName(title.name);
        for (const MenuItemDefinition& command : title.items)
            addCommand(menu, command);
    }
    updateCommands();

    // The restored place: the client area's top-left corner and size as stored.
    const QRect client =
        twipsToPixels(definition.left, definition.top, definition.width, definition.height);
    // The stored height is that of the client area alone, so the menu bar's height is added at the
    // bottom: 400 pixels with a bar of 20 give 420.
    setGeometry(client.adjusted(0, 0, 0, menuBar()->sizeHint().height()));
}

void MainWindow::load() {
    WindowManager::instance().show(QStringLiteral("Form53"));
}

void MainWindow::updateCommands() {
    // The search goes through all levels, so it also meets actions without a target, such as the
    // title action Qt makes for each menu; those keep their state.
    for (QAction* action : findChildren<QAction*>()) {
        const QString target = action->property("target").toString();
        if (!target.isEmpty())
            action->setEnabled(WindowManager::instance().isRegistered(target));
    }
}

} // namespace rtk
