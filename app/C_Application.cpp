/*
 * Starts the game, plays it frame by frame and shuts it down. Run calls Start, which uses Init to
 * bring up settings, window, renderer and sound in that order, then hands the frame loop callbacks
 * to Step, Pace and Finish. Step plays one frame and leaves its time stamps in members; Pace reads
 * them afterwards for the statistics and only then advances m_frame, so both see the same frame
 * number. Settings have to be open before the window, sound levels and render scale are chosen
 * from them.
 */
#include "app/C_Application.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FwFramePacer.h"
#include "app/FwMessages.h"
#include "app/FwSettings.h"
#include "assets/FwGameSystem.h"
#include "game/board/FwBoard.h"
#include "game/progress/FwProgress.h"
#include "game/scenes/C_GameScene.h"
#include "game/scenes/C_TitleScene.h"
#include "game/stage/C_StageIdentity.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwFrameLoop.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"
#include "platform/FwUserFolders.h"
#include "sound/FwSoundManager.h"

namespace fw {

bool C_Application::Init(int width, int height)
{
    const auto env = [](const char* name) -> const char* { return std::getenv(name); };
    FwPlayerSettings& player = GetPlayerSettings();
    player.Open(FwSettingsPathOf(m_options, env));
    GetPlayerProgress().Open(FwProgressFolderOf(m_options, env), StageOrGameIdentity);
    // Headless has to be set before Create, and the sound set-up below asks for it again.
    FwWindow::SetHeadless(m_options.headless);
    const FwLanguage language = FwPlayerLanguage();
    if (!m_window.Create(width, height, "BREEZE RIG", "Window")) {
        const FwMessage message = FwNoWindowMessage(language);
        FwShowMessageBox(message.caption, message.text);
        return false;
    }
    std::string errorText;
    // Either the run's option or the kept setting is enough to start fullscreen.
    if (m_options.fullscreen || player.Get().fullscreen) m_window.SetFullscreen(true);
    // Read back from the window instead of from the request, so RememberFullscreen reacts only to
    // changes made after start-up.
    m_wasFullscreen = m_window.Fullscreen();
    if (!GetDirect3D()->Init(m_window, width, height, false, errorText, m_options.renderer)) {
        const FwMessage message =
            FwGraphicsMessage(language, GetDirect3D()->m_failure, GetDirect3D()->m_foundApiVersion);
        FwShowMessageBox(message.caption, message.text);
        return false;
    }
    GetShaderManager()->Init();
    // Headless runs never open a sound card; they get the silent engine.
    FwAudioEngineDesc sound;
    if (FwWindow::Headless()) sound.output = FwAudioOutput::Silent;
    if (!m_options.audioPath.empty()) {
        // What the player would hear, mixed in step with the frames, into a file.
        sound.output = FwAudioOutput::Silent;
        sound.sampleRate = 44100;
        sound.channels = 2;
        sound.capturePath = m_options.audioPath;
    }
    // The player's levels, before the first sound is made.
    GetSoundManager()->m_musicGain = static_cast<float>(player.Get().musicVolume) / 100;
    GetSoundManager()->m_effectsGain = static_cast<float>(player.Get().effectsVolume) / 100;
    if (!GetSoundManager()->Init(sound)) {
        if (!m_options.audioPath.empty())
            std::fprintf(stderr, "breeze-rig: %s: cannot write the sound\n",
                         m_options.audioPath.c_str());
        const FwMessage message = FwSoundMessage(language);
        FwShowMessageBox(message.caption, message.text);
        return false;
    }
    const auto& engine = GetSoundManager()->m_engine;
    // Output is still Device here only if neither a headless run nor a capture asked for silence.
    // An engine that came up silent anyway is worth a notice, but the game plays on.
    if (sound.output == FwAudioOutput::Device && engine &&
        engine->Output() == FwAudioOutput::Silent)
        std::fprintf(stderr, "breeze-rig: %s\n", FwSilentNotice(language).c_str());
    return true;
}

int C_Application::Run()
{
    if (!Start()) return 1;
    FwFrameLoop loop;
    // With drawEvery at 3, frames 0, 3 and 6 may be drawn, and only when the loop wants them.
    // Testing every <= 1 first also keeps a zero out of the modulo.
    loop.step = [this](bool draw) {
        // The option stands in for a machine that draws fewer frames than it plays.
        const int every = m_options.drawEvery;
        return Step(draw && (every <= 1 || m_frame % static_cast<uint64_t>(every) == 0));
    };
    loop.pace = [this](bool wait) { Pace(wait); };
    loop.linger = [] { return GetBoard().Linger(); };
    loop.finish = [this] { Finish(); };
    loop.paced = m_options.pacing;
    loop.draws = m_options.renderer != FwGpuBackend::Null;
    loop.clock = m_clock;
    // The callbacks hold this and no locals of Run, so the application has to outlive the loop,
    // also where Run returns while the page goes on playing.
    FwRunFrameLoop(std::move(loop));
    return 0;
}

bool C_Application::Start()
{
    if (!Init(kPictureWidth, kPictureHeight)) return false;
    // An empty path means no trace was asked for; one that was asked for and cannot be opened ends
    // the start. The statistics below follow the same rule.
    if (!m_options.tracePath.empty() && !m_trace.Open(m_options.tracePath)) {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the trace\n",
                     m_options.tracePath.c_str());
        return false;
    }
    if (!m_options.statsPath.empty() && !m_stats.Open(m_options.statsPath)) {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the statistics\n",
                     m_options.statsPath.c_str());
        return false;
    }
    // Needs the settings that Init opened, as the player's own scale may be the one chosen.
    m_renderScale = FwRenderScale(ChosenRenderScale());
    // Scripted runs with a profile call the board as a player's game would; without one
    // they keep no progress, and so never call out.
    const auto env = [](const char* name) -> const char* { return std::getenv(name); };
    GetBoard().Open(FwProgressFolderOf(m_options, env), FwKeepsToTheDesign(m_options));
    // The pacer copies m_targetFps, so a later change to that member does not reach it.
    m_pacer = std::make_unique<FwFramePacer>(*m_clock, m_targetFps);
    m_pacer->StartMeasuring();
    C_Scene* first = m_options.firstLevel > 0
                         ? static_cast<C_Scene*>(new C_GameScene(m_options.firstLevel, m_watch))
                         : new C_TitleScene();
    // The scene manager takes ownership and deletes the scene; it becomes current at the first
    // Step.
    GetGameSystem()->m_sceneManager.SetNextScene(first);
    m_pacer->StartFirstFrame();
    m_frameStart = FwFrameStats::Clock::now();
    m_lastPicture = m_frameStart;
    m_frame = 0;
    return true;
}

