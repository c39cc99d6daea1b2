#pragma once
// The stage-cleared banner drops in with one bounce, the prompt blinks under it, and Space
// fades to black and on to the next stage (or the ending after the last). The goal climb
// goes on underneath.

#include "game/scenes/phases/C_GamePhase.h"
#include "graphics/FwTexture.h"

namespace fw {

class C_GoalClimbPhase;

class C_StageClearedPhase final : public C_GamePhase {
public:
    C_StageClearedPhase(C_GameScene& scene, C_GoalClimbPhase& climb);
    void Enter() override;
    void AfterMap(C_Stage& stage) override;
    void AfterRig() override;
    void DrawTexts() override;
    C_PhaseView View() const override;

private:
    void DropBanner();
    void TakeSpace();

    C_GoalClimbPhase& climb;
    FwTexture bannerTexture;
    FwTexture promptTexture;
    // Kept from one display to the next: a display left before the banner rested hands its
    // speed on.
    float speed = 0;
    float offset = 720.0f;
    bool firstBounce = true;
    bool promptShown = false;
    float promptAlpha = 0;
    bool promptFadingOut = false;
};

}  // namespace fw
