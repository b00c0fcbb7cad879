#include "pages/mediacontrol.h"

#include "pages/playerplugin.h"
#include "pages/wavefile.h"
#include "windowmodel/messages.h"
#include "windowmodel/problemreporter.h"

#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rtk {

namespace {

const QString WaveAudio = QStringLiteral("WaveAudio");
constexpr int ProgressSteps = 1000;
constexpr int ProgressHeight = 7;
// The position bar's groove keeps this far from the control's sides; its mark is this wide.
constexpr int Inset = 2;
constexpr int MarkWidth = 3;
constexpr int StartLatestMs = 250;

enum class Symbol { Play, Pause, Stop };

// The buttons' symbols, drawn here rather than asked of the style: the style looks them up
// in the desktop's icon themes first, which reads every theme's index and holds up the
// hymn page's first showing by several milliseconds.
QIcon symbolIcon(Symbol symbol, const QColor& colour) {
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.scale(side / 16.0, side / 16.0);
        switch (symbol) {
        case Symbol::Play:
            painter.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13, 8), QPointF(4, 13.5)}));
            break;
        case Symbol::Pause:
            painter.drawRect(QRectF(4, 3, 3, 10));
            painter.drawRect(QRectF(9, 3, 3, 10));
            break;
        case Symbol::Stop:
            painter.drawRect(QRectF(3.5, 3.5, 9, 9));
            break;
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QToolButton* makeButton(QWidget* parent, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// How far the recording has played, under the buttons: a thin groove that fills from the
// left as the recording plays, with a mark where it stands; a pale groove alone while
// nothing can be played.
class PositionBar : public QWidget {
public:
    explicit PositionBar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(ProgressHeight);
        setFocusPolicy(Qt::NoFocus);
    }
    int value() const { return value_; }
    void setValue(int value) {
        if (value == value_)
            return;
        value_ = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colours = palette();
        // Inset from the control's sides and thinner than a button's edge, so that it
        // reads as no button.
        const QRect groove = rect().adjusted(Inset, height() / 2 - 1, -Inset, -(height() / 2 - 1));
        if (!isEnabled()) {
            painter.fillRect(groove, colours.color(QPalette::Midlight));
            return;
        }
        painter.fillRect(groove, colours.color(QPalette::Mid));
        const int played = int(qint64(groove.width()) * value_ / ProgressSteps);
        painter.fillRect(QRect(groove.topLeft(), QSize(played, groove.height())),
                         colours.color(QPalette::Highlight));
        const int mark = std::clamp(groove.left() + played - MarkWidth / 2, groove.left(),
                                    groove.right() - MarkWidth + 1);
        painter.fillRect(QRect(mark, 0, MarkWidth, height()),
                         colours.color(QPalette::Highlight).darker(150));
    }

private:
    int value_ = 0;
};

MediaControl::MediaControl(QWidget* parent)
    : QWidget(parent), playPause_(makeButton(this, QStringLiteral("playPause"))),
      stop_(makeButton(this, QStringLiteral("stop"))), progress_(new PositionBar(this)) {
    stop_->setIcon(symbolIcon(Symbol::Stop, palette().color(QPalette::ButtonText)));
    stop_->setToolTip(QStringLiteral("Остановить"));
    progress_->setObjectName(QStringLiteral("progress"));
    answerWait_.setSingleShot(true);
    answerWait_.setInterval(AnswerWaitMs);
    connect(&answerWait_, &QTimer::timeout, this, &MediaControl::notAnswering);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(playPause_);
    layout->addWidget(stop_);
    layout->addWidget(progress_);
    setFocusProxy(playPause_);
    // A control that is never painted (its window covered or minimised) starts all the same.
    QTimer::singleShot(StartLatestMs, this, &MediaControl::start);
    showPlayOrPause();

    connect(playPause_, &QToolButton::clicked, this, [this] {
        if (mode() == Mode::Playing)
            pause();
        else
            play();
    });
    connect(stop_, &QToolButton::clicked, this, &MediaControl::stop);
    showState();
}

// The player goes first: the sound ends with it, and it tells the control nothing more.
MediaControl::~MediaControl() = default;

void MediaControl::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The zero timer lets this paint finish before the backend is created. Several paints may each
    // set a timer; start does its work only for the first to fire.
    if (!started_)
        QTimer::singleShot(0, this, &MediaControl::start);
}

void MediaControl::start() {
    if (started_)
        return;
    started_ = true;
    if (SoundPlugin* plugin = soundPlugin(&noPlayer_))
        player_ = plugin->createPlayer(this);
    const QList<PendingCommand> pending = std::exchange(pending_, {});
    for (const PendingCommand& command : pending) {
        notify_ = command.notify;
        wait_ = command.wait;
        deviceType_ = command.deviceType;
        fileName_ = command.fileName;
        carryOut(command.command);
    }
}

void MediaControl::setCommand(const QString& command) {
    command_ = command;
    if (!started_) {
        // The player plugin takes tens of milliseconds to load: the page is painted first,
        // and the commands given so far are carried out right after, in their order.
        pending_.append({command, notify_, wait_, deviceType_, fileName_});
        // Cleared here as carryOut would do it, so that the next queued command does not inherit
        // them.
        notify_ = false;
        wait_ = false;
        return;
    }
    carryOut(command);
}

