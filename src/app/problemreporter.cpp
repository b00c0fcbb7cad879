/*
 * Passes each message to the installed sink or to a message box, after adding it to the list and
 * the log. report() filters by key first, while reportAlways() goes straight to deliver().
 */
#include "problemreporter.h"

#include <QMessageBox>
#include <QtGlobal>

namespace rtk {

ProblemReporter& ProblemReporter::instance() {
    static ProblemReporter reporter;
    return reporter;
}

void ProblemReporter::report(const QString& key, const QString& message) {
    if (reportedKeys_.contains(key))
        return;
    // Stored before delivery, so a sink that reports the same key again does not recurse.
    reportedKeys_.insert(key);
    deliver(message);
}

void ProblemReporter::reportAlways(const QString& message) {
    deliver(message);
}

void ProblemReporter::setSink(Sink sink) {
    sink_ = std::move(sink);
}

// Forgotten keys can be reported again; the sink stays installed.
void ProblemReporter::clear() {
    reportedKeys_.clear();
    messages_.clear();
}

void ProblemReporter::deliver(const QString& message) {
    messages_.append(message);
    qWarning("%s", qUtf8Printable(message));
    if (sink_) {
        sink_(message);
        return;
    }
    // Non-modal, so that a timer or a handler that met the problem is not held up by it.
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("РТ(К)"), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace rtk
