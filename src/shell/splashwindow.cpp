#include "shell/splashwindow.h"

#include "windowmodel/controls.h"
#include "windowmodel/numbertext.h"
#include "windowmodel/twips.h"

#include <QTimer>

namespace rtk {

void SplashWindow::attachHandlers() {
    timer_ = require<QTimer>("Timer1");
    title_ = require<TextLabel>("Label1");
    picture_ = require<PictureBox>("Picture1");
    connect(timer_, &QTimer::timeout, this, &SplashWindow::tick);
}

bool SplashWindow::load() {
    timer_->start();
    titleTop_ = SlideStart;
    slideNumber_ = FirstSlide;
    return true;
}

void SplashWindow::tick() {
    title_->show();

    // The slide runs to its end inside this one tick: no event is handled meanwhile, and a
    // tick that falls due during it is handled once, afterwards (QTimer does not queue
    // missed intervals).
    while (titleTop_ > SlideEnd) {
        title_->move(twipsToPixels(400), twipsToPixels(titleTop_));
        titleTop_ = qint16(titleTop_ - 1);
        pause();
    }

    // " 21" cut to its last two characters.
    slideFileName_ = numberText(slideNumber_).right(2) + QStringLiteral(".jpg");
    picture_->loadPictureFile(slideFileName_);

    slideNumber_ = qint16(slideNumber_ + 1);
    if (slideNumber_ == LastSlide + 1)
        slideNumber_ = FirstSlide;
}

void SplashWindow::pause() {
    pauseCounter_ = 1;
    while (pauseCounter_ <= 1000) {
        pauseCounter_ = qint16(pauseCounter_ + 1); // the pause's body
        ++pausePasses_;
        pauseCounter_ = qint16(pauseCounter_ + 1); // the pause's step
    }
}

} // namespace rtk
