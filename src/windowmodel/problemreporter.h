#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QWidget;

namespace rtk {

// Tells the user about a run-time file that the program could not use (a picture, a
// question file, the recording). A message names the file and the problem. A message with
// a key is shown once per run, so a file that a timer asks for again and again does not
// bury the user in messages; the key names the file and the problem, so a file that is
// first missing and later broken is reported twice. Every message of the run goes into one
// non-modal message window, which lists them all and comes to the front with each new one.
// The program goes on after every report, and it does not end while the window is shown.
class ProblemReporter : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QString& message)>;

    static ProblemReporter& instance();

    // Shows `message` unless a message for `key` was shown before.
    void report(const QString& key, const QString& message);
    // Shows `message` whatever was reported before (a file a pupil may mend and retry).
    void reportAlways(const QString& message);

    // Where messages go: the message window by default; tests collect them instead.
    void setSink(Sink sink);
    QStringList messages() const { return messages_; }
    void clear();

    bool isShown() const;
    QWidget* window() const;
    void closeWindow();

signals:
    void windowClosed();

private:
    ProblemReporter() = default;
    void deliver(const QString& message);
    void showInWindow(const QString& message);

    QSet<QString> reportedKeys_;
    QStringList messages_;
    Sink sink_;
    QPointer<QWidget> window_;
    QPointer<QListWidget> list_;
};

} // namespace rtk
