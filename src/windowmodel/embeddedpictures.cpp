/*
 * Decodes pictures on whichever thread reaches a name first and shares the result through one
 * table guarded by a mutex. A name absent from the table is free; claim() enters it as Decoding,
 * the claimer decodes without holding the mutex, and store() publishes the image and wakes the
 * waiting threads. picture() and the worker of decodeAhead() both take this path, so neither
 * repeats a decoding that the other has begun.
 */
#include "windowmodel/embeddedpictures.h"

#include "windowmodel/firstpaint.h"
#include "windowmodel/windowdefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>

namespace rtk {

EmbeddedPictures& EmbeddedPictures::instance() {
    static EmbeddedPictures pictures;
    return pictures;
}

QImage EmbeddedPictures::picture(const QString& name) {
    if (claim(name)) {
        // A name without a picture gives a null image, which is stored as Decoded too, so threads
        // waiting for that name still return.
        const QImage image(embeddedPicturePath(name));
        store(name, image);
        return image;
    }
    QMutexLocker lock(&mutex_);
    for (;;) {
        // Looked up afresh after each wait: the table may have moved its entries meanwhile, and
        // the wake-up may have been for another picture.
        const Entry& entry = entries_[name];
        if (entry.state == State::Decoded)
            return entry.image;
        decoded_.wait(&mutex_);
    }
}

void EmbeddedPictures::decodeAhead() {
    {
        QMutexLocker lock(&mutex_);
        if (decodingAhead_)
            return;
        decodingAhead_ = true;
    }
    // On quitting the worker ends with the picture at hand: the application waits for the
    // global pool's threads when it ends.
    if (auto* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                         [this] { stopping_ = true; });
    QThreadPool::globalInstance()->start([this] {
        // The largest first: they are the ones whose windows would wait longest.
        QList<QPair<qint64, QString>> bySize;
        const QString folder = embeddedPicturePath(QString());
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            bySize.append({QFileInfo(folder + name).size(), name});
        std::sort(bySize.begin(), bySize.end(), std::greater<>());
        for (const auto& [size, name] : std::as_const(bySize)) {
            if (stopping_)
                return;
            if (claim(name))
                store(name, QImage(embeddedPicturePath(name)));
        }
    });
}

void EmbeddedPictures::decodeAheadAfterFirstPaint() {
    afterFirstPaint([] { EmbeddedPictures::instance().decodeAhead(); });
}

bool EmbeddedPictures::claim(const QString& name) {
    QMutexLocker lock(&mutex_);
    if (entries_.contains(name))
        return false;
    entries_.insert(name, Entry{});
    return true;
}

void EmbeddedPictures::store(const QString& name, const QImage& image) {
    {
        QMutexLocker lock(&mutex_);
        Entry& entry = entries_[name];
        entry.image = image;
        entry.state = State::Decoded;
    }
    // Wakes all waiters, as threads waiting for different names share this one condition.
    decoded_.wakeAll();
}

} // namespace rtk
