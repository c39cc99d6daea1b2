/*
 * Keeps one player in touch with a world board over HTTP: it registers the name, sends the runs of
 * new bests, and stores ranks, world bests and rival runs on disk. Reconsider switches it on from
 * the settings, and Update then drives it with one request out at a time. Each Update hands a
 * finished answer to Answered, which picks the handler by m_asked, and then starts the next
 * question; m_about carries that question's stage or file name across to the handler. Runs wait as
 * files in the outbox, so they outlast the program. Close must come last, since it shuts HTTP
 * down.
 */
#include "game/board/FwBoard.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <tuple>

#include "app/FwSettings.h"
#include "game/progress/C_StageRun.h"
#include "game/progress/FwProgress.h"
#include "game/stage/C_LevelReader.h"
#include "platform/FwHttp.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

// One of the board's files, back from the page's storage first where there is one.
FwKeyValueFile Restored(const std::string& path, std::vector<std::string>& problems)
{
    // Has to come before Load, which would otherwise read the path without the restored copy.
    FwRestoreUserFile(path);
    FwKeyValueFile file;
    file.Load(path, problems);
    return file;
}

using json = nlohmann::json;

const char* kBoardHeader =
    "BREEZE RIG world board: the player registered there. The token is the player's only\n"
    "key to the board: keep it to yourself.";
const char* kCacheHeader = "BREEZE RIG world board: what the board said last, for play offline.";

// More than any board has players: a bigger rank is damage.
constexpr long long kMostRank = 1000000000;
// ReadOutbox stops collecting names here; files past the 256th stay on disk.
constexpr size_t kMostOutbox = 256;
// A run the board re-played: an hour of frames is far less.
constexpr size_t kMostBoardRunBytes = 16u << 20;

// Whatever the locale says: the board's words are ASCII.
bool AsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool TokenValid(const std::string& token)
{
    // The token is sent as a request's bearer and stored as a value in board.ini, so blanks and
    // line breaks must not pass.
    if (token.size() < 16 || token.size() > 256) return false;
    for (const char c : token)
        if (!AsciiAlnum(c) && c != '-' && c != '_') return false;
    return true;
}

// A stage identity as the progress writes them: letters and digits.
bool IdentityValid(const std::string& id)
{
    // An identity becomes part of request paths and of file names in board-runs, so a slash, a dot
    // or a dash must not pass. The missing dash also lets RunFetched match a stage's files by the
    // prefix "ID-".
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!AsciiAlnum(c)) return false;
    return true;
}

// The board's own words, kept short and printable.
std::string Said(const std::string& body)
{
    // With exceptions off, damaged text parses to a discarded value that is_object() turns down,
    // so the result is then an empty string.
    const json answer = json::parse(body, nullptr, false);
    std::string why;
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string())
        why = answer["error"].get<std::string>();
    std::string shown;
    for (const char c : why) {
        if (shown.size() >= 64) {
            shown += "...";
            break;
        }
        shown += (c >= ' ' && c < 0x7f) ? c : '?';
    }
    return shown;
}

// Accepts whole numbers from 1 to `most` and leaves `out` alone otherwise. `most` must fit an int,
// as kMostRank does.
bool ReadInt(const json& object, const char* key, long long most, int& out)
{
    if (!object.is_object() || !object.contains(key)) return false;
    const json& v = object[key];
    if (!v.is_number_integer()) return false;
    // An unsigned value too big for long long turns negative here and fails the test against 1.
    const long long n = v.get<long long>();
    if (n < 1 || n > most) return false;
    out = static_cast<int>(n);
    return true;
}

// "stage3-ID-FRAMES.txt": its stage number (0: not an outbox file).
int OutboxLevel(const std::string& name)
{
    // "stage3-ab12-1500.txt" gives 3. "stage3-" gives 0, because %7s needs at least one character
    // after the dash; `rest` has room for those 7 and the terminator. "stage-3-x.txt" gives -3,
    // which is why ReadOutbox tests for more than 0.
    int level = 0;
    char rest[8] = {};
    if (name.size() > 128 || std::sscanf(name.c_str(), "stage%d-%7s", &level, rest) != 2) return 0;
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 ? level : 0;
}

}  // namespace

