/*
 * Builds the main window around an MDI area and turns the menu definition into actions. Each
 * action carries the name of the window it shows, both as a property and in its connection, and
 * choosing it emits commandChosen() with that name; the frame opens nothing itself.
 */
#include "windowmodel/mdiframe.h"

#include "windowmodel/twips.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

namespace rtk {

MdiFrame::MdiFrame() : mdiArea_(new QMdiArea(this)) {
    // Closing the window destroys it, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
}

void MdiFrame::build(const WindowDefinition& definition) {
    definition_ = definition;
    setObjectName(definition.name);
    setWindowTitle(definition.caption);
    mdiArea_->setBackground(definition.backColour.resolve());

    auto addCommand = [this](QWidget* owner, const MenuItemDefinition& item) {
        auto* action = new QAction(item.caption, owner);
        action->setObjectName(item.name);
        action->setProperty("shows", item.shows);
        // The target is captured by value, as the definition passed in may be gone when the
        // command is chosen.
        connect(action, &QAction::triggered, this,
                [this, target = item.shows] { emit commandChosen(target); });
        owner->addAction(action);
    };
    for (const MenuItemDefinition& title : definition.menu) {
        if (title.items.isEmpty()) {
            addCommand(menuBar(), title); // a command of the bar itself
            continue;
        }
        QMenu* menu = menuBar()->addMenu(title.caption);
        menu->setObjectName(title.name);
        for (const MenuItemDefinition& command : title.items)
            addCommand(menu, command);
    }

    // The restored place: the client area's top-left corner and size as stored.
    const QRect client =
        twipsToPixels(definition.left, definition.top, definition.width, definition.height);
    // The menu bar takes its height from the window, so that height is added: a client 600 pixels
    // high under a 22-pixel bar needs 622.
    setGeometry(client.adjusted(0, 0, 0, menuBar()->sizeHint().height()));
}

QList<QAction*> MdiFrame::commands() const {
    QList<QAction*> result;
    // The property tells the commands from other actions in the frame, such as those that open the
    // menus.
    for (QAction* action : findChildren<QAction*>())
        if (action->property("shows").isValid())
            result.append(action);
    return result;
}

} // namespace rtk
