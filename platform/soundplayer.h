#pragma once
// The player behind the message sounds, built as a module of its own so that the audio
// libraries are mapped only once a sound is really played. Everything here is inline, so
// that the module implements it without linking the platform library.

#include <QString>

namespace plat {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the wave file at path (absolute), cutting any sound still playing. With wait,
    // returns once the sound has ended or has failed (no device, unreadable file); without
    // it, returns at once. A sound that cannot be played is silent.
    virtual void play(const QString& path, bool wait) = 0;
};

// The entry point of the sound module.
using MakeSoundPlayerFn = SoundPlayer* (*)();
#define MERROWIN_SOUND_PLAYER_ENTRY "merrowin_make_sound_player"

} // namespace plat
