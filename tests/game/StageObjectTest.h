#pragma once
// Placed objects load their models and sounds from the caches by fixed paths. Each test
// starts where Data/ is built, on a fresh silent engine that renders only when asked, with
// empty caches, so every object loads its content against this test's engine.

#include <gtest/gtest.h>

#include "GameData.h"
#include "assets/FwGameSystem.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace fw::test {

class StageObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetSoundManager()->Init({FwAudioOutput::Loopback, 48000, 1}));
        GetGameSystem()->ClearCaches();
    }
    // Objects the fixture holds must be gone by now: the caches own their models.
    void TearDown() override
    {
        GetGameSystem()->ClearCaches();
        GetSoundManager()->Release();
    }

    static bool Playing(const std::shared_ptr<FwSoundInstance>& instance)
    {
        return instance && instance->GetState() == FwSoundState::Playing;
    }

    InGameDataFolder m_data;
};

}  // namespace fw::test
