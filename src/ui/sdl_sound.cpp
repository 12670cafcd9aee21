/*
 * Plays voices and tunes with SDL_mixer. The first play call opens the audio device through open,
 * which also picks a soundfont for MIDI; a failed open is remembered, so later calls return at
 * once. Voices use mixer channel 0, the only channel allocated, and tunes use the music stream.
 * Each keeps one loaded object, freed when it is replaced or on destruction.
 */
#include "ui/sdl_sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace quillor {

namespace {
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};
}

int SdlSound::outputDeviceCount() {
    bool started = false;
    // The audio subsystem is started here only if it was not running, and shut down again
    // afterwards, so counting leaves SDL as it found it.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        started = true;
    }
    int count = SDL_GetNumAudioDevices(0);
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL gives a negative count when it cannot tell; that counts as no device.
    return count < 0 ? 0 : count;
}

SdlSound::~SdlSound() {
    // When open never succeeded nothing was started, so there is nothing to halt, free or close.
    if (!opened_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::open() {
    if (opened_) return true;
    if (failed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        return false;
    }
    // The first soundfont file that can be opened is used; when none opens, no soundfont is set
    // here.
    for (const char* font : kSoundFonts) {
        if (SDL_RWops* probe = SDL_RWFromFile(font, "rb")) {
            SDL_RWclose(probe);
            Mix_SetSoundFonts(font);
            break;
        }
    }
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return false;
    }
    // With one channel, channel 0, which playVoice uses, is the only mixing channel.
    Mix_AllocateChannels(1);
    opened_ = true;
    return true;
}

void SdlSound::playVoice(const std::filesystem::path& file) {
    if (!open()) return;
    // A new voice cuts off the one still playing.
    Mix_HaltChannel(0);
    // The old chunk is freed only after its channel is halted, so the mixer is not left playing
    // freed memory.
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    chunk_ = Mix_LoadWAV(file.c_str());
    if (chunk_) Mix_PlayChannel(0, static_cast<Mix_Chunk*>(chunk_), 0);
}

void SdlSound::playMusic(const std::filesystem::path& file) {
    if (!open()) return;
    stopMusic();
    music_ = Mix_LoadMUS(file.c_str());
    if (music_) Mix_PlayMusic(static_cast<Mix_Music*>(music_), 1);  // once, not repeated
}

void SdlSound::stopMusic() {
    if (!opened_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
}

}  // namespace quillor

namespace quillor {

bool SdlSound::musicPlaying() const {
    return opened_ && Mix_PlayingMusic() != 0;
}

bool SdlSound::voicePlaying() const {
    return opened_ && Mix_Playing(0) != 0;
}

}  // namespace quillor