// An empty folder keeps the board off. `scripted` matters only to Linger, which waits for answers
// in scripted play alone.
void FwBoard::Open(const std::string& folder, bool scripted)
{
    m_folder = folder;
    m_scripted = scripted;
    Reconsider();
}

// Can be called again at will: if the switch, the address and the name are all unchanged it
// returns without touching the queues or the request under way. This is also the only place that
// lifts a halt.
void FwBoard::Reconsider()
{
    const FwSettings& s = GetPlayerSettings().Get();
    const bool on = !m_folder.empty() && s.board && FwBoardUrlValid(s.boardUrl) &&
                    FwBoardNameValid(s.boardName);
    // Trailing slashes go, so that adding "/v1/runs" gives a single slash and the address compares
    // equal to the one saved in board.ini.
    std::string url = s.boardUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (on == m_on && url == m_url && s.boardName == m_name) return;
    // Another board or name starts afresh: what was asked of the old one is not waited for.
    m_on = on;
    m_url = url;
    m_name = s.boardName;
    m_request = 0;
    m_asked = Asked::Nothing;
    m_halted = false;
    m_backoff = kFirstBackoff;
    m_nextAt = {};
    m_standings.clear();
    m_ranksToFetch.clear();
    m_topsToFetch.clear();
    m_runsToFetch.clear();
    m_outbox.clear();
    // Cleared before the return below, so a board that was switched off holds no token in memory.
    m_token.clear();
    if (!m_on) return;
    const std::string path = m_folder + "/board.ini";
    std::vector<std::string> problems;
    m_file = Restored(path, problems);
    FwReportProblems(std::move(problems), path);
    const std::string* token = m_file.Get("token");
    const std::string* forUrl = m_file.Get("url");
    const std::string* forName = m_file.Get("name");
    // A token is the name's on that board only.
    if (token && forUrl && forName && *forUrl == m_url && *forName == m_name && TokenValid(*token))
        m_token = *token;
    const std::string* taken = m_file.Get("taken");
    if (m_token.empty() && taken && forUrl && *forUrl == m_url && *taken == m_name)
        m_halted = true;  // told once already; another name tries again
    // The cache comes before QueueRanks, which looks in m_standings for the stages that have a
    // world best.
    ReadCache();
    ReadOutbox();
    m_fetchStages = true;
    QueueRanks();
}

void FwBoard::ReadOutbox()
{
    // A page's storage gives back files by name only: outbox.ini names the runs waiting.
    const std::string index = m_folder + "/outbox.ini";
    std::vector<std::string> ignored;
    const FwKeyValueFile names = Restored(index, ignored);
    // The index only says what to restore; the folder listing below decides what is waiting. Names
    // with a slash are passed over, so that a damaged index cannot lead out of the outbox folder.
    for (const auto& [name, value] : names.Entries())
        if (OutboxLevel(name) > 0 && name.find('/') == std::string::npos)
            FwRestoreUserFile(m_folder + "/outbox/" + name);
    // The error_code forms do not throw: without an outbox folder the loop ends at once and
    // nothing is waiting.
    std::error_code ec;
    const std::filesystem::path folder = m_folder + "/outbox";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && OutboxLevel(name) > 0) m_outbox.push_back(name);
        if (m_outbox.size() >= kMostOutbox) break;
    }
    // A folder is listed in no set order. Sorting is by text, so "stage10-" comes before
    // "stage2-"; Kept later adds new names at the end.
    std::sort(m_outbox.begin(), m_outbox.end());
}