bool C_Application::Step(bool draw)
{
    const auto start = FwFrameStats::Clock::now();
    const uint64_t frame = m_frame;
    // A negative count means no limit. A count of 100 plays frames 0 to 99 and ends the run when
    // frame 100 is due.
    if (m_options.frames >= 0 && frame >= static_cast<uint64_t>(m_options.frames)) return false;
    if (!m_window.ProcessMessages()) return false;
    // Comes after the messages, so a switch they made is noticed in the same frame.
    RememberFullscreen();
    if (GetInput().SourceFinished()) return false;
    if (!m_window.IsOpen()) return false;
    GetSoundManager()->Update();
    GetBoard().Update();
    m_stepStart = FwFrameStats::Clock::now();
    const bool screenshot = m_window.TakeScreenshotRequest();
    // A frame that is to be saved is drawn even if the loop wanted it skipped.
    for (const auto& shot : m_options.screenshots) draw = draw || shot.frame == frame;
    draw = draw || screenshot;
    // Set before the scene steps, because the scene begins drawing its world inside that call.
    if (draw) GetDirect3D()->SetWorldScale(m_renderScale.Scale());
    GetGameSystem()->m_sceneManager.Step(draw);
    // The renderer works behind the calls; waiting for it charges its work to drawing.
    if (m_stats.IsOpen() && GetDirect3D()->m_context) GetDirect3D()->m_context->Finish();
    m_drawEnd = FwFrameStats::Clock::now();
    // Pictures are read from the back buffer, so they have to be taken before Present, after which
    // its content can no longer be relied on.
    TakeScreenshots(frame);
    if (screenshot) SaveScreenshot();
    WriteTrace(frame);
    // Taken after the screenshots and the trace, so their cost counts neither as drawing nor as
    // presenting.
    m_presentStart = FwFrameStats::Clock::now();
    if (draw) GetDirect3D()->Present();
    m_presentEnd = FwFrameStats::Clock::now();
    CountPicture(start, draw);
    return true;
}

float C_Application::ChosenRenderScale() const
{
    // The player's choice counts where the run leaves the scale to the machine.
    const float scale = RenderScaleOf(m_options);
    const float chosen = GetPlayerSettings().Get().renderScale;
    // The player's value counts only if the option was left alone and also resolves to automatic.
    // A kept 0.5 is then used, while a kept 0 falls through to automatic.
    const bool left = m_options.renderScale == FwRunOptions::kRenderScaleDefault &&
                      scale == FwRunOptions::kRenderScaleAuto;
    return left && chosen > 0 ? chosen : scale;
}

void C_Application::RememberFullscreen()
{
    if (m_window.Fullscreen() == m_wasFullscreen) return;
    m_wasFullscreen = m_window.Fullscreen();
    FwPlayerSettings& player = GetPlayerSettings();
    // Nothing is written if the kept choice already agrees: a run forced to fullscreen over a kept
    // windowed choice, then switched to a window, leaves the settings untouched.
    if (m_window.Fullscreen() == player.Get().fullscreen) return;
    FwSettings settings = player.Get();
    settings.fullscreen = m_window.Fullscreen();
    player.Change(settings);
}

