// The caches of FwGameSystem: one object per exact path, never null, failures kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/FwGameSystem.h"
#include "assets/FwModel.h"
#include "graphics/FwTexture.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace {

namespace fs = std::filesystem;

// One node and no mesh: loads without a GPU.
const char* kNodeOnlyGltf = R"({"asset": {"version": "2.0"}, "scene": 0,
    "scenes": [{"nodes": [0]}], "nodes": [{"name": "Blade", "translation": [1, 2, 3]}]})";

// A 10 ms mono 16-bit WAV of silence.
std::string SilentWav()
{
    const uint32_t rate = 48000, bytes = 960;
    std::string wav = "RIFF";
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(36 + bytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(bytes, 4);
    return wav + std::string(bytes, '\0');
}

class GameSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = (fs::temp_directory_path() /
                 ("bz_cache_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                    .string();
        fs::remove_all(m_dir);
        ASSERT_TRUE(fw::GetSoundManager()->Init({fw::FwAudioOutput::Loopback, 48000, 1}));
    }
    void TearDown() override
    {
        fw::GetSoundManager()->Release();
        fs::remove_all(m_dir);
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::path(m_dir) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
    fw::FwGameSystem m_system;
};

TEST_F(GameSystemTest, SamePathGivesTheSameObject)
{
    const std::string model = Write("Fan/Fan.gltf", kNodeOnlyGltf);
    const std::string sound = Write("Player/JumpingSound.wav", SilentWav());
    EXPECT_EQ(m_system.GetModel(model), m_system.GetModel(model));
    ASSERT_EQ(m_system.GetModel(model)->m_nodes.size(), 1u);
    EXPECT_EQ(m_system.GetTexture(Path("Shadow.png")), m_system.GetTexture(Path("Shadow.png")));

    auto jump = m_system.GetSoundEffect(sound);
    EXPECT_EQ(jump, m_system.GetSoundEffect(sound));
    // One effect, an instance of its own for every user.
    auto first = jump->CreateInstance(false);
    auto second = m_system.GetSoundEffect(sound)->CreateInstance(false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
}

// Two keys that differ in case are two objects, and both find the one file.
TEST_F(GameSystemTest, KeysAreExactButFilesAreFoundWhateverTheCase)
{
    Write("Fan/Fan/Fan.gltf", kNodeOnlyGltf);
    fw::FwModel* upper = m_system.GetModel(Path("Fan/Fan/Fan.gltf"));
    fw::FwModel* lower = m_system.GetModel(Path("Fan/Fan/fan.gltf"));
    EXPECT_NE(upper, lower);
    ASSERT_EQ(upper->m_nodes.size(), 1u);
    ASSERT_EQ(lower->m_nodes.size(), 1u);
    EXPECT_EQ(lower->m_nodes[0].name, "Blade");

    Write("Sound/FanSound.wav", SilentWav());
    EXPECT_TRUE(m_system.GetSoundEffect(Path("sound/fansound.WAV"))->IsLoaded());
}

// A missing file gives an empty object, and asking again does not go back to disk.
TEST_F(GameSystemTest, FailuresAreCachedAndNotRetried)
{
    fw::FwModel* model = m_system.GetModel(Path("Map/Level1.gltf"));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->m_nodes.empty() && model->m_materials.empty());
    auto effect = m_system.GetSoundEffect(Path("BGM/BGM.wav"));
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->CreateInstance(false));
    fw::FwTexture* texture = m_system.GetTexture(Path("Black.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 0u);

    // The files appear later: the cache keeps what it has.
    Write("Map/Level1.gltf", kNodeOnlyGltf);
    Write("BGM/BGM.wav", SilentWav());
    EXPECT_EQ(m_system.GetModel(Path("Map/Level1.gltf")), model);
    EXPECT_TRUE(model->m_nodes.empty());
    EXPECT_EQ(m_system.GetSoundEffect(Path("BGM/BGM.wav")), effect);
    EXPECT_FALSE(effect->IsLoaded());
}

// At exit the cache lets go of its effects; an instance still playing keeps its own.
TEST_F(GameSystemTest, EffectsOutliveTheCacheOnlyThroughTheirInstances)
{
    const std::string path = Write("Switch/SwitchSound.wav", SilentWav());
    std::weak_ptr<fw::FwSoundEffect> kept, dropped;
    std::shared_ptr<fw::FwSoundInstance> instance;
    {
        fw::FwGameSystem system;
        kept = system.GetSoundEffect(path);
        dropped = system.GetSoundEffect(Write("Switch/BootSound.wav", SilentWav()));
        instance = kept.lock()->CreateInstance(false);
    }
    EXPECT_TRUE(dropped.expired());
    EXPECT_FALSE(kept.expired());
    instance.reset();
    EXPECT_TRUE(kept.expired());
}

}  // namespace