// Copies the best run of a level from the player's progress into the outbox, from where Update
// sends it. Does nothing when the board is off or the progress has no readable run. Registered
// also calls it, once for each level with a best.
void FwBoard::Kept(int level)
{
    if (!m_on) return;
    const std::string from = GetPlayerProgress().RunPath(level);
    std::string text, why;
    if (from.empty() || FwReadPlainFile(from, kMostRunBytes, text, why) != FwReadResult::Read)
        return;
    const std::string name = std::filesystem::path(from).filename().string();
    // An older best of the stage waiting to be sent is beaten: only the new one goes.
    const std::string prefix = "stage" + std::to_string(level) + "-";
    // Loops over a copy, because DropFromOutbox erases from m_outbox. The dash in the prefix keeps
    // "stage1-" from matching "stage10-...". A run being sent right now is spared: Submitted still
    // has to deal with its answer and drops it by name.
    for (const std::string& old : std::vector<std::string>(m_outbox))
        if (old.rfind(prefix, 0) == 0 && old != name &&
            !(m_asked == Asked::Submit && m_about == old))
            DropFromOutbox(old);
    const std::string path = m_folder + "/outbox/" + name;
    if (!FwWriteFileAtomically(path, text)) {
        std::fprintf(stderr, "breeze-rig: %s: cannot keep the run to send\n", path.c_str());
        return;
    }
    FwPersistUserFile(path);
    // The same best can be kept twice, for example after registering again: the file is rewritten
    // but its name is queued once.
    if (std::find(m_outbox.begin(), m_outbox.end(), name) == m_outbox.end())
        m_outbox.push_back(name);
    SaveOutboxIndex();
    // A new best is worth trying at once, whatever the last failure said.
    if (m_asked == Asked::Nothing) m_nextAt = {};
}

// `name` must not refer to an element of m_outbox: std::remove moves the strings while it still
// compares them with `name`. The callers pass copies.
void FwBoard::DropFromOutbox(const std::string& name)
{
    const std::string path = m_folder + "/outbox/" + name;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    FwPersistUserFile(path);
    m_outbox.erase(std::remove(m_outbox.begin(), m_outbox.end(), name), m_outbox.end());
    SaveOutboxIndex();
}

void FwBoard::SaveOutboxIndex() const
{
    FwKeyValueFile names;
    // Only the keys matter; "waiting" is never read back, since ReadOutbox looks at the names
    // alone.
    for (const std::string& name : m_outbox) names.Set(name, "waiting");
    const std::string path = m_folder + "/outbox.ini";
    if (names.Save(path, "BREEZE RIG world board: the runs waiting to be sent."))
        FwPersistUserFile(path);
}

// Refills both lists from the start, so calling it again leaves no stage queued twice. Ranks are
// asked for stages with a best of the player's own. World bests go one stage past the furthest
// cleared: with 4 cleared, up to stage 5.
void FwBoard::QueueRanks()
{
    m_ranksToFetch.clear();
    m_topsToFetch.clear();
    const FwPlayerProgress& progress = GetPlayerProgress();
    for (int level = 1; level <= ReadLevelCount(); ++level) {
        const std::string id = progress.Identity(level);
        if (progress.Best(level) >= 0) m_ranksToFetch.push_back(id);
        // The world best's run, to race: for the stages the player has reached.
        const auto it = m_standings.find(id);
        if (level <= progress.FurthestCleared() + 1 && it != m_standings.end() &&
            it->second.bestFrames > 0)
            m_topsToFetch.push_back(id);
    }
}

// Levels count from 1, so 0 is free to mean that no level has this identity.
int FwBoard::LevelOf(const std::string& identity) const
{
    for (int level = 1; level <= ReadLevelCount(); ++level)
        if (GetPlayerProgress().Identity(level) == identity) return level;
    return 0;
}

// True when Update would have nothing left to do. A halted board counts as idle because it sends
// nothing more, but a missing token does not, since the name must still be registered. A wait
// after a failure is not looked at here; Linger checks it.
bool FwBoard::Idle() const
{
    if (m_request != 0) return false;
    if (m_halted) return true;
    return !m_token.empty() && m_outbox.empty() && !m_fetchStages && m_ranksToFetch.empty() &&
           m_topsToFetch.empty() && m_runsToFetch.empty();
}

