#pragma once
// After the last stage: every stage cleared, the time of the whole game when it was played
// in one go from stage 1 (the sum of its stage times), the best such time and NEW BEST, over
// the sky turning slowly; Space fades back to the title.

#include <memory>

#include "app/C_Scene.h"
#include "game/menus/C_MenuText.h"
#include "graphics/FwTexture.h"

namespace fw {

class C_SceneLight;
class C_Skydome;
class FwSoundEffect;
class FwSoundInstance;

class C_EndingScene : public C_Scene {
public:
    // gameFrames: the sum of the stage times of a game played from stage 1 in one go, or -1
    // for a game begun further on (it shows no time). A better time is kept at once.
    explicit C_EndingScene(int gameFrames);
    ~C_EndingScene() override;

    void Update() override;
    void Draw() override;
    void PrepareCamera() override;
    void WriteTrace(FwTraceRecord& record) const override;

    bool Leaving() const { return leaving; }
    float PressAlpha() const { return pressAlpha; }

private:
    std::unique_ptr<C_SceneLight> light;
    std::unique_ptr<C_Skydome> sky;
    C_MenuText text;
    FwTexture pressSpaceTexture;
    FwTexture blackTexture;
    std::shared_ptr<FwSoundEffect> clickEffect;
    std::shared_ptr<FwSoundInstance> click;
    int gameFrames;
    int best = -1;  // the best before this game
    bool newBest = false;
    float fade = 1;  // in from the last stage's black
    bool leaving = false;
    float pressAlpha = 0;
    bool pressFadingOut = false;
    int frames = 0;
};

}  // namespace fw
