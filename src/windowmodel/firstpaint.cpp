/*
 * An event filter on the application watches for the first paint of a widget, then removes itself
 * and queues the work behind two nested zero timers.
 */
#include "windowmodel/firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace rtk {

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> work) : work_(std::move(work)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
            // The work moves into the lambda because this object may be gone when the timers fire.
            QTimer::singleShot(0, [work = std::move(work_)] { QTimer::singleShot(0, work); });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void afterFirstPaint(std::function<void()> work) {
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(new FirstPaint(std::move(work)));
}

} // namespace rtk
