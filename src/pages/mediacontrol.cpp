/*
 * Plays one recording through QMediaPlayer, driven by commands given as text. setCommand queues
 * them until start has created the player, and from then on passes them straight to carryOut. The
 * player's signals come back through mediaStatusChanged and showState, which keep the buttons, the
 * bar and the reported mode in step with it. open_ gates all this: while it is false the player's
 * state and position are not asked for, and its errors are ignored. A recording that fails goes
 * through failed, which also closes it.
 */
#include "pages/mediacontrol.h"

#include "windowmodel/messages.h"
#include "windowmodel/problemreporter.h"

#include <QAudioOutput>
#include <QDir>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rtk {

namespace {

const QString WaveAudio = QStringLiteral("WaveAudio");
constexpr int ProgressSteps = 1000;
constexpr int ProgressHeight = 7;
constexpr int StartLatestMs = 250;

QToolButton* makeButton(QWidget* parent, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// EndOfMedia counts as loaded, so the buttons stay usable after the recording has played out.
bool isLoaded(QMediaPlayer::MediaStatus status) {
    return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
           status != QMediaPlayer::InvalidMedia;
}

} // namespace

MediaControl::MediaControl(QWidget* parent)
    : QWidget(parent), playPause_(makeButton(this, QStringLiteral("playPause"))),
      stop_(makeButton(this, QStringLiteral("stop"))), progress_(new QProgressBar(this)) {
    stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stop_->setToolTip(QStringLiteral("Остановить"));
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, ProgressSteps);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(ProgressHeight);
    progress_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(playPause_);
    layout->addWidget(stop_);
    layout->addWidget(progress_);
    setFocusProxy(playPause_);
    // A control that is never painted (its window covered or minimised) starts all the same.
    QTimer::singleShot(StartLatestMs, this, &MediaControl::start);
    // showState changes the icon only when the mode differs from shownMode_, which already starts
    // as NotOpen, so the first icon has to be set here.
    showPlayOrPause();

    connect(playPause_, &QToolButton::clicked, this, [this] {
        if (mode() == Mode::Playing)
            pause();
        else
            play();
    });
    connect(stop_, &QToolButton::clicked, this, &MediaControl::stop);
    // The player does not exist yet; with open_ false, mode() and showState never reach for it.
    showState();
}

void MediaControl::createPlayer() {
    // The default output follows the desktop's choice of device; without any device the
    // backend plays on into nothing, and the position advances all the same.
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(new QAudioOutput(this));
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MediaControl::mediaStatusChanged);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &MediaControl::showState);
    connect(player_, &QMediaPlayer::positionChanged, this, &MediaControl::showState);
    connect(player_, &QMediaPlayer::durationChanged, this, &MediaControl::showState);
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& reason) {
                // Errors that arrive once the recording is closed, such as late ones after a
                // failure, are dropped.
                if (open_)
                    notPlayable(reason);
            });
}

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
    // Set before the queue is worked off, so a command given by a handler of done() meanwhile is
    // carried out at once and not queued.
    started_ = true;
    createPlayer();
    const QList<PendingCommand> pending = std::exchange(pending_, {});
    for (const PendingCommand& command : pending) {
        // Each command runs with the settings that held when it was given: a file name changed
        // between two queued commands must not reach back to the earlier one.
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
        // The media backend takes tens of milliseconds to start: the page is painted first,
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
    // Opening again first ends what was open, and reports false for an earlier command still
    // waiting. Only then may notifyOpen_ be set, or close would report this new "Open" as cut off.
    close();
    notifyOpen_ = notify_;
    if (!deviceType_.isEmpty() && deviceType_.compare(WaveAudio, Qt::CaseInsensitive) != 0) {
        qWarning("Media control %s: no device of the type \"%s\"", qPrintable(objectName()),
                 qPrintable(deviceType_));
        // A wrong device type is only logged and reported through done(); the pupil gets no
        // message, as the file is not at fault.
        finishOpen(false);
        return;
    }
    const QString path = QDir::current().absoluteFilePath(fileName_);
    // Looked at before the backend opens it: a named pipe would block it for good.
    if (const auto problem = inspectRunTimeFile(path)) {
        failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                                  problem->problem, problem->detail));
        return;
    }
    // Must come before setSource: mediaStatusChanged ignores whatever arrives while open_ is
    // false, and a status sent during the call would be lost.
    open_ = true;
    player_->setSource(QUrl::fromLocalFile(path));
    showState();
}

