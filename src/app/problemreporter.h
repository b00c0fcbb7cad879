#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace rtk {

// Tells the user about a run-time file that the program could not use (a picture, a
// question file, the recording). A message names the file and the problem. Each key is
// reported once per run, so a file that a timer asks for again and again does not bury
// the user in messages. The program goes on after every report.
class ProblemReporter {
public:
    using Sink = std::function<void(const QString& message)>;

    static ProblemReporter& instance();

    // Shows `message` unless a message for `key` was shown before.
    void report(const QString& key, const QString& message);
    // Shows `message` whatever was reported before (a file a pupil may mend and retry).
    void reportAlways(const QString& message);

    // Where messages go: a non-modal message box by default; tests collect them instead.
    void setSink(Sink sink);
    QStringList messages() const { return messages_; }
    void clear();

private:
    ProblemReporter() = default;
    void deliver(const QString& message);

    QSet<QString> reportedKeys_;
    QStringList messages_;
    Sink sink_;
};

} // namespace rtk
