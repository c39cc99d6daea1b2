// A loaded level and the list of levels, from level files the tests write themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/FwTrace.h"
#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/stage/C_Fan.h"
#include "game/stage/C_LevelData.h"
#include "game/stage/C_LevelList.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_StageWorld.h"
#include "game/stage/C_Switch.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwPath.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"
#include "tests/game/GameData.h"
#include "tests/game/HeadlessGpu.h"

using namespace fw;
using namespace fw::test;

namespace {

namespace fs = std::filesystem;

// A data folder of the test's own: the shipped models, sounds and images, and level files
// written by the test. The game reads it through its usual "Data/..." paths.
class StageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("bz_stage_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Levels");
        for (const char* shared : {"Model", "Sound", "Texture"})
            fs::create_directory_symlink(fs::path(GameDataRoot()) / "Data" / shared,
                                         m_root / shared);
        FwDataFolder() = m_root.string();
        GetGameSystem()->ClearCaches();
    }
    void TearDown() override
    {
        GetGameSystem()->ClearCaches();
        GetSoundManager()->Release();
        FwDataFolder().clear();
        fs::remove_all(m_root);
    }
    void Write(const std::string& file, const std::string& text)
    {
        const fs::path path = m_root / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path m_root;
};

TEST_F(StageTest, TheListAdvancesToItsLastWordAndCommitSwapsTheStageIn)
{
    Write("Levels/LevelList.txt", "First Second\nThird\n");
    Write("Levels/Level2/PlayerPos.txt", "2 0 0");
    Write("Levels/Level3/PlayerPos.txt", "3 0 0");
    C_LevelList list;
    C_Stage* first = list.CurrentStage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.LevelCount(), 4);
    list.Commit();  // nothing asked for: nothing changes
    EXPECT_EQ(list.CurrentStage(), first);

    EXPECT_TRUE(list.Advance());
    EXPECT_EQ(list.CurrentStage(), first);  // loaded beside the current one
    list.Commit();
    EXPECT_EQ(list.CurrentStage()->PlayerStart().x, 2.0f);
    C_Stage* second = list.CurrentStage();
    list.Commit();
    EXPECT_EQ(list.CurrentStage(), second);

    EXPECT_TRUE(list.Advance());
    list.Commit();
    EXPECT_EQ(list.CurrentStage()->PlayerStart().x, 3.0f);
    // Past the end nothing loads, and the count keeps going up.
    EXPECT_FALSE(list.Advance());
    EXPECT_EQ(list.LevelNumber(), 4);
    EXPECT_FALSE(list.Advance());
    EXPECT_EQ(list.LevelNumber(), 5);
    list.Commit();
    EXPECT_EQ(list.CurrentStage()->PlayerStart().x, 3.0f);
}

