#pragma once
// The first scene, and the one the game returns to after the last stage: a small set
// with a spinning fan seen from a fixed camera, the title, a blinking prompt, and Space
// to fade into the game.

#include <memory>

#include "app/C_Scene.h"
#include "game/menus/C_MenuInput.h"
#include "graphics/FwTexture.h"
#include "math/FwMath.h"

namespace fw {

class C_Fan;
class C_MenuView;
class C_TitleMenu;
struct FwBestRun;
class C_SceneLight;
class FwModel;
class FwSoundEffect;
class FwSoundInstance;

class C_TitleScene : public C_Scene {
public:
    // The title, or (back from a watched run) the title with the stage select open.
    enum class Opening { Prompt, StageSelect };
    explicit C_TitleScene(Opening opening = Opening::Prompt);
    ~C_TitleScene() override;

    void Update() override;
    void Draw() override;
    void PrepareCamera() override;
    void WriteTrace(FwTraceRecord& record) const override;

    float FadeAlpha() const { return fadeAlpha; }
    float PressAlpha() const { return pressAlpha; }
    bool Starting() const { return starting; }

private:
    std::unique_ptr<C_SceneLight> light;
    std::unique_ptr<C_Fan> fan;
    float3 eye, target, up;
    FwTexture titleTexture;
    FwTexture pressSpaceTexture;
    FwTexture blackTexture;
    std::unique_ptr<FwModel> titleMap;
    float fadeAlpha = 0;
    bool starting = false;
    float pressAlpha = 1.0f;
    bool pressFadingOut = false;
    float4x4 spriteTransform;
    std::shared_ptr<FwSoundEffect> clickSoundEffect;
    std::shared_ptr<FwSoundInstance> clickSound;
    // O opens the options over the title, Space the menus when there is progress; Escape
    // quits the game.
    C_MenuKeys menuKeys;
    std::unique_ptr<C_TitleMenu> menu;
    std::unique_ptr<C_MenuView> menuView;
    int startLevel = 1;
    std::unique_ptr<FwBestRun> watchRun;
};

}  // namespace fw
