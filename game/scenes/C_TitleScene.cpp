#include "game/scenes/C_TitleScene.h"

namespace fw {

C_TitleScene::C_TitleScene() = default;
C_TitleScene::~C_TitleScene() = default;

}  // namespace fw