TEST_F(StageTest, TheGoalIsACylinderOfRadiusThreeClosedBelowByAHalfBall)
{
    Write("Levels/Level1/Goal.txt", "10 20 30");
    const C_Stage stage(1);
    struct Case {
        const char* name;
        float3 offset;  // from the goal point to the player's feet
        bool inside;
    } cases[] = {
        {"on the axis", {0, 0, 0}, true},
        {"2.99 from the axis", {2.99f, 4, 0}, true},
        {"3.0 from the axis", {3, 4, 0}, false},
        {"high above, 2.99 across", {0, 500, -2.99f}, true},
        {"5.9 below", {0, -5.9f, 0}, true},
        {"6.0 below", {0, -6.0f, 0}, false},
        {"below and aside, inside the ball", {2, -4, 0}, true},
        {"below and aside, outside the ball", {2.5f, -5, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stage.IsInGoal(float3{10, 20, 30} + c.offset), c.inside) << c.name;
}

TEST_F(StageTest, GoalTapeRipplesEverySeventyUpdatesAndTheTitleFadesInAndOut)
{
    Write("Levels/Level1/Goal.txt", "0 5 0");
    C_Stage stage(1);
    int firstFallingUpdate = 0, firstAtOrBelowZero = 0;
    for (int update = 1; update <= 310; ++update) {
        const float before = stage.TitleAlpha();
        stage.Update();
        if (!firstFallingUpdate && stage.TitleAlpha() < before) firstFallingUpdate = update;
        if (!firstAtOrBelowZero && stage.TitleAlpha() <= 0) firstAtOrBelowZero = update;
        if (update == 69) {
            EXPECT_NEAR(stage.RippleScale(), 1.69f, 1e-4f);
            EXPECT_EQ(stage.RippleCountdown(), 1);
        }
        if (update == 70) {
            EXPECT_EQ(stage.RippleScale(), 1.0f);
            EXPECT_EQ(stage.RippleCountdown(), 70);
            // The copy lies on the tape again: no spread, only the extra degree of turn.
            EXPECT_NEAR(Length({stage.RippleWorld()[0][0], 0, stage.RippleWorld()[0][2]}), 1.0f,
                        1e-5f);
        }
    }
    // Up to 1.51 at update 151, then down by 0.01 an update.
    EXPECT_EQ(firstFallingUpdate, 152);
    EXPECT_EQ(firstAtOrBelowZero, 303);
    // The tape bobs above the goal and never below it.
    EXPECT_GE(stage.TapeWorld()[3][1], 5.0f);
}

TEST_F(StageTest, AStageWithoutItsFilesLoadsTheDefaultsAndDrawsWhatItHas)
{
    HeadlessGpu gpu;
    GetGameSystem()->ClearCaches();  // load the models on this device
    Write("Levels/Level99/Fan.txt", "0 2 10 4 0 -90");
    auto drawsOf = [](C_Stage& stage) {
        const uint64_t before = HeadlessGpu::Draws();
        stage.Update();
        stage.Draw();
        stage.DrawOverlay();
        return HeadlessGpu::Draws() - before;
    };
    C_Stage empty(98);
    EXPECT_EQ(empty.PlayerStart(), (float3{0, 0, 0}));
    EXPECT_EQ(empty.GoalPosition(), (float3{0, 0, 0}));
    EXPECT_EQ(empty.DeathLine(), kDefaultDeathLine);
    EXPECT_EQ(empty.WindNo(), kDefaultWindNo);
    EXPECT_TRUE(empty.Objects().empty());
    const uint64_t goalOnly = drawsOf(empty);
    EXPECT_GT(goalOnly, 0u);  // no map, but the goal and its column are there

    C_Stage withFan(99);
    ASSERT_EQ(withFan.ObjectsOf("fan").size(), 1u);
    EXPECT_GT(drawsOf(withFan), goalOnly);
    // The goal's light is the only point light, 10 above the goal.
    const CbLight& light = GetShaderManager()->LightBlock().Data();
    EXPECT_EQ(light.g_PL_Num, 1);
    EXPECT_EQ(light.g_PL[0].pos, (float3{0, 10, 0}));
    EXPECT_EQ(light.g_PL[0].radius, 13.0f);
    EXPECT_EQ(light.g_PL[0].color, (float3{3, 3, 1}));
}

// Switch i drives fan i, a switch past the fans drives nothing, and a fan past the switches
// always runs; the trace shows each kind in level order.
TEST_F(StageTest, SwitchesDriveTheFansOfTheirPlaceAndTheOtherFansRun)
{
    Write("Levels/Level7/Fan.txt", "0 0 0 4 0 0\n20 0 0 4 0 0\n40 0 0 4 0 0\n");
    Write("Levels/Level7/Switch.txt", "0 0 50 0\n20 0 50 1\n");
    Write("Levels/Level8/Fan.txt", "0 0 0 4 0 0\n");
    Write("Levels/Level8/Switch.txt", "0 0 50 0\n20 0 50 1\n");
    C_Random random;
    C_StageWorld world(random);
    C_Player player({500, 500, 500});
    auto fansOf = [](const C_Stage& stage) {
        std::vector<const C_Fan*> fans;
        for (const C_StageObject* o : stage.ObjectsOf("fan"))
            fans.push_back(static_cast<const C_Fan*>(o));
        return fans;
    };

    C_Stage three(7);
    world.MoveRig(three, player);
    const auto fans = fansOf(three);
    ASSERT_EQ(fans.size(), 3u);
    EXPECT_FALSE(fans[0]->IsOn());
    EXPECT_TRUE(fans[1]->IsOn());
    EXPECT_TRUE(fans[2]->IsOn());
    FwTraceRecord record;
    world.WriteTrace(record, &three);
    EXPECT_NE(record.Text().find(R"("switches":[false,true],"fans_in_wind":[false,false,false])"),
              std::string::npos)
        << record.Text();

    C_Stage one(8);
    const auto switches = one.ObjectsOf("switch");
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(static_cast<const C_Switch*>(switches[0])->Drives(), one.ObjectsOf("fan"));
    EXPECT_TRUE(static_cast<const C_Switch*>(switches[1])->Drives().empty());
}

TEST_F(StageTest, TheGoalHumsForTheStagesLife)
{
    ASSERT_TRUE(GetSoundManager()->Init({FwAudioOutput::Loopback, 48000, 1}));
    Write("Levels/Level1/Goal.txt", "4 5 6");
    std::weak_ptr<FwSoundInstance> hum;
    {
        C_Stage stage(1);
        hum = stage.GoalSound();
        ASSERT_TRUE(stage.GoalSound());
        EXPECT_TRUE(stage.GoalSound()->Is3D());
        EXPECT_EQ(stage.GoalSound()->GetState(), FwSoundState::Playing);
        EXPECT_EQ(stage.GoalSound()->Emitter().position, (float3{4, 5, 6}));
        EXPECT_EQ(stage.GoalSound()->Emitter().curveDistanceScaler, 2.0f);
    }
    GetSoundManager()->Update();
    EXPECT_TRUE(hum.expired());
}

}  // namespace
