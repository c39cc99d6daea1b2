// The player's settings: a sound file sets them, a bad value keeps its default and says where,
// and only a player's own runs (or --profile) read the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/FwSettings.h"
#include "game/progress/FwProgress.h"

using namespace fw;

namespace {

// Stands in for the process environment, so the path tests do not depend on the HOME of whoever
// runs them. Tests that fill it clear it again at their end.
std::map<std::string, std::string> g_env;

// Answers as getenv does: nullptr for a name that is not set. The returned pointer belongs to the
// string in g_env and holds only until that entry changes or is cleared.
const char* TestEnv(const char* name)
{
    auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

// Takes the text through a real file: Load parses it into keys, then FwSettingsFromFile lays the
// values over a default FwSettings. Problems are added to the caller's list, which is not cleared
// here. The name given to the second call is the one its messages start with, so expected texts
// need not know the temporary path.
FwSettings Read(const std::string& text, std::vector<std::string>& problems)
{
    // ctest runs each case in a process of its own, at once: each reads its own file.
    const std::string path =
        testing::TempDir() + "settings-test-" + std::to_string(::getpid()) + ".ini";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load opens it.
    std::ofstream(path) << text;
    FwKeyValueFile file;
    file.Load(path, problems);
    FwSettings settings;
    FwSettingsFromFile(file, "settings.ini", settings, problems);
    return settings;
}

}  // namespace

TEST(Settings, SoundValuesSetAndBadOnesKeepTheirDefault)
{
    std::vector<std::string> problems;
    const FwSettings set = Read(
        "music_volume = 40\neffects_volume = 0\nmouse_sensitivity = 2.5\ninvert_look = on\n"
        "fullscreen = yes\nrender_scale = 70\nboard = on\nboard_url = http://127.0.0.1:8090\n"
        "board_name = Rig rider_1-\n",
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(set.board);
    EXPECT_EQ(set.boardUrl, "http://127.0.0.1:8090");
    EXPECT_EQ(set.boardName, "Rig rider_1-");
    EXPECT_FALSE(FwSettings().board) << "boards are off unless the player turns them on";
    EXPECT_TRUE(Read("board_url = http://127.0.0.1:8090\nboard_name = rider\n", problems).board)
        << "a board and a name written by hand, with no switch, are on";
    // An explicit off wins over a complete address and name, and an address without a name, as in
    // the next check, does not turn boards on either.
    EXPECT_FALSE(
        Read("board = off\nboard_url = http://127.0.0.1:8090\nboard_name = rider\n", problems)
            .board);
    EXPECT_FALSE(Read("board_url = http://127.0.0.1:8090\n", problems).board);
    EXPECT_EQ(set.musicVolume, 40);
    EXPECT_EQ(set.effectsVolume, 0);
    EXPECT_EQ(set.mouseSensitivity, 2.5f);
    EXPECT_TRUE(set.invertLook);
    EXPECT_TRUE(set.fullscreen);
    // The file holds a percentage and the setting a fraction: 70 is read as 0.7.
    EXPECT_EQ(set.renderScale, 0.7f);

    // Each line is read as the second of its file, hence the ":2:" in the messages. The values sit
    // near the edges of their rules: 45 is in range but not a step of 10, "ab" is one character
    // short of 3, and "seventeen_letters" has 17 characters, one over 16. The nan case matters
    // because comparisons with NaN are false, so a test for "too low or too high" alone would let
    // it through.
    struct Case {
        const char* line;
        const char* problem;
    } cases[] = {
        {"music_volume = 45", "settings.ini:2: music_volume needs 0 to 100 in steps of 10"},
        {"music_volume = 110", "settings.ini:2: music_volume needs 0 to 100 in steps of 10"},
        {"effects_volume = -10", "settings.ini:2: effects_volume needs 0 to 100 in steps of 10"},
        {"mouse_sensitivity = 5", "settings.ini:2: mouse_sensitivity needs 0.25 to 4"},
        {"mouse_sensitivity = nan", "settings.ini:2: mouse_sensitivity needs 0.25 to 4"},
        {"invert_look = maybe", "settings.ini:2: invert_look needs on or off"},
        {"render_scale = 60", "settings.ini:2: render_scale needs auto, 100, 85, 70 or 50"},
        {"board_url = ftp://board.example",
         "settings.ini:2: board_url needs an http:// or https:// address"},
        {"board_url = http://board example",
         "settings.ini:2: board_url needs an http:// or https:// address"},
        {"board_name = ab",
         "settings.ini:2: board_name needs 3 to 16 letters, digits, spaces, _ or - (no space first "
         "or last)"},
        {"board_name = seventeen_letters",
         "settings.ini:2: board_name needs 3 to 16 letters, digits, spaces, _ or - (no space first "
         "or last)"},
        {"board_name = rig.rider",
         "settings.ini:2: board_name needs 3 to 16 letters, digits, spaces, _ or - (no space first "
         "or last)"},
    };
    for (const Case& c : cases) {
        // Read adds to the list, so without this the count of one below would fail from the second
        // case on.
        problems.clear();
        // The good key before the bad one is kept.
        const FwSettings s = Read(std::string("fullscreen = on\n") + c.line + "\n", problems);
        EXPECT_TRUE(s.fullscreen) << c.line;
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], std::string(c.problem) + "; the default is kept");
        // Checked for each case, whichever key it damages, so a bad value can neither reach its
        // own setting nor spill into these others.
        const FwSettings defaults;
        EXPECT_EQ(s.musicVolume, defaults.musicVolume) << c.line;
        EXPECT_EQ(s.mouseSensitivity, defaults.mouseSensitivity) << c.line;
        EXPECT_EQ(s.renderScale, defaults.renderScale) << c.line;
    }
}

