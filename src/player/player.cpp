// The player plugin: the media control's sound on Qt Multimedia.
//
// Bringing the media backend up talks to the sound server, and a server that accepts the
// connection and never answers holds the caller for minutes. So the backend lives on a
// thread of its own, and the control's thread only posts commands to it and takes its
// reports: nothing on the control's side ever waits for it.

#include "pages/soundplayer.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace rtk::player {

enum class Command { Open, Play, Pause, Stop, Close };

// How long the end of the process gives the backend's thread to wind down.
constexpr unsigned long EndGraceMs = 500;

std::atomic<QThread*> backendThread{nullptr};
// Recordings that the backend holds, for those who check that a closed page leaves no
// sound behind.
std::atomic<int> heldRecordings{0};

// At the end of the process: the backend's thread winds down, unless it is stuck in the
// sound server. Then the backend's own clean-up would wait for it as well, so the process
// ends at once, with its status, after flushing its output.
void endSound(int status, void*) {
    static std::atomic_flag ended = ATOMIC_FLAG_INIT;
    QThread* thread = backendThread.load();
    if (!thread || ended.test_and_set())
        return;
    thread->quit();
    if (!thread->wait(QDeadlineTimer(EndGraceMs))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
}

// The clean-ups at exit run last registered first: registered again after the backend
// has registered its own, this one still comes first.
void endSoundFirstAtExit() {
    on_exit(endSound, nullptr);
}

QThread* soundThread() {
    static QThread* const thread = [] {
        // Never deleted: the thread may be stuck when the program ends (see endSound).
        auto* made = new QThread;
        made->setObjectName(QStringLiteral("sound"));
        made->start();
        backendThread = made;
        endSoundFirstAtExit();
        return made;
    }();
    return thread;
}

// One recording on the backend's thread; it numbers its reports with the last command it
// carried out.
class Backend : public QObject {
    Q_OBJECT
public:
    Backend() { ++heldRecordings; }
    // The sound ends here, on the backend's thread.
    ~Backend() override {
        delete player_;
        --heldRecordings;
    }

    void run(quint64 number, Command command, const QString& path) {
        number_ = number;
        if (!player_) {
            if (command != Command::Open)
                return; // nothing is open
            createPlayer();
        }
        // Told first: the player reports some changes before its command returns.
        if (command == Command::Pause) {
            if (wanted_ == SoundState::Playback::Playing && !ended_)
                wanted_ = SoundState::Playback::Paused;
        } else {
            ended_ = false;
            wanted_ = command == Command::Play ? SoundState::Playback::Playing
                                               : SoundState::Playback::Stopped;
        }
        switch (command) {
        case Command::Open:
            player_->setSource(QUrl::fromLocalFile(path));
            break;
        case Command::Play:
            player_->play();
            break;
        case Command::Pause:
            player_->pause();
            break;
        case Command::Stop:
            player_->stop();
            break;
        case Command::Close:
            player_->stop();
            player_->setSource(QUrl());
            break;
        }
        report();
    }

signals:
    void reported(quint64 number, rtk::SoundState state);
    void failed(quint64 number, const QString& reason);

private:
    void createPlayer() {
        // The default output follows the desktop's choice of device; without any device
        // the backend plays on into nothing, and the position advances all the same.
        player_ = new QMediaPlayer(this);
        player_->setAudioOutput(new QAudioOutput(player_));
        endSoundFirstAtExit();
        connect(player_, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::InvalidMedia) {
                        emit failed(number_, player_->errorString());
                        return;
                    }
                    ended_ = ended_ || status == QMediaPlayer::EndOfMedia;
                    report();
                });
        connect(player_, &QMediaPlayer::positionChanged, this, &Backend::report);
        connect(player_, &QMediaPlayer::durationChanged, this, &Backend::report);
        connect(
            player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& reason) { emit failed(number_, reason); });
    }

    void report() {
        const QMediaPlayer::MediaStatus status = player_->mediaStatus();
        SoundState state;
        state.loaded = status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
                       status != QMediaPlayer::InvalidMedia;
        // The player takes a moment to leave the end of the recording after a "Play", and
        // its own state lags behind the commands: what it was told holds until it ends.
        state.atEnd = ended_;
        state.playback = ended_ ? SoundState::Playback::Stopped : wanted_;
        state.position = player_->position();
        state.duration = player_->duration();
        emit reported(number_, state);
    }

    QMediaPlayer* player_ = nullptr;
    quint64 number_ = 0;
    SoundState::Playback wanted_ = SoundState::Playback::Stopped;
    // Played to the end since the last command that moves the recording.
    bool ended_ = false;
};

// The control's side: it posts each command to the backend and at once takes what the
// command makes of the state, which the backend's reports then correct. A report made
// before the backend had the latest command is out of date and goes unheard.
class Player final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    Player(QThread* thread, SoundListener* listener) : listener_(listener), backend_(new Backend) {
        backend_->moveToThread(thread);
        connect(backend_, &Backend::reported, this, &Player::reported, Qt::QueuedConnection);
        connect(backend_, &Backend::failed, this, &Player::failed, Qt::QueuedConnection);
    }
    // Goes at once; the backend ends the sound when it comes to it.
    ~Player() override { backend_->deleteLater(); }

    void open(const QString& path) override {
        state_ = {};
        open_ = true;
        send(Command::Open, path);
        opened_ = sent_;
    }
    void play() override {
        if (state_.atEnd)
            state_.position = 0;
        state_.atEnd = false;
        state_.playback = SoundState::Playback::Playing;
        send(Command::Play);
    }
    void pause() override {
        if (state_.playback == SoundState::Playback::Playing)
            state_.playback = SoundState::Playback::Paused;
        send(Command::Pause);
    }
    void stop() override {
        state_.playback = SoundState::Playback::Stopped;
        state_.position = 0;
        state_.atEnd = false;
        send(Command::Stop);
    }
    void close() override {
        state_ = {};
        open_ = false;
        send(Command::Close);
    }
    const SoundState& state() const override { return state_; }

private:
    void send(Command command, const QString& path = {}) {
        const quint64 number = ++sent_;
        Backend* backend = backend_;
        QMetaObject::invokeMethod(
            backend, [backend, number, command, path] { backend->run(number, command, path); },
            Qt::QueuedConnection);
    }
    void reported(quint64 number, const SoundState& state) {
        if (number != sent_ || !open_)
            return;
        state_ = state;
        listener_->soundChanged();
    }
    void failed(quint64 number, const QString& reason) {
        // A fault of the recording that is open, told however many commands later.
        if (number < opened_ || !open_)
            return;
        listener_->soundFailed(reason);
    }

    SoundListener* listener_;
    Backend* backend_;
    SoundState state_;
    bool open_ = false;
    quint64 sent_ = 0;
    quint64 opened_ = 0;
};

class PlayerPlugin : public QObject, public SoundPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID RTK_SOUND_PLUGIN_IID)
    Q_INTERFACES(rtk::SoundPlugin)
    Q_PROPERTY(int heldRecordings READ heldRecordings)
public:
    int heldRecordings() const { return player::heldRecordings; }
    std::unique_ptr<SoundPlayer> createPlayer(SoundListener* listener) override {
        return std::make_unique<Player>(soundThread(), listener);
    }
};

} // namespace rtk::player

#include "player.moc"