// One step of the exchange: take a finished answer, then start at most one new request. The order
// is the priority: registration first because sending needs the token, then waiting runs, the
// stage list, ranks, world bests and last the run files these named.
void FwBoard::Update()
{
    if (!m_on) return;
    if (m_request != 0) {
        FwHttpAnswer answer;
        if (!FwHttpPoll(m_request, answer)) return;
        // Cleared before Answered, while m_asked is cleared after it, because Answered chooses the
        // handler by m_asked.
        m_request = 0;
        Answered(answer.status, answer.body, answer.retryAfter);
        m_asked = Asked::Nothing;
    }
    if (m_halted || Clock::now() < m_nextAt) return;
    if (m_token.empty()) {
        const json body = {{"name", m_name}};
        return Start(Asked::Register, "POST", "/v1/players", body.dump(), 4 << 10);
    }
    // The name stays in the outbox while its run is out, so a failure that ends in Later sends the
    // same run again. A file that cannot be read is dropped, and the next Update moves on to the
    // one behind it.
    if (!m_outbox.empty()) {
        std::string text, why;
        const std::string name = m_outbox.front();
        if (FwReadPlainFile(m_folder + "/outbox/" + name, kMostRunBytes, text, why) !=
            FwReadResult::Read) {
            DropFromOutbox(name);
            return;
        }
        m_about = name;
        return Start(Asked::Submit, "POST", "/v1/runs", std::move(text));
    }
    // The flag is cleared in Answered and not here, so that a busy board is asked again after the
    // wait.
    if (m_fetchStages) return Start(Asked::Stages, "GET", "/v1/stages");
    if (!m_ranksToFetch.empty()) {
        m_about = m_ranksToFetch.front();
        m_ranksToFetch.pop_front();
        if (!IdentityValid(m_about)) return;
        std::string around;
        // "Big Fox" goes out as "Big%20Fox", since a URL cannot hold a blank.
        for (const char c : m_name) around += c == ' ' ? std::string("%20") : std::string(1, c);
        // Two around the name: the player's entry and the one just above it.
        return Start(Asked::Around, "GET",
                     "/v1/stages/" + m_about + "/board?limit=2&around=" + around);
    }
    if (!m_topsToFetch.empty()) {
        m_about = m_topsToFetch.front();
        m_topsToFetch.pop_front();
        if (!IdentityValid(m_about)) return;
        return Start(Asked::Top, "GET", "/v1/stages/" + m_about + "/board?limit=1");
    }
    if (!m_runsToFetch.empty()) {
        // RunFetched needs both parts: the stage to check the answer against and the run's number
        // to name its file. A run already on disk is not fetched again.
        std::tie(m_about, m_aboutRun) = m_runsToFetch.front();
        m_runsToFetch.pop_front();
        std::error_code ec;
        if (m_aboutRun.empty() || std::filesystem::exists(RunFile(m_about, m_aboutRun), ec)) return;
        return Start(Asked::Run, "GET", "/v1/runs/" + m_aboutRun, {}, kMostBoardRunBytes);
    }
}

// Expects no request under way and m_about already set, since both belong to the single question
// that m_asked describes. The token goes along only when a run is sent; the other questions go
// without it.
void FwBoard::Start(Asked asked, const std::string& method, const std::string& path,
                    std::string body, size_t mostBytes)
{
    FwHttpRequest request;
    request.method = method;
    request.url = m_url + path;
    request.body = std::move(body);
    request.mostBytes = mostBytes;
    if (asked == Asked::Register) request.contentType = "application/json";
    if (asked == Asked::Submit) {
        request.contentType = "text/plain";
        request.bearer = m_token;
    }
    m_asked = asked;
    m_request = FwHttpStart(std::move(request));
}

void FwBoard::Answered(int status, const std::string& body, int retryAfter)
{
    // No usable answer, too many requests or trouble at the board: nothing is dropped from the
    // outbox and the token stays, so Update can try again after the wait. Other statuses are final
    // for this question and reset the backoff, refusals included.
    if (status == 0 || status == 429 || status >= 500) return Later(retryAfter);
    m_backoff = kFirstBackoff;
    switch (m_asked) {
        case Asked::Register:
            return Registered(status, body);
        case Asked::Submit:
            return Submitted(status, body);
        case Asked::Stages:
            // Cleared whatever the status, or a board that refuses the list would be asked again
            // at each Update.
            m_fetchStages = false;
            if (status == 200) StagesFetched(body);
            return;
        case Asked::Around:
            if (status == 200) AroundFetched(body);
            return;
        case Asked::Top:
            if (status == 200) TopFetched(body);
            return;
        case Asked::Run:
            if (status == 200) RunFetched(body);
            return;
        case Asked::Nothing:
            return;
    }
}

