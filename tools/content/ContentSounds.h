#pragma once
// The game's sound effects, synthesised. All are mono; the music is stereo.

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

}  // namespace tools
