// The board's own pieces that the API tests cannot see into: its SHA-256 against the
// published vectors, the names it takes, what it reads of a run, and the limits a verifying
// game runs under.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "board/BoardRules.h"
#include "board/GameVerifier.h"
#include "board/Sha256.h"

namespace {

TEST(Sha256, MatchesTheKnownVectors)
{
    const std::pair<std::string, const char*> vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mn"
         "opqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Lengths at the edges of the padding: 55, 56 and 64 bytes.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto& [text, hex] : vectors) EXPECT_EQ(board::Sha256Hex(text), hex) << text.size();
}

TEST(PlayerNames, TakesPlainNamesAndKeysThemByCase)
{
    std::string why;
    for (const char* name : {"Ann", "Bo_b-2", "sixteen chars ok", "a b", "---"})
        EXPECT_TRUE(board::CheckPlayerName(name, why)) << name;
    for (const char* name :
         {"", "ab", "seventeen chars x", " Ann", "Ann ", "Zo\xc3\xab", "a\tb", "a;b", "a\nbc"})
        EXPECT_FALSE(board::CheckPlayerName(name, why)) << name;
    EXPECT_EQ(board::NameKey("Ann LEE_1"), "ann lee_1");
    EXPECT_EQ(board::NameForLog("Ann"), board::NameForLog("aNN"));
    EXPECT_EQ(board::NameForLog("Ann").size(), 8u);
}

TEST(Tokens, AreLongRandomAndKeptOnlyAsAHash)
{
    const std::string a = board::NewToken(), b = board::NewToken();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_EQ(board::TokenHash(a), board::Sha256Hex(a));
    EXPECT_NE(board::TokenHash(a), a);
}

TEST(RunClaims, ReadTheLastStageAndFramesLines)
{
    struct Case {
        const char* text;
        bool ok;
        const char* stage;
        int frames;
    };
    const Case cases[] = {
        {"# a run\nstage abc\nrules 2\nframes 435\nstart 0\n", true, "abc", 435},
        {"stage abc\r\nframes 12\r\n", true, "abc", 12},
        {"stage a\nframes 1\nstage b\nframes 2\n", true, "b", 2},
        {"stage abc\n", false, "", 0},
        {"frames 435\n", false, "", 0},
        {"stage abc\nframes -4\n", false, "", 0},
        {"stage abc\nframes 99999999999\n", false, "", 0},
        {"stage abc\nframes 4x\n", false, "", 0},
    };
    for (const Case& c : cases) {
        board::RunClaim claim;
        EXPECT_EQ(board::ReadRunClaim(c.text, claim), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(claim.stage, c.stage);
        EXPECT_EQ(claim.frames, c.frames);
    }
}

board::ChildResult Shell(const std::string& script, board::ChildLimits limits)
{
    return board::RunChild({"/bin/sh", "-c", script}, {"PATH=/usr/bin:/bin"}, limits);
}

TEST(ChildGames, RunUnderTheirLimits)
{
    board::ChildLimits limits;
    limits.wallSeconds = 1;
    // Output and status come back; nothing of the server's environment goes along.
    board::ChildResult r = Shell("echo out; echo err >&2; echo \"[$HOME]\"; exit 3", limits);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "out\n[]\n");
    EXPECT_EQ(r.err, "err\n");
    // A child that does not end is killed at the wall-clock limit, with what it started.
    const auto start = std::chrono::steady_clock::now();
    r = Shell("sleep 30 & sleep 30", limits);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Memory past the limit is refused to it.
    limits.wallSeconds = 20;
    limits.memoryBytes = size_t{64} << 20;
    r = board::RunChild({"/usr/bin/python3", "-c", "b = bytearray(256 << 20)"}, {}, limits);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("MemoryError"), std::string::npos) << r.err;
    // CPU time past the limit ends it.
    limits.cpuSeconds = 1;
    r = Shell("while :; do :; done", limits);
    EXPECT_EQ(r.signal, SIGXCPU);
    // A program that is not there is not started.
    EXPECT_FALSE(board::RunChild({"/nonexistent/game"}, {}, limits).started);
}

}  // namespace