void C_Application::CountPicture(FwFrameStats::Clock::time_point start, bool drawn)
{
    m_drawn = drawn;
    // Undrawn frames add up until the next picture: two of 3 ms followed by a drawn one of 8 ms
    // report 14 ms of work. The pacer's sleep is not in this sum, though it is in sinceLast.
    m_busyMs += FwFrameStats::Ms(start, m_presentEnd);
    if (!drawn) return;
    const double sinceLast = FwFrameStats::Ms(m_lastPicture, m_presentEnd);
    m_renderScale.OnPicture(sinceLast, m_busyMs, FwFrameStats::Ms(FwProcessStart(), m_presentEnd));
    m_lastPicture = m_presentEnd;
    m_busyMs = 0;
}

void C_Application::Pace(bool wait)
{
    // Sleeps first, so the frame time that WriteStats measures includes the wait. The counter
    // moves last, since the row still needs this frame's number.
    m_pacer->EndFrame(wait);
    m_fps = m_pacer->Fps();
    if (m_stats.IsOpen()) WriteStats(m_frame, m_stepStart, m_drawEnd, m_presentStart, m_presentEnd);
    ++m_frame;
}

void C_Application::Finish()
{
    // Shaders are released before the renderer, and the window the renderer was set up on goes
    // last. The destructor calls Destroy once more, so Destroy has to bear a second call.
    GetBoard().Close();
    GetInput().StopRecording();
    m_trace.Close();
    m_stats.Close();
    GetShaderManager()->Release();
    GetDirect3D()->Release();
    GetSoundManager()->Release();
    m_window.Destroy();
}

bool C_Application::WritePicture(const std::string& path)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A failed read stops before the PNG writer is reached. Rows are tightly packed RGBA, hence
    // the stride of w * 4.
    return GetDirect3D()->ReadBackBuffer(rgba, w, h) &&
           stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
}

void C_Application::TakeScreenshots(uint64_t frame)
{
    for (const auto& shot : m_options.screenshots) {
        // The search goes on after a match, so one frame can be saved to several paths.
        if (shot.frame != frame) continue;
        if (!WritePicture(shot.path))
            std::fprintf(stderr, "screenshot of frame %llu to %s failed\n",
                         static_cast<unsigned long long>(frame), shot.path.c_str());
    }
}

void C_Application::SaveScreenshot()
{
    const std::string folder =
        FwPicturesFolder([](const char* name) -> const char* { return std::getenv(name); });
    const std::string name = FwScreenshotName(static_cast<long long>(std::time(nullptr)));
    std::string path = folder + "/" + name;
    // Two in one second get a number rather than overwrite each other.
    for (int n = 2; std::filesystem::exists(path) && n < 100; ++n)
        path = folder + "/" + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
    if (WritePicture(path))
        std::printf("screenshot: %s\n", path.c_str());
    else
        std::fprintf(stderr, "screenshot to %s failed\n", path.c_str());
    // Flushed so the path shows at once even when the output is buffered, as into a pipe.
    std::fflush(stdout);
}

void C_Application::WriteTrace(uint64_t frame)
{
    if (!m_trace.IsOpen()) return;
    FwTraceRecord record;
    record.Add("frame", frame);
    // Before the first scene is current there is none to ask, and the line then holds just the
    // frame and its sounds.
    if (C_Scene* scene = GetGameSystem()->m_sceneManager.Current()) scene->WriteTrace(record);
    record.Add("sounds", GetSoundManager()->StartedThisFrame());
    m_trace.Write(record);
}

void C_Application::WriteStats(uint64_t frame, FwFrameStats::Clock::time_point stepStart,
                               FwFrameStats::Clock::time_point drawEnd,
                               FwFrameStats::Clock::time_point presentStart,
                               FwFrameStats::Clock::time_point presentEnd)
{
    const auto now = FwFrameStats::Clock::now();
    FwFrameCost cost;
    cost.updateMs = C_Scene::LastUpdateMs();
    // Whatever the step spent outside Update counts as drawing: a step of 9 ms with an update of
    // 2.5 ms gives 6.5 ms.
    cost.drawMs = FwFrameStats::Ms(stepStart, drawEnd) - cost.updateMs;
    cost.presentMs = FwFrameStats::Ms(presentStart, presentEnd);
    cost.frameMs = FwFrameStats::Ms(m_frameStart, now);
    cost.sinceStartMs = FwFrameStats::Ms(FwProcessStart(), presentEnd);
    cost.drawn = m_drawn;
    cost.scale = GetDirect3D()->WorldScale();
    // The same instant ends this turn and starts the next, so the frame times join without a gap.
    m_frameStart = now;
    FwGpuStats totals;
    if (GetDirect3D()->m_context) totals = GetDirect3D()->m_context->Stats();
    m_stats.Write(frame, cost, totals);
}

C_Application* GetApplication()
{
    // Built at the first call and destroyed at exit, when the destructor closes the window.
    static C_Application application;
    return &application;
}

}  // namespace fw