void FwBoard::Later(int retryAfter)
{
    // A wait named by the board wins over our own, held between 1 second and an hour: 0 becomes 1
    // and 7200 becomes 3600. The backoff doubles either way, up to kLongestBackoff, and applies
    // when the next failure names no wait.
    int wait = m_backoff;
    if (retryAfter >= 0) wait = std::clamp(retryAfter, 1, 3600);
    m_nextAt = Clock::now() + std::chrono::seconds(wait);
    m_backoff = std::min(m_backoff * 2, kLongestBackoff);
}

void FwBoard::Registered(int status, const std::string& body)
{
    if (status == 409) {
        m_file.Set("url", m_url);
        m_file.Set("taken", m_name);
        SaveBoardFile();
        return Halt("World board: the name " + m_name + " is taken: choose another in Options");
    }
    // Other refusals halt too, because the same name would be sent again and again.
    if (status != 201) return Halt("World board refused the name " + m_name + ": " + Said(body));
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("token") || !answer["token"].is_string() ||
        !TokenValid(answer["token"].get<std::string>()))
        return Halt("World board at " + m_url + " did not answer as a board");
    m_token = answer["token"].get<std::string>();
    // Saved beside the token because Reconsider accepts a token only if both match the settings.
    m_file.Set("url", m_url);
    m_file.Set("name", m_name);
    m_file.Set("token", m_token);
    m_file.Remove("taken");
    SaveBoardFile();
    // The bests made before the board was turned on go too.
    const FwPlayerProgress& progress = GetPlayerProgress();
    for (int level = 1; level <= ReadLevelCount(); ++level)
        if (progress.Best(level) >= 0) Kept(level);
}

// Decides what becomes of the run just sent: accepted or refused for good, it leaves the outbox;
// otherwise it stays there and the board halts.
void FwBoard::Submitted(int status, const std::string& body)
{
    const std::string name = m_about;
    const int level = OutboxLevel(name);
    if (status == 201 || status == 200) {
        const json answer = json::parse(body, nullptr, false);
        int rank = 0;
        std::string stage;
        if (answer.is_object() && answer.contains("stage") && answer["stage"].is_string())
            stage = answer["stage"].get<std::string>();
        // The rank goes under the stage named in the answer, not the one in the file name. If the
        // answer cannot be read the run is dropped all the same, as the status alone says it was
        // taken.
        if (IdentityValid(stage) && ReadInt(answer, "rank", kMostRank, rank)) {
            m_standings[stage].rank = rank;
            SaveCache();
        }
        DropFromOutbox(name);
        // The world best may be this run now.
        m_fetchStages = true;
        return;
    }
    if (status == 401) {
        // The board does not know the token (it lost its players): the next start registers
        // the name again, and the outbox waits for it.
        m_file.Remove("token");
        SaveBoardFile();
        m_token.clear();
        return Halt("World board did not know this player: it registers again at the next start");
    }
    // The same bytes would be refused again, so the run goes, but without a halt: the others in
    // the outbox still get their turn.
    if (status == 422 || status == 413 || status == 400) {
        DropFromOutbox(name);
        const std::string why = status == 413 ? "the run is too large" : Said(body);
        return Tell("World board refused the run of stage " + std::to_string(level) +
                    (why.empty() ? "" : ": " + why));
    }
    Halt("World board at " + m_url + " answered " + std::to_string(status) +
         ": runs wait to be sent");
}

