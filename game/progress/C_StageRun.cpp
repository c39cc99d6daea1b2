#include "game/progress/C_StageRun.h"

#include <cstdio>

#include "app/FwSettings.h"
#include "app/FwTrace.h"
#include "game/board/FwBoard.h"
#include "game/menus/C_MenuText.h"
#include "game/player/C_Player.h"
#include "graphics/FwShaderManager.h"

namespace fw {

// The kept run holds the rig's poses as the rig gives them.
static_assert(C_Player::kPoseSize == kRunPoseSize);

namespace {

std::function<void(const FwBestRun&)>& WatchedGoalHook()
{
    static std::function<void(const FwBestRun&)> hook;
    return hook;
}

constexpr float kGhostAlpha = 0.35f;
// Another player's ghost is told from the own by its colour.
const float3 kRivalTint{1.0f, 0.3f, 0.2f};
const float4 kTimerColour{1, 1, 1, 1};
const float4 kBestColour{1.0f, 0.86f, 0.45f, 1};

}  // namespace

C_StageRun::C_StageRun() : m_text(std::make_unique<C_MenuText>()) { m_text->Load(); }

C_StageRun::~C_StageRun() = default;

std::string C_StageRun::Format(int frames)
{
    // 16 ms a frame: hundredths are frames x 1.6, rounded down as a stopwatch does.
    const long long hundredths = static_cast<long long>(frames) * 16 / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

void C_StageRun::Start(int level, std::vector<float> start, const FwBestRun* watched)
{
    m_level = level;
    m_watching = watched != nullptr;
    m_skipped = false;
    m_watchedLooks.clear();
    if (watched) m_watchedLooks = watched->looks;
    m_counting = m_stopped = false;
    m_time = 0;
    m_newBest = false;
    m_notSaved = false;
    m_frame = 0;
    m_run = FwBestRun();
    m_run.start = std::move(start);
    const FwPlayerProgress& progress = GetPlayerProgress();
    m_best = progress.Best(level);
    // The board's ghost the player chose to race (the world best's or the run above), else the
    // own best's.
    m_rival = !m_watching && GetBoard().TakeRace(level, m_ghost);
    m_hasGhost = m_rival || (!m_watching && GetPlayerSettings().Get().ghost &&
                             progress.LoadRun(level, m_ghost));
}

void C_StageRun::OnWatchedGoal(std::function<void(const FwBestRun& played)> hook)
{
    WatchedGoalHook() = std::move(hook);
}

void C_StageRun::Skip(int level)
{
    Start(level, {});
    m_skipped = true;
    m_hasGhost = false;
    m_rival = false;
}

FwRunLook C_StageRun::Look() const
{
    const uint64_t frame = static_cast<uint64_t>(m_frame);
    if (m_watching) return FwLookAt(m_watchedLooks, frame);
    const FwSettings& s = GetPlayerSettings().Get();
    return {frame, s.mouseSensitivity, s.invertLook};
}

void C_StageRun::Frame(const FwActionEvent& input, const C_Player& player, bool wasControllable,
                       bool goalTouched)
{
    if (m_stopped || m_skipped) {
        // The ghost races on to its own goal.
        ++m_frame;
        return;
    }
    if (!m_counting && wasControllable) m_counting = true;
    if (m_counting) ++m_time;
    // Only what changes is kept: the state holds until the next event.
    FwActionEvent event = input;
    event.frame = static_cast<uint64_t>(m_frame);
    const auto same = [](const FwActionEvent& a, const FwActionEvent& b) {
        return a.actions == b.actions && a.mouseDx == b.mouseDx && a.mouseDy == b.mouseDy;
    };
    if (m_run.input.empty() || !same(m_run.input.back(), event)) m_run.input.push_back(event);
    // And how the mouse turned the camera, from the frame it changed (in the pause menu).
    const FwRunLook look = Look();
    if (m_run.looks.empty() || m_run.looks.back().sensitivity != look.sensitivity ||
        m_run.looks.back().invert != look.invert)
        m_run.looks.push_back(look);
    m_run.poses.push_back(player.Pose());
    ++m_frame;
    if (!goalTouched) return;
    m_counting = false;
    m_stopped = true;
    m_run.frames = m_time;
    if (m_watching && WatchedGoalHook()) WatchedGoalHook()(m_run);
    if (m_watching || m_time <= 0) return;
    m_newBest = GetPlayerProgress().Clear(m_level, m_run);
    m_notSaved = GetPlayerProgress().SaveFailed();
    if (m_newBest) {
        m_best = m_time;
        GetBoard().Kept(m_level);
    }
}

const std::vector<float>* C_StageRun::Ghost() const
{
    if (!m_hasGhost) return nullptr;
    // The ghost stands where its run stood at the same frame of the stage; it is gone once
    // its run has touched the goal.
    const size_t k = static_cast<size_t>(m_frame > 0 ? m_frame - 1 : 0);
    return k < m_ghost.poses.size() ? &m_ghost.poses[k] : nullptr;
}

void C_StageRun::DrawGhost(const C_Player& player) const
{
    if (const std::vector<float>* pose = Ghost())
        player.DrawPose(*pose, kGhostAlpha, m_rival ? kRivalTint : float3{1, 1, 1});
}

void C_StageRun::DrawTimer() const
{
    if (!GetPlayerSettings().Get().stageTimer || m_watching || m_skipped) return;
    m_text->Draw(Format(m_time), 610, 320, 44, kTimerColour, 1);
}

void C_StageRun::DrawCleared(float offset) const
{
    // A skipped stage has no time to show.
    if (m_skipped) return;
    std::string line = "TIME " + Format(m_time);
    // A first clear that keeps nothing is still the best this stage has seen.
    const int best = m_best < 0 ? m_time : m_best;
    line += "    BEST " + Format(best);
    m_text->Draw(line, 0, -135 + offset, 46, kTimerColour, 0.5f);
    if (m_newBest) m_text->Draw("NEW BEST", 0, -195 + offset, 56, kBestColour, 0.5f);
    if (m_notSaved)
        m_text->Draw("THE TIME COULD NOT BE SAVED", 0, -195 + offset, 40, kTimerColour, 0.5f);
}

void C_StageRun::WriteTrace(FwTraceRecord& record) const
{
    record.Add("time", m_time);
    if (m_best >= 0)
        record.Add("best", m_best);
    else
        record.AddNull("best");
    if (const std::vector<float>* pose = Ghost())
        record.Add("ghost", float3{(*pose)[0], (*pose)[1], (*pose)[2]});
    else
        record.AddNull("ghost");
    FwBoardStanding board;
    if (GetBoard().StandingOf(m_level, board)) {
        FwTraceRecord standing;
        if (board.rank > 0)
            standing.Add("rank", board.rank);
        else
            standing.AddNull("rank");
        if (board.bestFrames > 0) {
            FwTraceRecord best;
            best.Add("name", board.bestName.c_str());
            best.Add("frames", board.bestFrames);
            standing.Add("world_best", best);
        } else {
            standing.AddNull("world_best");
        }
        if (board.rank > 1 && board.aboveFrames > 0) {
            FwTraceRecord above;
            above.Add("name", board.aboveName.c_str());
            above.Add("frames", board.aboveFrames);
            standing.Add("above", above);
        }
        record.Add("board", standing);
    } else {
        record.AddNull("board");
    }
}

}  // namespace fw
