#pragma once
// Placed objects load their models and sounds from the caches by fixed paths. The caches
// keep every result for the whole process, so each test starts where Data/ is built and
// with a silent engine that renders only when asked, before the first object loads.

#include <gtest/gtest.h>

#include "GameData.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace fw::test {

class StageObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        FwSoundManager* sound = GetSoundManager();
        if (!sound->m_engine) {
            ASSERT_TRUE(sound->Init({FwAudioOutput::Loopback, 48000, 1}));
        }
        sound->m_listener = {};
        // One-shots of earlier tests never finish on an engine nobody renders.
        for (auto& [raw, instance] : sound->m_playingInstances) instance->Stop();
        sound->Update();
    }

    static bool Playing(const std::shared_ptr<FwSoundInstance>& instance)
    {
        return instance && instance->GetState() == FwSoundState::Playing;
    }

    InGameDataFolder m_data;
};

}  // namespace fw::test