// Takes the world best of each stage from the list. It is what leads on to the rest: QueueRanks at
// the end asks for ranks and best runs with the fresh standings.
void FwBoard::StagesFetched(const std::string& body)
{
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_array()) return;
    size_t seen = 0;
    for (const json& entry : answer) {
        if (++seen > 1000) break;
        if (!entry.is_object() || !entry.contains("stage") || !entry["stage"].is_string()) continue;
        const std::string stage = entry["stage"].get<std::string>();
        if (!IdentityValid(stage)) continue;
        FwBoardStanding& s = m_standings[stage];
        // Reset first, so a stage that no longer has a best loses the cached one. Name and frames
        // are then set together or not at all.
        s.bestName.clear();
        s.bestFrames = -1;
        const json best = entry.contains("best") ? entry["best"] : json();
        int frames = 0;
        if (best.is_object() && best.contains("name") && best["name"].is_string() &&
            FwBoardNameValid(best["name"].get<std::string>()) &&
            ReadInt(best, "frames", kMostRunFrames, frames)) {
            s.bestName = best["name"].get<std::string>();
            s.bestFrames = frames;
        }
    }
    SaveCache();
    QueueRanks();
}

// Finds the player's own rank and then the entry just above. Two passes are needed because the
// rank must be known first, and no order of the entries is assumed.
void FwBoard::AroundFetched(const std::string& body)
{
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) return;
    const auto lower = [](std::string s) {
        for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        return s;
    };
    int rank = -1;
    size_t seen = 0;
    for (const json& entry : answer["entries"]) {
        if (++seen > 100) break;
        int r = 0;
        // Compared without regard to ASCII case, so "Fox" matches "fox".
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
            lower(entry["name"].get<std::string>()) == lower(m_name) &&
            ReadInt(entry, "rank", kMostRank, r))
            rank = r;
    }
    FwBoardStanding& s = m_standings[m_about];
    // Stays -1 when the player is not among the entries. The fields about the rival are emptied as
    // well, so an old rival does not outlive a change of rank.
    s.rank = rank;
    s.aboveName.clear();
    s.aboveFrames = -1;
    s.aboveRun.clear();
    seen = 0;
    for (const json& entry : answer["entries"]) {
        // At rank 7 this looks for the entry with rank 6. At rank 1, or with no rank, there is
        // nobody to look for.
        if (++seen > 100 || rank <= 1) break;
        int r = 0, frames = 0, run = 0;
        if (ReadInt(entry, "rank", kMostRank, r) && r == rank - 1 && entry.contains("name") &&
            entry["name"].is_string() && FwBoardNameValid(entry["name"].get<std::string>()) &&
            ReadInt(entry, "frames", kMostRunFrames, frames) &&
            ReadInt(entry, "run", kMostRank, run)) {
            s.aboveName = entry["name"].get<std::string>();
            s.aboveFrames = frames;
            s.aboveRun = std::to_string(run);
            m_runsToFetch.emplace_back(m_about, s.aboveRun);
            break;
        }
    }
    SaveCache();
}

// Learns the number of the world best's run and queues its file. The list must not be empty, since
// entry 0 is read without a check by the library.
void FwBoard::TopFetched(const std::string& body)
{
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array() ||
        answer["entries"].empty())
        return;
    const json& top = answer["entries"][0];
    int run = 0;
    if (!ReadInt(top, "run", kMostRank, run)) return;
    FwBoardStanding& s = m_standings[m_about];
    s.bestRun = std::to_string(run);
    m_runsToFetch.emplace_back(m_about, s.bestRun);
    SaveCache();
}

std::string FwBoard::RunFile(const std::string& stage, const std::string& run) const
{
    return m_folder + "/board-runs/" + stage + "-" + run + ".txt";
}