TEST(Settings, WrittenAsTheyAreReadBack)
{
    FwSettings s;
    s.musicVolume = 30;
    s.mouseSensitivity = 0.25f;
    s.invertLook = true;
    s.renderScale = 0.85f;
    s.stageTimer = false;
    s.ghost = false;
    FwKeyValueFile file;
    // A key this game does not know must survive both FwSettingsToFile and the trip through the
    // disk; it is looked up in the reloaded file below.
    file.Set("from_a_newer_game", "kept");
    FwSettingsToFile(s, file);
    const std::string path = testing::TempDir() + "settings-written.ini";
    ASSERT_TRUE(file.Save(path, "header"));
    FwKeyValueFile again;
    std::vector<std::string> problems;
    again.Load(path, problems);
    FwSettings back;
    FwSettingsFromFile(again, path, back, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.musicVolume, 30);
    // Exact comparison is meant: the text written must read back as the same float, not a near
    // one.
    EXPECT_EQ(back.mouseSensitivity, 0.25f);
    EXPECT_TRUE(back.invertLook);
    EXPECT_EQ(back.renderScale, 0.85f);
    EXPECT_FALSE(back.stageTimer);
    EXPECT_FALSE(back.ghost);
    ASSERT_NE(again.Get("from_a_newer_game"), nullptr);

    // A sensitivity typed by hand keeps every digit the number has.
    for (const float typed : {1.2345678f, 0.3f, 3.9999998f}) {
        // 3.9999998f is the largest float below 4, so text cut to six significant digits would
        // come back as 4 and fail the comparison. These values pass through the key table only,
        // without a file; path just names the source for messages.
        s.mouseSensitivity = typed;
        FwKeyValueFile one;
        FwSettingsToFile(s, one);
        FwSettings read;
        FwSettingsFromFile(one, path, read, problems);
        EXPECT_EQ(read.mouseSensitivity, typed) << *one.Get("mouse_sensitivity");
    }
}