void MediaControl::carryOut(const QString& command) {
    if (command.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0)
        open();
    else if (command.compare(QLatin1String("Play"), Qt::CaseInsensitive) == 0)
        play();
    else if (command.compare(QLatin1String("Pause"), Qt::CaseInsensitive) == 0)
        pause();
    else if (command.compare(QLatin1String("Stop"), Qt::CaseInsensitive) == 0)
        stop();
    else if (command.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
        close();
    else
        qWarning("Media control %s: unknown command \"%s\"", qPrintable(objectName()),
                 qPrintable(command));
    // Notify and Wait hold for one command only.
    notify_ = false;
    wait_ = false;
}

void MediaControl::open() {
    close();
    notifyOpen_ = notify_;
    if (!deviceType_.isEmpty() && deviceType_.compare(WaveAudio, Qt::CaseInsensitive) != 0) {
        qWarning("Media control %s: no device of the type \"%s\"", qPrintable(objectName()),
                 qPrintable(deviceType_));
        finishOpen(false);
        return;
    }
    const QString path = QDir::current().absoluteFilePath(fileName_);
    // Looked at before the backend opens it: a named pipe would block it for good, and the
    // backend plays a file that is not sound, or is cut short, as silence without a word.
    if (const auto problem = inspectRunTimeFile(path)) {
        failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                                  problem->problem, problem->detail));
        return;
    }
    if (const auto problem = inspectWaveFile(path)) {
        failed(
            fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_, *problem));
        return;
    }
    if (!player_) {
        failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                                  noPlayer_));
        return;
    }
    open_ = true;
    player_->open(path);
    answerWait_.start();
    showState();
}

void MediaControl::close() {
    finishOpen(false);
    finishPlay(false);
    answerWait_.stop();
    if (!open_)
        return;
    open_ = false;
    player_->close();
    showState();
}

void MediaControl::play() {
    if (!open_)
        return;
    finishPlay(false);
    notifyPlay_ = notify_;
    player_->play();
    showState();
}

void MediaControl::pause() {
    if (!open_ || player_->state().playback != SoundState::Playback::Playing)
        return;
    finishPlay(false);
    player_->pause();
    showState();
}

void MediaControl::stop() {
    if (!open_)
        return;
    finishPlay(false);
    player_->stop();
    showState();
}

void MediaControl::soundChanged() {
    if (!open_)
        return;
    const SoundState& state = player_->state();
    if (state.loaded) {
        answerWait_.stop();
        finishOpen(true);
    }
    if (state.atEnd)
        finishPlay(true);
    showState();
}

void MediaControl::soundFailed(const QString& reason) {
    if (!open_)
        return;
    // The backend's reason is in English: it goes to the log, not into the pupil's message.
    qWarning("%s: %s", qPrintable(fileName_), qPrintable(reason));
    failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                              FileProblem::NotPlayable));
}

void MediaControl::notAnswering() {
    // The backend may be stuck in the sound server for minutes; the control goes on
    // without it, and the player leaves it behind when the page closes.
    failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                              QStringLiteral("звуковое устройство не отвечает")));
}

void MediaControl::failed(const QString& message) {
    // Once for the life of the control, which is one creation of its page: the backend
    // tells of one fault several times over.
    if (!reported_) {
        reported_ = true;
        ProblemReporter::instance().reportAlways(message);
    }
    // Closes on every failure, also when the message has been shown before; through finishOpen and
    // finishPlay it reports false for the commands still waiting.
    close();
}

void MediaControl::finishOpen(bool succeeded) {
    if (!notifyOpen_)
        return;
    // Cleared before the signal, so a handler that gives the next command cannot have the same end
    // reported twice.
    notifyOpen_ = false;
    emit done(succeeded);
}

void MediaControl::finishPlay(bool succeeded) {
    if (!notifyPlay_)
        return;
    notifyPlay_ = false;
    emit done(succeeded);
}

MediaControl::Mode MediaControl::mode() const {
    if (!open_)
        return Mode::NotOpen;
    switch (player_->state().playback) {
    case SoundState::Playback::Playing:
        return Mode::Playing;
    case SoundState::Playback::Paused:
        return Mode::Paused;
    case SoundState::Playback::Stopped:
        break;
    }
    return Mode::Stopped;
}

qint64 MediaControl::position() const {
    return open_ ? player_->state().position : 0;
}

qint64 MediaControl::length() const {
    return open_ ? player_->state().duration : 0;
}

void MediaControl::showState() {
    const Mode now = mode();
    const bool usable = open_ && player_->state().loaded;
    const bool playing = now == Mode::Playing;
    playPause_->setEnabled(usable);
    stop_->setEnabled(usable && (playing || now == Mode::Paused));
    progress_->setEnabled(usable);
    const qint64 total = length();
    const qint64 played = total > 0 ? position() * ProgressSteps / total : 0;
    progress_->setValue(int(std::clamp<qint64>(played, 0, ProgressSteps)));
    if (now != shownMode_) {
        shownMode_ = now;
        showPlayOrPause();
        emit modeChanged(now);
    }
}

void MediaControl::showPlayOrPause() {
    const bool playing = shownMode_ == Mode::Playing;
    playPause_->setIcon(
        symbolIcon(playing ? Symbol::Pause : Symbol::Play, palette().color(QPalette::ButtonText)));
    playPause_->setToolTip(playing ? QStringLiteral("Пауза") : QStringLiteral("Воспроизвести"));
}

} // namespace rtk
