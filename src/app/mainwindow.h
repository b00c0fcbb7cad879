#pragma once

#include "windowdefinition.h"

#include <QMainWindow>

class QMdiArea;

namespace rtk {

// The main window: the MDI frame that holds the Russian pages and carries the program's
// only menu. Every menu command shows one window and hides nothing.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Each menu command's name and the window it shows, in menu order.
    static const QList<std::pair<QString, QString>>& commandTargets();

    MainWindow();

    void build(const WindowDefinition& definition);
    // Load of the main window: the splash window is shown again, behind the main window.
    void load();

    QMdiArea* mdiArea() const { return mdiArea_; }
    // Commands whose window the program does not have yet stay disabled.
    void updateCommands();

private:
    QMdiArea* mdiArea_;
};

} // namespace rtk