// Two games on one settings file: each writes only what it changed, into the file as it is
// then, so neither undoes the other's change.
TEST(Settings, TwoGamesAtOnceKeepEachOthersChanges)
{
    const std::string dir = testing::TempDir() + "settings-two";
    // Clears what an earlier run left, so both games start from the defaults. Nothing in the test
    // makes the folder again, so saving has to work when it does not exist yet.
    std::filesystem::remove_all(dir);
    const std::string path = dir + "/settings.ini";
    FwPlayerSettings a, b;
    // Both open before either writes. From a's change on, b holds an outdated copy, which is the
    // situation under test.
    a.Open(path);
    b.Open(path);
    FwSettings louder = a.Get();
    louder.musicVolume = 30;
    a.Change(louder);
    FwSettings faster = b.Get();
    faster.mouseSensitivity = 2;
    // b still has the music volume it read at Open. Writing its whole copy would put that back
    // over a's 30; only the sensitivity may be written.
    b.Change(faster);
    FwPlayerSettings next;
    next.Open(path);
    EXPECT_EQ(next.Get().musicVolume, 30);
    EXPECT_EQ(next.Get().mouseSensitivity, 2.0f);
}

// A file full of keys this game does not know still takes the player's changes: the last of
// those keys make room, so that what is written reads back.
TEST(Settings, AFileFullOfUnknownKeysStillTakesAChange)
{
    const std::string path = testing::TempDir() + "settings-full/settings.ini";
    std::filesystem::create_directories(testing::TempDir() + "settings-full");
    std::ofstream out(path);
    // Fills the file to exactly kMostKeys keys, so music_volume can be added only if one of these
    // gives way.
    for (size_t i = 0; i < fw::kMostKeys; ++i) out << "unknown_" << i << " = 1\n";
    // Closed by hand because out lives to the end of the test, and lines still in its buffer would
    // be missing when Open reads the file.
    out.close();
    FwPlayerSettings settings;
    settings.Open(path);
    FwSettings changed = settings.Get();
    changed.musicVolume = 40;
    settings.Change(changed);
    FwPlayerSettings again;
    // Only the second Open is captured. A silent one shows that the rewritten file is within the
    // key limit; one key too many would leave a change that was saved but not read back.
    testing::internal::CaptureStderr();
    again.Open(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.Get().musicVolume, 40);
}

TEST(Settings, OnlyAPlayersOwnRunsReadThem)
{
    // With this HOME, a run without special options gets /home/p/.config/breeze-rig/settings.ini.
    // An empty path in the table stands for a run that uses no settings file.
    g_env = {{"HOME", "/home/p"}};
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each one
        // changes a fresh FwRunOptions, which shows that its option alone is enough to turn the
        // file off.
        void (*set)(FwRunOptions&);
        std::string path;
    } cases[] = {
        {"a player's run", [](FwRunOptions&) {}, "/home/p/.config/breeze-rig/settings.ini"},
        {"--input", [](FwRunOptions& o) { o.inputPath = "s.txt"; }, ""},
        {"--autoplay", [](FwRunOptions& o) { o.autoplay = true; }, ""},
        {"--random-input", [](FwRunOptions& o) { o.randomSeed = 3; }, ""},
        {"--headless", [](FwRunOptions& o) { o.headless = true; }, ""},
        {"--level", [](FwRunOptions& o) { o.firstLevel = 2; }, ""},
        {"--trace", [](FwRunOptions& o) { o.tracePath = "t"; }, ""},
        {"--record", [](FwRunOptions& o) { o.recordPath = "r"; }, ""},
        {"--profile with --input",
         [](FwRunOptions& o) {
             // --input alone gives no file, as tested above, but a named profile folder brings one
             // back, inside that folder and not under HOME.
             o.inputPath = "s.txt";
             o.profileFolder = "/tmp/p";
         },
         "/tmp/p/settings.ini"},
    };
    for (const Case& c : cases) {
        FwRunOptions options;
        c.set(options);
        EXPECT_EQ(FwSettingsPathOf(options, TestEnv), c.path) << c.name;
    }
    g_env.clear();
    EXPECT_EQ(FwSettingsPathOf(FwRunOptions{}, TestEnv), "") << "no home";
}

