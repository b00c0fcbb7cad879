/*
 * Connects the buttons of the two start pages to the window manager: a click hides the page by its
 * own name and then shows the target window. The English page takes its buttons and targets from
 * one table.
 */
#include "startpages.h"

#include "windowmanager.h"

#include <QPushButton>

namespace rtk {

void RussianStartPage::attachHandlers() {
    connect(control<QPushButton>("Command1"), &QPushButton::clicked, this, [this] {
        WindowManager::instance().hide(name());
        WindowManager::instance().show(QStringLiteral("republic"));
    });
}

const QList<std::pair<QString, QString>>& EnglishStartPage::buttonTargets() {
    static const QList<std::pair<QString, QString>> targets = {
        {"Command1", "Form25"},  {"Command2", "Form26"},  {"Command3", "Form27"},
        {"Command4", "Form28"},  {"Command5", "Form29"},  {"Command6", "Form30"},
        {"Command7", "Form31"},  {"Command8", "Form32"},  {"Command9", "Form33"},
        {"Command10", "Form38"}, {"Command11", "Form37"}, {"Command12", "Form34"},
        {"Command13", "Form49"},
    };
    return targets;
}

void EnglishStartPage::attachHandlers() {
    WindowManager& windows = WindowManager::instance();
    for (const auto& [buttonName, target] : buttonTargets()) {
        // Every name in the table must be a button of the page's definition. Registration is asked
        // for once, here, so a window registered later leaves its button disabled on this page.
        auto* button = control<QPushButton>(buttonName);
        // A page the program does not have yet cannot be opened.
        button->setEnabled(windows.isRegistered(target));
        // `target` is copied because the handler runs long after the loop.
        connect(button, &QPushButton::clicked, this, [this, target = target] {
            WindowManager::instance().hide(name());
            WindowManager::instance().show(target);
        });
    }
}

} // namespace rtk