void FwBoard::RunFetched(const std::string& body)
{
    // Kept only when it reads as a whole run of this stage.
    FwBestRun run;
    std::string why;
    // A reference to the stage's standing, whose two run numbers decide below which files may
    // stay.
    const FwBoardStanding& s = m_standings[m_about];
    if (!FwParseBestRun(body, run, why) || run.stage != m_about) return;
    // The world best's and the one above the player's, a stage: those they replace are gone.
    std::error_code ec;
    const std::string path = RunFile(m_about, m_aboutRun);
    // A run number not yet known falls back to the new file, which stays anyway. With best 57,
    // above 40 and run 57 just fetched, "ID-31.txt" is removed while "ID-57.txt" and "ID-40.txt"
    // remain.
    const std::string best = s.bestRun.empty() ? path : RunFile(m_about, s.bestRun);
    const std::string above = s.aboveRun.empty() ? path : RunFile(m_about, s.aboveRun);
    for (std::filesystem::directory_iterator it(m_folder + "/board-runs", ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(m_about + "-", 0) == 0 &&
            it->path().string() != path && it->path().string() != best &&
            it->path().string() != above) {
            std::filesystem::remove(it->path(), ec);
            FwPersistUserFile(it->path().string());
        }
    if (FwWriteFileAtomically(path, body)) FwPersistUserFile(path);
    // SaveCache is not called here, so the change is counted by hand: BoardRun can now find a file
    // it could not before.
    ++m_changes;
}

bool FwBoard::WorldBestRun(int level, FwBestRun& run) const
{
    return BoardRun(level, &FwBoardStanding::bestRun, run);
}

bool FwBoard::AboveRun(int level, FwBestRun& run) const
{
    // Rank 1 has nobody above, and an unknown rank is not above 1 either, so both end in false.
    const auto it = m_standings.find(GetPlayerProgress().Identity(level));
    return it != m_standings.end() && it->second.rank > 1 &&
           BoardRun(level, &FwBoardStanding::aboveRun, run);
}

// `which` selects the number of the best or of the rival's run in the standing. The file is parsed
// and checked afresh each time, and its rules must lie between the oldest playable and the current
// version. `run` may have been filled even when the result is false.
bool FwBoard::BoardRun(int level, std::string FwBoardStanding::*which, FwBestRun& run) const
{
    if (!m_on) return false;
    const std::string id = GetPlayerProgress().Identity(level);
    const auto it = m_standings.find(id);
    if (it == m_standings.end() || (it->second.*which).empty()) return false;
    const std::string path = RunFile(id, it->second.*which);
    FwRestoreUserFile(path);
    std::string text, why;
    if (FwReadPlainFile(path, kMostBoardRunBytes, text, why) != FwReadResult::Read ||
        !FwParseBestRun(text, run, why))
        return false;
    return run.stage == id && run.rules >= kOldestPlayableRules && run.rules <= kRulesVersion;
}

bool FwBoard::TakeRace(int level, FwBestRun& run)
{
    // Raced again on a restart; another stage ends the race.
    if (m_race != level) m_race = 0;
    if (m_race != level) return false;
    // False also when the chosen run is not on disk yet; m_race is kept, so a later call for the
    // same level can still succeed.
    return m_rival == FwRival::Above ? AboveRun(level, run) : WorldBestRun(level, run);
}

void FwBoard::Tell(std::string line)
{
    std::fprintf(stderr, "breeze-rig: %s\n", line.c_str());
    // Past 8 waiting notices a line goes to stderr only.
    if (m_notices.size() < 8) m_notices.push_back(std::move(line));
}

void FwBoard::Halt(std::string line)
{
    m_halted = true;
    Tell(std::move(line));
}

// The reference is good until NoticeShown removes that notice; with none waiting it is a lasting
// empty string.
const std::string& FwBoard::Notice() const
{
    static const std::string none;
    return m_notices.empty() ? none : m_notices.front();
}

void FwBoard::NoticeShown()
{
    if (!m_notices.empty()) m_notices.pop_front();
}

// `standing` is filled as soon as the stage is known, but the result is true only with a world
// best or a rank to show.
bool FwBoard::StandingOf(int level, FwBoardStanding& standing) const
{
    if (!m_on) return false;
    const auto it = m_standings.find(GetPlayerProgress().Identity(level));
    if (it == m_standings.end()) return false;
    standing = it->second;
    return standing.bestFrames > 0 || standing.rank > 0;
}

void FwBoard::SaveBoardFile()
{
    const std::string path = m_folder + "/board.ini";
    if (m_file.Save(path, kBoardHeader)) {
        // The token is the player's alone: not for other users of the machine to read.
        std::error_code ec;
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ec);
        FwPersistUserFile(path);
    } else
        std::fprintf(stderr, "breeze-rig: %s: cannot write the world board's file\n", path.c_str());
}