void MediaControl::close() {
    // Commands still waiting for their end are cut off here. This comes before the early return,
    // so an "Open" that failed before a source was set is reported as well.
    finishOpen(false);
    finishPlay(false);
    if (!player_ || (!open_ && player_->source().isEmpty()))
        return;
    // Cleared before the player is touched, so that the signals of stopping and unloading are not
    // taken for events of an open recording.
    open_ = false;
    player_->stop();
    player_->setSource(QUrl());
    showState();
}

void MediaControl::play() {
    if (!open_)
        return;
    // A notified "Play" still running is reported as cut off before the flag is taken over by the
    // new one.
    finishPlay(false);
    notifyPlay_ = notify_;
    player_->play();
}

void MediaControl::pause() {
    if (!open_ || player_->playbackState() != QMediaPlayer::PlayingState)
        return;
    finishPlay(false);
    player_->pause();
}

void MediaControl::stop() {
    if (!open_)
        return;
    finishPlay(false);
    player_->stop();
}

void MediaControl::mediaStatusChanged(QMediaPlayer::MediaStatus status) {
    if (!open_)
        return;
    if (status == QMediaPlayer::InvalidMedia) {
        notPlayable(player_->errorString());
        return;
    }
    // The end of "Open" is reported before that of "Play", even if EndOfMedia were the first
    // loaded status seen.
    if (isLoaded(status))
        finishOpen(true);
    if (status == QMediaPlayer::EndOfMedia)
        finishPlay(true);
    showState();
}

void MediaControl::notPlayable(const QString& backendReason) {
    // The backend's reason is in English: it goes to the log, not into the pupil's message.
    qWarning("%s: %s", qPrintable(fileName_), qPrintable(backendReason));
    failed(fileProblemMessage(MessageLanguage::Russian, FileRole::Recording, fileName_,
                              FileProblem::NotPlayable));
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
    switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState:
        return Mode::Playing;
    case QMediaPlayer::PausedState:
        return Mode::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return Mode::Stopped;
}

qint64 MediaControl::position() const {
    return open_ ? player_->position() : 0;
}

qint64 MediaControl::length() const {
    return open_ ? player_->duration() : 0;
}

void MediaControl::showState() {
    const Mode now = mode();
    // Opening takes effect before loading ends, so an open recording leaves the buttons disabled
    // until the player has it loaded.
    const bool usable = open_ && isLoaded(player_->mediaStatus());
    const bool playing = now == Mode::Playing;
    playPause_->setEnabled(usable);
    stop_->setEnabled(usable && (playing || now == Mode::Paused));
    progress_->setEnabled(usable);
    const qint64 total = length();
    // The share played in thousandths: 30000 of 120000 ms gives 30000 × 1000 / 120000 = 250. A
    // length of 0, as before loading, gives 0 and avoids the division.
    const qint64 played = total > 0 ? position() * ProgressSteps / total : 0;
    progress_->setValue(int(std::clamp<qint64>(played, 0, ProgressSteps)));
    if (now != shownMode_) {
        // Stored before the signal, so a handler that leads back into showState does not get the
        // same mode announced again.
        shownMode_ = now;
        showPlayOrPause();
        emit modeChanged(now);
    }
}

void MediaControl::showPlayOrPause() {
    const bool playing = shownMode_ == Mode::Playing;
    playPause_->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause_->setToolTip(playing ? QStringLiteral("Пауза") : QStringLiteral("Воспроизвести"));
}

} // namespace rtk
