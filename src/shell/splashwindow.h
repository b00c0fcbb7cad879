#pragma once

#include "windowmodel/form.h"

class QTimer;

namespace rtk {

class PictureBox;
class TextLabel;

// The start-up window: a large photograph over which the region's name slides up at the
// first tick of the timer, then a slideshow of seven pictures, one every 1.5 seconds, for
// as long as the window exists. A click on the photograph opens the Russian start page, as
// its definition says.
class SplashWindow : public Form {
    Q_OBJECT
public:
    static constexpr qint16 SlideStart = 7000;
    static constexpr qint16 SlideEnd = 300;
    static constexpr qint16 FirstSlide = 21;
    static constexpr qint16 LastSlide = 27;

    qint16 titleTop() const { return titleTop_; }
    qint16 slideNumber() const { return slideNumber_; }
    QString slideFileName() const { return slideFileName_; }
    // Passes of the busy pause since the window was created.
    qint64 pausePasses() const { return pausePasses_; }

    // The Timer event of the splash timer.
    void tick();

protected:
    bool load() override;
    void attachHandlers() override;

private:
    void pause();

    QTimer* timer_ = nullptr;
    TextLabel* title_ = nullptr;
    PictureBox* picture_ = nullptr;

    qint16 titleTop_ = 0;
    qint16 slideNumber_ = 0;
    // Volatile: the pause exists for its passes alone, so the compiler must keep them.
    volatile qint16 pauseCounter_ = 0;
    QString slideFileName_;
    qint64 pausePasses_ = 0;
};

} // namespace rtk