void FwBoard::ReadCache()
{
    const std::string path = m_folder + "/board-cache.ini";
    std::vector<std::string> problems;
    const FwKeyValueFile cache = Restored(path, problems);
    const std::string* url = cache.Get("url");
    // Ranks of another board mean nothing on this one, so its cache is left unread.
    if (!url || *url != m_url) return;
    for (const auto& [key, value] : cache.Entries()) {
        // Keys are a field and a stage, such as "rank.ab12". The "url" entry has no dot and is
        // skipped here.
        const size_t dot = key.find('.');
        if (dot == std::string::npos) continue;
        const std::string what = key.substr(0, dot), stage = key.substr(dot + 1);
        if (!IdentityValid(stage)) continue;
        FwBoardStanding& s = m_standings[stage];
        char* end = nullptr;
        // The whole value must be a number: "12" passes, "12x" and an empty value do not. A field
        // that fails its test keeps its default, and the others still load.
        const long long n = std::strtoll(value.c_str(), &end, 10);
        const bool number = end != value.c_str() && *end == '\0';
        if (what == "best_name" && FwBoardNameValid(value)) s.bestName = value;
        if (what == "best_frames" && number && n > 0 && n <= kMostRunFrames)
            s.bestFrames = static_cast<int>(n);
        if (what == "rank" && number && n > 0 && n <= kMostRank) s.rank = static_cast<int>(n);
        if (what == "best_run" && number && n > 0) s.bestRun = value;
        if (what == "above_name" && FwBoardNameValid(value)) s.aboveName = value;
        if (what == "above_frames" && number && n > 0 && n <= kMostRunFrames)
            s.aboveFrames = static_cast<int>(n);
        if (what == "above_run" && number && n > 0) s.aboveRun = value;
    }
}

void FwBoard::SaveCache()
{
    ++m_changes;
    FwKeyValueFile cache;
    cache.Set("url", m_url);
    for (const auto& [stage, s] : m_standings) {
        // A stage writes up to 7 keys: two for the best, the rank, the best's run and three for
        // the rival. Stopping while 7 still fit means that no stage is cut in half.
        if (cache.Entries().size() + 7 > kMostKeys) break;
        if (s.bestFrames > 0) {
            cache.Set("best_name." + stage, s.bestName);
            cache.Set("best_frames." + stage, std::to_string(s.bestFrames));
        }
        if (s.rank > 0) cache.Set("rank." + stage, std::to_string(s.rank));
        if (!s.bestRun.empty()) cache.Set("best_run." + stage, s.bestRun);
        // The three rival keys go together, because a name or time without its run could not be
        // raced.
        if (s.aboveFrames > 0 && !s.aboveRun.empty()) {
            cache.Set("above_name." + stage, s.aboveName);
            cache.Set("above_frames." + stage, std::to_string(s.aboveFrames));
            cache.Set("above_run." + stage, s.aboveRun);
        }
    }
    const std::string path = m_folder + "/board-cache.ini";
    if (cache.Save(path, kCacheHeader)) FwPersistUserFile(path);
}

// Does one step of waiting and says whether to call again. The deadline is set by the first call
// and does not move, so repeated calls cannot wait for longer than kScriptedWait in all.
bool FwBoard::Linger()
{
    if (!m_on || !m_scripted) return false;
    // An unpaced run is over long before a board has verified its run.
    const Clock::time_point now = Clock::now();
    if (m_lingerUntil == Clock::time_point{}) m_lingerUntil = now + kScriptedWait;
    if (Idle() || now >= m_lingerUntil) return false;
    // Nothing else needs to drive the board while Close waits: this takes the answers and starts
    // the next requests.
    Update();
    if (m_request == 0 && Clock::now() < m_nextAt) return false;  // it waits for a later start
    return !Idle();
}

void FwBoard::Close()
{
    while (Linger()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Only after the waiting, since Linger still needs HTTP. What was not sent stays in the outbox
    // folder for the next start.
    FwHttpShutdown();
    m_request = 0;
}

FwBoard& GetBoard()
{
    // Built at the first call and shared from then on; it does nothing until Open gives it a
    // folder.
    static FwBoard board;
    return board;
}

}  // namespace fw
