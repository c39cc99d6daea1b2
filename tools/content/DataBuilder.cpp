/*
 * Turns the content sources into the finished data tree in two phases. ReadSources first loads and
 * parses the texts, palette, levels, maps and music into one Sources value, so a bad source stops
 * the run before the output is touched. The Write functions then render that value into images,
 * models, level files and sounds, passing every file through one shared DataWriter. They chain
 * their calls with &&, so the first failure ends the build and the writer's error describes it.
 * The writer's Finish comes last, because it removes old files on the strength of what was
 * written.
 */
#include "tools/content/DataBuilder.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/stage/C_StageObjectKinds.h"
#include "tools/content/ContentImages.h"
#include "tools/content/ContentObjects.h"
#include "tools/content/ContentSounds.h"
#include "tools/content/ContentText.h"
#include "tools/content/DataWriter.h"
#include "tools/content/GltfWriter.h"
#include "tools/content/GlyphAtlas.h"
#include "tools/content/LevelSource.h"
#include "tools/content/MapBuilder.h"
#include "tools/content/Music.h"
#include "tools/content/Palette.h"

namespace tools {

namespace {

// "%d" in a text becomes the number; the text is data, never a format string.
std::string Format(const std::string& pattern, int n)
{
    std::string out = pattern;
    // The search resumes where the number was put in, and digits never form another "%d", so the
    // loop ends. "Stage %d" with 3 gives "Stage 3"; a pattern without "%d" comes back unchanged.
    for (size_t at = out.find("%d"); at != std::string::npos; at = out.find("%d", at))
        out.replace(at, 2, std::to_string(n));
    return out;
}

bool WriteImages(DataWriter& out, const ContentText& text)
{
    // One atlas serves both the picture and the metrics file, so the two always describe the same
    // glyph layout.
    const GlyphAtlas glyphs = RenderGlyphAtlas(MenuCodePoints());
    if (!out.Write("Texture/Text/Glyphs.png", glyphs.image.Png()) ||
        !out.Write("Texture/Text/Glyphs.txt", GlyphMetricsText(glyphs)))
        return false;
    return out.Write("Texture/Text/Title.png", TitleImage(text.Get("title")).Png()) &&
           out.Write("Texture/Text/PressSpace.png",
                     PressSpaceImage(text.Get("press_space")).Png()) &&
           out.Write("Texture/Image/Black.png", BlackImage().Png()) &&
           out.Write("Texture/Image/StageCleared.png",
                     StageClearedPng(text.Get("stage_cleared"))) &&
           out.Write("Texture/Image/LimitBar.png", LimitBarImage().Png()) &&
           out.Write("Texture/Image/MenuPanel.png", MenuPanelImage().Png()) &&
           out.Write("Texture/Image/MenuRow.png", MenuRowImage().Png()) &&
           out.Write("Texture/Shadow/Shadow.png", ShadowImage().Png()) &&
           out.Write("Texture/Wind/Wind.bmp", WindStreakImage().Bmp());
}

bool WriteModel(DataWriter& out, const std::string& path, const ContentModel& model)
{
    // Model/Map/Level1.gltf keeps its buffer in Model/Map/Level1.bin.
    const std::string stem = path.substr(0, path.rfind('.'));
    // The buffer is named without its folder, because a glTF reader resolves a relative URI
    // against the folder of the .gltf file. The two files must therefore stay side by side.
    const GltfFiles files = GltfWithBuffer(model, stem.substr(stem.rfind('/') + 1) + ".bin");
    return out.Write(path, files.text) && out.Write(stem + ".bin", files.buffer);
}

bool WriteObjectModels(DataWriter& out, const Palette& p)
{
    // The texture names handed to the models, such as "tornado.png" and "sky.png", must match the
    // images written into the same folder. Renaming one means renaming the other.
    return WriteModel(out, "Model/Player/PlayerHitBox/PlayerHitBox.gltf", PlayerHitBoxModel(p)) &&
           WriteModel(out, "Model/Player/PlayerBall/PlayerBall.gltf", PlayerBallModel(p)) &&
           WriteModel(out, "Model/Player/PlayerBolt/PlayerBolt.gltf", BoltModel(p)) &&
           WriteModel(out, "Model/Player/PlayerKite/Pole/PlayerKitePole.gltf", KitePoleModel(p)) &&
           WriteModel(out, "Model/Player/PlayerRoller/Roller.gltf", RollerModel(p)) &&
           WriteModel(out, "Model/Player/PlayerKite/Stretch/PlayerKiteStretched.gltf",
                      KiteSailModel(p)) &&
           WriteModel(out, "Model/Player/PlayerWeathercock/Weathercock.gltf",
                      WeathercockModel(p)) &&
           WriteModel(out, "Model/Fan/Fan/Fan.gltf", FanBladesModel(p)) &&
           WriteModel(out, "Model/Fan/FanFrame/FanFrame.gltf", FanFrameModel(p)) &&
           WriteModel(out, "Model/Fan/FanFrame/FanFrameHitbox.gltf", FanHitboxModel(p)) &&
           WriteModel(out, "Model/Fan/Tornado/Tornado.gltf",
                      TornadoModel("tornado.png", kWindRadius)) &&
           out.Write("Model/Fan/Tornado/tornado.png",
                     TornadoImage(Hex("#7fd8ff"), 11, 1.0f).Png()) &&
           WriteModel(out, "Model/Goal/Goal.gltf", GoalModel(p)) &&
           WriteModel(out, "Model/Goal/Tornado/GoalTornado.gltf",
                      TornadoModel("goaltornado.png", kWindRadius)) &&
           out.Write("Model/Goal/Tornado/goaltornado.png",
                     TornadoImage(Hex("#ffc93c"), 23, 0.5f).Png()) &&
           WriteModel(out, "Model/Goal/GoalTape/goalTape.gltf", GoalTapeModel()) &&
           out.Write("Model/Goal/GoalTape/goaltape.png", GoalTapeImage().Png()) &&
           WriteModel(out, "Model/Switch/Switch/Switch.gltf", SwitchButtonModel(p, false)) &&
           WriteModel(out, "Model/Switch/Switch/SwitchOn.gltf", SwitchButtonModel(p, true)) &&
           WriteModel(out, "Model/Switch/SwitchBase/SwitchBase.gltf", SwitchBaseModel(p)) &&
           WriteModel(out, "Model/Switch/Pointer/Pointer.gltf", PointerModel()) &&
           WriteModel(out, "Model/Switch/Pointer/PointerProjectLight.gltf", PointerLightModel()) &&
           WriteModel(out, "Model/Skydome/Sky.gltf", SkyModel("sky.png")) &&
           out.Write("Model/Skydome/sky.png", SkyImage().Png());
}

// The loop flag decides how the last block is filled, so it must be set for a sound the game
// repeats and left out for one that plays once.
bool WriteSound(DataWriter& out, const std::string& path, const Sound& sound, bool loop = false)
{
    return out.Write(path, SoundFileBytes(sound, loop));
}

bool WriteSounds(DataWriter& out, const MusicScore& music)
{
    // The flags follow the loop notes in ContentSounds.h: the fan hum, the wind and the roller
    // rumble loop, as does the music, and the rest play once.
    return WriteSound(out, "Sound/BGM/BGM.wav", RenderMusic(music), true) &&
           WriteSound(out, "Sound/Fan/FanSound.wav", FanHum(), true) &&
           WriteSound(out, "Sound/Player/WindRidingSound.wav", WindRiding(), true) &&
           WriteSound(out, "Sound/Kite/KiteSound.wav", KiteFlap()) &&
           WriteSound(out, "Sound/Player/JumpingSound.wav", Jump()) &&
           WriteSound(out, "Sound/Player/RollerSound.wav", RollerRumble(), true) &&
           WriteSound(out, "Sound/Player/BoostSound.wav", Boost()) &&
           WriteSound(out, "Sound/Shutter/ShutterSound.wav", Shutter()) &&
           WriteSound(out, "Sound/Goal/GoalWindSound.wav", GoalWind()) &&
           WriteSound(out, "Sound/Switch/SwitchSound.wav", SwitchClick()) &&
           WriteSound(out, "Sound/Player/FallSound.wav", Fall()) &&
           WriteSound(out, "Sound/Switch/BootSound.wav", FanBoot());
}

// Everything build-data reads, checked before anything is written.
struct Sources {
    ContentText text;
    Palette palette;
    // In play order: the position in this list gives a level its number.
    std::vector<LevelSource> levels;
    // Runs parallel to levels, so maps[i] is the map built from levels[i].
    std::vector<ContentModel> maps;
    ContentModel titleMap;
    MusicScore music;
};

// Fills s step by step and stops at the first problem with error set. After a false return s may
// be half filled and must not be used.
bool ReadSources(const std::string& dir, Sources& s, std::string& error)
{
    // The palette has to be loaded before any map, since BuildMap takes it.
    if (!s.text.Load(dir + "/text.txt", error) || !s.palette.Load(dir + "/palette.txt", error) ||
        !LoadLevelList(dir + "/levels", s.levels, error))
        return false;
    // The title scene is read like a level, but only its map is kept. It stays out of s.levels, so
    // it gets no number and no level folder.
    LevelSource title;
    if (!LoadLevelSource(dir + "/levels/title.txt", title, error) ||
        !BuildMap(title, s.palette, s.titleMap, error))
        return false;
    for (const auto& level : s.levels) {
        // The map is built in place in a new last element, one for each level in order, which
        // keeps the two lists in step.
        s.maps.emplace_back();
        if (!BuildMap(level, s.palette, s.maps.back(), error)) return false;
    }
    std::string musicPath = dir + "/music/bgm.txt";
    std::ifstream in(musicPath);
    if (!in) {
        error = "cannot open " + musicPath;
        return false;
    }
    // ParseMusic takes the whole score as one string, so the file is read in a single go.
    std::stringstream music;
    music << in.rdbuf();
    return ParseMusic(music.str(), musicPath, s.music, error);
}

// One file for each kind of object, named as the game reads it.
bool WriteObjects(DataWriter& out, const std::string& dir, const LevelSource& level)
{
    // Pairs the two tables by name: the source side knows how to turn objects into text, the game
    // side knows the file name. A paired kind gets its file even when the level has no such
    // object. dir must end in a slash, as the file name is appended directly.
    for (const SourceObjectKind& source : SourceObjectKinds())
        for (const fw::C_StageObjectKind& kind : fw::StageObjectKinds())
            if (std::string(kind.name) == source.keyword &&
                !out.Write(dir + kind.file, source.text(level.objects)))
                return false;
    return true;
}

bool WriteLevels(DataWriter& out, const Sources& s)
{
    std::string list;
    for (size_t i = 0; i < s.levels.size(); ++i) {
        const LevelSource& level = s.levels[i];
        // Folders count from 1 while the list counts from 0, so levels[2] goes to Levels/Level3/
        // and Stages/Stage3/. Moving a level in the list therefore renumbers its files.
        int n = static_cast<int>(i + 1);
        std::string dir = "Levels/Level" + std::to_string(n) + "/";
        std::string stageDir = "Texture/Text/Stages/Stage" + std::to_string(n) + "/";
        // Line n of the list holds the id of the level in folder n, which ties the stable id to a
        // number that can change.
        list += level.id + "\n";
        bool ok = WriteObjects(out, dir, level) &&
                  out.Write(dir + "PlayerPos.txt", PositionText(level.start)) &&
                  out.Write(dir + "Goal.txt", PositionText(level.goal)) &&
                  out.Write(dir + "DeathLine.txt", DeathLineText(level)) &&
                  out.Write(dir + "WindNo.txt", WindNoText(level)) &&
                  out.Write(dir + "Route.txt", RouteText(level)) &&
                  out.Write(dir + "Name.txt", level.name + "\n") &&
                  WriteModel(out, "Model/Map/Level" + std::to_string(n) + ".gltf", s.maps[i]) &&
                  out.Write(stageDir + "Stage.png",
                            StageLabelImage(Format(s.text.Get("stage_label"), n)).Png()) &&
                  out.Write(stageDir + "Stage_Title.png", StageTitleImage(level.name).Png());
        if (!ok) return false;
    }
    // The list is written only after all its levels, so a run that fails in a level leaves the
    // earlier list in place.
    return out.Write("Levels/LevelList.txt", list) &&
           WriteModel(out, "Model/Map/TitleMap.gltf", s.titleMap) &&
           out.Write("Model/Map/tile.png", TileImage().Png());
}

}  // namespace

bool BuildData(const DataBuildOptions& options, std::string& error)
{
    // The writer is created only after all sources are read and counted, so a failure up to there
    // leaves the output folder as it was.
    Sources sources;
    if (!ReadSources(options.contentDir, sources, error)) return false;
    // Exactly 49 levels still pass; the 50th is refused.
    if (sources.levels.size() > 49) {
        error = "the level list holds at most 49 levels";
        return false;
    }
    DataWriter out(options.outDir);
    // Finish runs only when every write succeeded. After a failed run m_written is incomplete, and
    // cleaning up by it would delete good files that had merely not been reached yet.
    bool ok = WriteImages(out, sources.text) && WriteObjectModels(out, sources.palette) &&
              WriteLevels(out, sources) && WriteSounds(out, sources.music) && out.Finish();
    if (!ok) error = out.Error();
    return ok;
}

}  // namespace tools
