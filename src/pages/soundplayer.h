#pragma once

// The sound behind the media control, as the player plugin gives it. The plugin is the one
// part of the program that links the media backend, so that start-up loads none of the
// sound stack; this header is all that the two share.

#include <QString>
#include <QtPlugin>

#include <memory>

namespace rtk {

// What a player knows of its recording: what the last command made of it, until the
// backend tells otherwise.
struct SoundState {
    enum class Playback { Stopped, Playing, Paused };

    bool loaded = false; // open, and can be played
    bool atEnd = false;  // played to its end
    Playback playback = Playback::Stopped;
    qint64 position = 0; // milliseconds
    qint64 duration = 0; // milliseconds, 0 while unknown
};

// Told by a player, on the thread that made it, of what its backend did.
class SoundListener {
public:
    // The player's state() changed.
    virtual void soundChanged() = 0;
    // The recording cannot be played; the reason is the backend's own, in English.
    virtual void soundFailed(const QString& reason) = 0;

protected:
    ~SoundListener() = default;
};

// One recording. The commands return at once, whatever the sound server does: they are
// carried out, in their order, by a backend that never runs on the caller's thread.
// Destroying the player ends its sound without waiting for the backend.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Opens the file (an absolute path), closing what was open.
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the beginning.
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual const SoundState& state() const = 0;
};

// What the plugin's root object gives.
class SoundPlugin {
public:
    virtual ~SoundPlugin() = default;
    // A player that tells `listener` of its recording; the listener outlives it.
    virtual std::unique_ptr<SoundPlayer> createPlayer(SoundListener* listener) = 0;
};

} // namespace rtk

#define RTK_SOUND_PLUGIN_IID "rtk.SoundPlugin/1"
Q_DECLARE_INTERFACE(rtk::SoundPlugin, RTK_SOUND_PLUGIN_IID)
