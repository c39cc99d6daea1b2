#pragma once

namespace fw {

class FwSoundManager {
public:
    bool Init();
    void Update();
    void Release();
};

FwSoundManager* GetSoundManager();

}  // namespace fw
