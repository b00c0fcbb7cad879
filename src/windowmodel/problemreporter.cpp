/*
 * Passes problem messages on to the user. Both ways of reporting meet in deliver(), which records
 * and logs the message and then hands it to the sink if one is set, or else to the message window.
 * That window is made when first needed and destroyed on closing, and the guarded pointers to it
 * and its list then become null.
 */
#include "windowmodel/problemreporter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtGlobal>

namespace rtk {

ProblemReporter& ProblemReporter::instance() {
    // The reporter is never deleted, so it is not torn down among the static objects at program
    // end.
    static ProblemReporter* reporter = new ProblemReporter;
    return *reporter;
}

void ProblemReporter::report(const QString& key, const QString& message) {
    if (reportedKeys_.contains(key))
        return;
    // The key is stored before delivery, so a repeat that arises while the message is being
    // delivered is dropped.
    reportedKeys_.insert(key);
    deliver(message);
}

void ProblemReporter::reportAlways(const QString& message) {
    deliver(message);
}

void ProblemReporter::setSink(Sink sink) {
    sink_ = std::move(sink);
}

// Forgetting the keys lets old problems be reported again; a window already open keeps its
// entries.
void ProblemReporter::clear() {
    reportedKeys_.clear();
    messages_.clear();
}

bool ProblemReporter::isShown() const {
    return window_ && window_->isVisible();
}

QWidget* ProblemReporter::window() const {
    return window_;
}

void ProblemReporter::closeWindow() {
    if (window_)
        window_->close();
}

void ProblemReporter::deliver(const QString& message) {
    messages_.append(message);
    // The message goes through "%s" so that a percent sign in a file name is not taken for a
    // format.
    qWarning("%s", qUtf8Printable(message));
    if (sink_)
        sink_(message);
    else
        showInWindow(message);
}

void ProblemReporter::showInWindow(const QString& message) {
    if (!window_) {
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint);
        window->setObjectName(QStringLiteral("problems"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("РТ(К)"));
        auto* layout = new QVBoxLayout(window);
        auto* header = new QHBoxLayout;
        auto* icon = new QLabel(window);
        icon->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
        header->addWidget(icon, 0, Qt::AlignTop);
        list_ = new QListWidget(window);
        list_->setObjectName(QStringLiteral("messages"));
        list_->setWordWrap(true);
        list_->setSelectionMode(QAbstractItemView::NoSelection);
        list_->setFocusPolicy(Qt::NoFocus);
        header->addWidget(list_, 1);
        layout->addLayout(header);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
        connect(buttons, &QDialogButtonBox::accepted, window, &QWidget::close);
        layout->addWidget(buttons);
        window->resize(520, 220);
        // The signal follows the window's destruction, not the close request itself.
        connect(window, &QObject::destroyed, this, &ProblemReporter::windowClosed);
        window_ = window;
    }
    // The list is a child of the window and lives as long as it does, so the check of window_
    // above covers both.
    list_->addItem(message);
    list_->scrollToBottom();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace rtk
