#pragma once
// The game's sound effects, synthesised. All are mono; the music is stereo.

#include <cstdint>
#include <vector>

#include "tools/content/Synth.h"

namespace tools {

Sound FanHum();      // loop, 3D
Sound WindRiding();  // loop
Sound KiteFlap();    // 3D
Sound Jump();
Sound RollerRumble();  // loop, played very quietly by the game
Sound Boost();
Sound Shutter();
Sound GoalWind();
Sound SwitchClick();
Sound Fall();
Sound FanBoot();

// The WAV file the game reads: IMA ADPCM, a quarter of 16-bit PCM. A loop's last block is
// filled out from its start, so what follows its end is what the player hears next.
std::vector<uint8_t> SoundFileBytes(const Sound& sound, bool loop);

}  // namespace tools
