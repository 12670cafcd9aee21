#include "ui/sdl_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// SDL's dummy driver plays into nothing, so this runs without a sound card.
TEST(SdlSound, PlaysTheBuiltVoicesAndTunes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto sound = programDir() / "sound";
    if (!std::filesystem::exists(sound / "bg" / "before.MID")) GTEST_SKIP() << "no built sounds";
    SdlSound player;
    player.playMusic(sound / "bg" / "before.MID");
    EXPECT_TRUE(player.musicPlaying());
    player.playMusic(sound / "bg" / "after.MID");
    EXPECT_TRUE(player.musicPlaying());
    player.stopMusic();
    EXPECT_FALSE(player.musicPlaying());

    player.playVoice(sound / "man" / "pon.wav");
    EXPECT_TRUE(player.voicePlaying());
    player.playVoice(sound / "woman" / "no-such-voice.wav");  // silent, and cuts the last one off
    EXPECT_FALSE(player.voicePlaying());
}

}  // namespace
}  // namespace quillor::testing
