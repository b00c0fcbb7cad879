#include "splashwindow.h"

#include "controls.h"
#include "numbertext.h"
#include "twips.h"
#include "windowmanager.h"

#include <QTimer>

namespace rtk {

void SplashWindow::attachHandlers() {
    connect(control<QTimer>("Timer1"), &QTimer::timeout, this, &SplashWindow::tick);
    connect(control<PictureBox>("Picture1"), &PictureBox::clicked, this,
            &SplashWindow::pictureClicked);
}

bool SplashWindow::load() {
    control<QTimer>("Timer1")->start();
    titleTop_ = SlideStart;
    slideNumber_ = FirstSlide;
    return true;
}

void SplashWindow::tick() {
    auto* title = control<TextLabel>("Label1");
    title->show();

    // The slide runs to its end inside this one tick: no event is handled meanwhile, and a
    // tick that falls due during it is handled once, afterwards (QTimer does not queue
    // missed intervals).
    while (titleTop_ > SlideEnd) {
        title->move(twipsToPixels(400), twipsToPixels(titleTop_));
        titleTop_ = qint16(titleTop_ - 1);
        pause();
    }

    // " 21" cut to its last two characters.
    slideFileName_ = numberText(slideNumber_).right(2) + QStringLiteral(".jpg");
    control<PictureBox>("Picture1")->loadPictureFile(slideFileName_);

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

void SplashWindow::pictureClicked() {
    WindowManager::instance().hide(name());
    WindowManager::instance().show(QStringLiteral("Form1"));
}

} // namespace rtk