// Progress follows the same runs; a level designer's own stages (--data) keep theirs in a
// folder of their own beside the player's, one for each data folder, however it is named.
TEST(Settings, ALevelDesignersStagesKeepProgressOfTheirOwn)
{
    // The same options object is changed step by step, so each check also carries the fields set
    // before it.
    g_env = {{"HOME", "/home/p"}};
    const std::string player = "/home/p/.local/share/breeze-rig";
    FwRunOptions options;
    EXPECT_EQ(fw::FwProgressFolderOf(options, TestEnv), player);
    options.dataFolder = "/work/levels";
    const std::string designer = fw::FwProgressFolderOf(options, TestEnv);
    // rfind with position 0 can match only at the start, so this tests for a prefix. What follows
    // "data-" is left open, since the test relies only on it being the same or different.
    EXPECT_EQ(designer.rfind(player + "/data-", 0), 0u) << designer;
    // The same folder spelled with "./" and a trailing slash. If the name were made from the raw
    // text, a designer's progress would seem lost whenever the path was typed another way.
    options.dataFolder = "/work/./levels/";
    EXPECT_EQ(fw::FwProgressFolderOf(options, TestEnv), designer);
    options.dataFolder = "/work/other";
    EXPECT_NE(fw::FwProgressFolderOf(options, TestEnv), designer);
    // dataFolder is still /work/other here, so this also shows that the profile outranks it and
    // gets no "data-" folder of its own.
    options.profileFolder = "/tmp/p";
    EXPECT_EQ(fw::FwProgressFolderOf(options, TestEnv), "/tmp/p") << "a profile is used as named";
    g_env.clear();
}

namespace fw {

// Warnings come in the file's order, whether the line could not be read at all or held a
// value the setting does not take.
TEST(Settings, WarningsComeInTheFilesOrder)
{
    const std::string path = testing::TempDir() + "settings-order.ini";
    std::ofstream(path) << "render_scale = 3\nnot a setting line\nmusic_volume = 7\n"
                           "invert_look = maybe\n";
    FwPlayerSettings player;
    testing::internal::CaptureStderr();
    player.Open(path);
    const std::string err = testing::internal::GetCapturedStderr();
    // Each search starts where the previous match was found, so a warning printed too early is not
    // found and the test fails. Looking for each text from the start would accept them in any
    // order.
    size_t at = 0;
    for (const char* line :
         {":1: render_scale", ":2: not a key", ":3: music_volume", ":4: invert_look"}) {
        const size_t found = err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << err;
        at = found;
    }
}

}  // namespace fw

