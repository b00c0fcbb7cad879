#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>

namespace rtk {

// The pictures embedded in the program, each decoded once and then shared by every window
// that shows it (a QImage shares its pixels). Decoding a large picture takes milliseconds,
// so once the program has started a worker thread decodes the pictures that no window has
// asked for yet, largest first, and opening a window finds its pictures ready.
class EmbeddedPictures {
public:
    static EmbeddedPictures& instance();

    // The embedded picture `name`, decoded; a null image if there is none of that name. If
    // the worker is decoding it, waits for the worker rather than decoding it twice.
    QImage picture(const QString& name);

    // Starts the worker on every picture not decoded yet; it stops early when the
    // application is about to quit. Once only; later calls do nothing.
    void decodeAhead();
    // The same once the first window has painted, so that the worker does not compete
    // with the program's start.
    void decodeAheadAfterFirstPaint();

private:
    enum class State { Decoding, Decoded };
    struct Entry {
        State state = State::Decoding;
        QImage image;
    };

    EmbeddedPictures() = default;
    // Claims `name` for the calling thread if nobody has begun it; true if claimed.
    bool claim(const QString& name);
    void store(const QString& name, const QImage& image);

    QMutex mutex_;
    QWaitCondition decoded_;
    QHash<QString, Entry> entries_;
    bool decodingAhead_ = false;
    std::atomic<bool> stopping_ = false;
};

} // namespace rtk
