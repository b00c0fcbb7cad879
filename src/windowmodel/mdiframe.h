#pragma once

#include "windowmodel/windowdefinition.h"

#include <QMainWindow>

class QAction;
class QMdiArea;

namespace rtk {

// The MDI frame: a main window whose client area holds the MDI children and whose menu,
// built from its definition, is the program's only one. Each command shows the window
// its definition names.
class MdiFrame : public QMainWindow {
    Q_OBJECT
public:
    MdiFrame();

    void build(const WindowDefinition& definition);
    const WindowDefinition& definition() const { return definition_; }

    QMdiArea* mdiArea() const { return mdiArea_; }
    // Every menu command, in menu order.
    QList<QAction*> commands() const;

signals:
    void commandChosen(const QString& window);

private:
    QMdiArea* mdiArea_;
    WindowDefinition definition_;
};

} // namespace rtk