// Keys and pad buttons: SDL's key names in any case, with or without their spaces, one or two
// to an action; a damaged line keeps that action's default and says why.
TEST(Settings, BindingsReadAsWrittenAndDamagedOnesKeepTheirDefault)
{
    const FwBindings defaults = FwBindings::Defaults();
    // A key list replaces the action's default keys instead of adding to them: "J" for jump leaves
    // Space unbound. "P, P" collapses to one key. In ",, P" the first comma is itself a key name
    // and the second is the separator. A key line leaves the pad button alone, and a pad line
    // leaves the keys alone.
    struct Case {
        const char* line;
        FwAction action;
        std::array<FwKey, 2> keys;
        FwPadButton pad;
        const char* problem;  // "" for none
    } cases[] = {
        {"key_jump = J", FwAction::Jump, {kKeyJ, kKeyNone}, kPadA, ""},
        {"key_jump = space, j", FwAction::Jump, {kKeySpace, kKeyJ}, kPadA, ""},
        {"key_look = LeftShift", FwAction::Look, {kKeyLShift, kKeyNone}, kPadRightShoulder, ""},
        {"key_look = left shift,Return",
         FwAction::Look,
         {kKeyLShift, kKeyReturn},
         kPadRightShoulder,
         ""},
        {"key_pause = P, P", FwAction::Pause, {kKeyP, kKeyNone}, kPadStart, ""},
        {"key_pause = ,, P", FwAction::Pause, {KeyFromName(","), kKeyP}, kPadStart, ""},
        {"pad_jump = rightshoulder", FwAction::Jump, {kKeySpace, kKeyNone}, kPadRightShoulder, ""},
        {"pad_pause = none", FwAction::Pause, {kKeyP, kKeyNone}, kPadNone, ""},
        {"key_jump = Jump",
         FwAction::Jump,
         {kKeySpace, kKeyNone},
         kPadA,
         "key_jump needs one or two key names as SDL writes them (W, Space, Left Shift)"},
        {"key_jump =",
         FwAction::Jump,
         {kKeySpace, kKeyNone},
         kPadA,
         "key_jump needs one or two key names as SDL writes them (W, Space, Left Shift)"},
        {"key_forward = W, Up, J",
         FwAction::Forward,
         {kKeyW, kKeyNone},
         kPadLeftStickUp,
         "key_forward takes at most two keys"},
        {"key_back = K",
         FwAction::Back,
         {kKeyS, kKeyNone},
         kPadLeftStickDown,
         "key_back cannot take K, Escape or Click (they are the game's own)"},
        {"pad_jump = Z",
         FwAction::Jump,
         {kKeySpace, kKeyNone},
         kPadA,
         "pad_jump needs a pad button (A, B, X, Y, Start, LeftShoulder, DpadUp, ...) or none"},
        {"pad_pause = Guide",
         FwAction::Pause,
         {kKeyP, kKeyNone},
         kPadStart,
         "pad_pause cannot take the pad's Back or Guide"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const FwSettings s = Read(std::string("look_toggle = on\n") + c.line + "\n", problems);
        EXPECT_TRUE(s.bindings.lookToggle) << c.line;
        const FwBinding& b = s.bindings[c.action];
        EXPECT_EQ(b.keys[0], c.keys[0]) << c.line;
        EXPECT_EQ(b.keys[1], c.keys[1]) << c.line;
        EXPECT_EQ(b.pad, c.pad) << c.line;
        // Tests the first character: an empty text means the line must be accepted without any
        // message.
        if (*c.problem) {
            ASSERT_EQ(problems.size(), 1u) << c.line;
            EXPECT_EQ(problems[0],
                      std::string("settings.ini:2: ") + c.problem + "; the default is kept");
        } else {
            // What follows << is evaluated only when the check fails, so problems[0] is read only
            // if there is one.
            EXPECT_TRUE(problems.empty()) << c.line << ": " << problems[0];
        }
        // Every other action keeps its default.
        for (const FwActionInfo& a : ActionTable())
            if (a.action != c.action) {
                EXPECT_EQ(s.bindings[a.action], defaults[a.action]) << c.line;
            }
    }

    // Written as SDL names them, only where they differ from the defaults.
    FwSettings changed;
    // An action has room for more keys than a settings line may name; the unused place is filled
    // with kKeyNone.
    changed.bindings[FwAction::Jump].keys = {kKeyJ, kKeyLShift, kKeyNone};
    // The two hardest names to write: the comma also separates keys in a list, and the equals sign
    // also separates a key from its value. Both must survive the reading back below.
    changed.bindings[FwAction::Left].keys = {KeyFromName(","), KeyFromName("=")};
    changed.bindings[FwAction::Look].pad = kPadNone;
    FwKeyValueFile file;
    FwSettingsToFile(changed, file);
    ASSERT_NE(file.Get("key_jump"), nullptr);
    EXPECT_EQ(*file.Get("key_jump"), "J, Left Shift");
    ASSERT_NE(file.Get("pad_look"), nullptr);
    EXPECT_EQ(*file.Get("pad_look"), "none");
    // Forward and look_toggle were not changed, so they get no line.
    EXPECT_EQ(file.Get("key_forward"), nullptr);
    EXPECT_EQ(file.Get("look_toggle"), nullptr);
    std::vector<std::string> problems;
    FwSettings back;
    FwSettingsFromFile(file, "settings.ini", back, problems);
    EXPECT_TRUE(problems.empty());
    // Compares the bindings as a whole, so the actions left out of the file must have come back as
    // their defaults too.
    EXPECT_EQ(back.bindings, changed.bindings);
    // Writes the defaults over the same table, which still holds key_jump from before. Leaving out
    // default values is not enough here: the old line has to be removed, or it would bring the J
    // binding back at the next read.
    FwSettingsToFile(FwSettings(), file);
    EXPECT_EQ(file.Get("key_jump"), nullptr) << "back to the default: the line goes";
}
