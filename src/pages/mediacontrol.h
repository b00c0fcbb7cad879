#pragma once

#include "pages/soundplayer.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QToolButton;

namespace rtk {

class PositionBar;

// The program's media control: one recording on one device, driven like the classic
// multimedia control through its properties, where setting `Command` carries the command
// out, and played by the pupil with the buttons stacked in its strip (play or pause, stop)
// above a bar whose track fills as the recording plays.
//
// The sound comes from the player plugin, loaded when the first control starts; the
// control never waits for it. A recording that cannot be played never stops the page: the
// control says once, in Russian, which file it is and what is wrong (the recording itself,
// a missing or broken plugin, a sound device that does not answer), and leaves its buttons
// disabled. A machine without a sound device plays on silently, its position advancing as
// anywhere else.
class MediaControl : public QWidget, private SoundListener {
    Q_OBJECT
    Q_PROPERTY(QString Command READ command WRITE setCommand)
    Q_PROPERTY(bool Notify READ notify WRITE setNotify)
    Q_PROPERTY(bool Wait READ wait WRITE setWait)
    Q_PROPERTY(bool Shareable READ shareable WRITE setShareable)
    Q_PROPERTY(QString DeviceType READ deviceType WRITE setDeviceType)
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)
public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };
    Q_ENUM(Mode)

    explicit MediaControl(QWidget* parent = nullptr);
    ~MediaControl() override;

    // How long an "Open" waits for the sound device before the control tells that it does
    // not answer.
    static constexpr int AnswerWaitMs = 5000;

    // The last command carried out. Setting one carries it out: "Open" opens `FileName`,
    // resolved against the working folder, on the device `DeviceType` names ("WaveAudio");
    // "Play" plays from where the device stands (the beginning after "Open"); "Pause",
    // "Stop" (back to the beginning) and "Close" act on an open device.
    QString command() const { return command_; }
    void setCommand(const QString& command);

    // Whether the next command reports its end through done(). Like `Wait`, it holds for
    // the next command only.
    bool notify() const { return notify_; }
    void setNotify(bool notify) { notify_ = notify; }
    // Whether the next command is to be complete before the program goes on. The backend
    // carries commands out in order, so a command given after a waited "Open" acts on the
    // opened recording; the event loop is never held up, not even for a waited "Play".
    bool wait() const { return wait_; }
    void setWait(bool wait) { wait_ = wait; }
    // Whether the next "Open" lets others use the device too. The sound server mixes every
    // program's sound, so no device is ever held alone; the setting is kept as given.
    bool shareable() const { return shareable_; }
    void setShareable(bool shareable) { shareable_ = shareable; }
    QString deviceType() const { return deviceType_; }
    void setDeviceType(const QString& deviceType) { deviceType_ = deviceType; }
    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }

    Mode mode() const;
    // Whether the commands given before the control was first painted have been carried
    // out: the player plugin is loaded only then, so that the page shows at once.
    bool hasStarted() const { return started_; }

    // Where the recording stands and how long it is, in milliseconds.
    qint64 position() const;
    qint64 length() const;

signals:
    // The end of a command given with `Notify` set: true when it succeeded (an "Open" has
    // loaded the recording, a "Play" reached its end), false when it failed or was cut off.
    void done(bool succeeded);
    void modeChanged(rtk::MediaControl::Mode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PendingCommand {
        QString command;
        bool notify;
        bool wait;
        QString deviceType;
        QString fileName;
    };

    void start();
    void carryOut(const QString& command);
    void open();
    void close();
    void play();
    void pause();
    void stop();
    void soundChanged() override;
    void soundFailed(const QString& reason) override;
    void notAnswering();
    void failed(const QString& message);
    void finishOpen(bool succeeded);
    void finishPlay(bool succeeded);
    void showState();
    void showPlayOrPause();

    QString command_;
    bool notify_ = false;
    bool wait_ = false;
    bool shareable_ = false;
    QString deviceType_;
    QString fileName_;

    bool open_ = false;
    bool reported_ = false;
    // Commands given with `Notify` whose end is still to be reported.
    bool notifyOpen_ = false;
    bool notifyPlay_ = false;
    Mode shownMode_ = Mode::NotOpen;

    bool started_ = false;
    QList<PendingCommand> pending_;
    // Why there is no player, for the message of the first "Open".
    QString noPlayer_;
    std::unique_ptr<SoundPlayer> player_;
    QTimer answerWait_;
    QToolButton* playPause_;
    QToolButton* stop_;
    PositionBar* progress_;
};

} // namespace rtk
