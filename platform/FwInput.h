#pragma once
// The one reader of keyboard and mouse. Game code asks here where the original
// polled key states and the cursor, so a script can stand in for the devices.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/FwActions.h"
#include "platform/FwKeys.h"

namespace fw {

// What the devices report for one frame.
struct FwInputState {
    FwKeySet keys;
    uint32_t pad = 0;  // PadBit per button held
    int mouseDx = 0;
    int mouseDy = 0;
    // Where the pointer is over the 1280 x 720 picture (top-left origin), or -1 while it is
    // captured or outside; only menus read it.
    int pointerX = -1;
    int pointerY = -1;
    bool operator==(const FwInputState&) const = default;
    // These keys held and nothing else.
    static FwInputState Holding(std::initializer_list<FwKey> held, int dx = 0, int dy = 0)
    {
        FwInputState s;
        for (FwKey k : held) s.keys.Set(k);
        s.mouseDx = dx;
        s.mouseDy = dy;
        return s;
    }
};

// One line of an input script: the state held from `frame` on.
struct FwInputEvent {
    uint64_t frame = 0;
    FwInputState state;
};

// One frame of a kept run: the played actions held from `frame` on, and that frame's mouse.
struct FwActionEvent {
    uint64_t frame = 0;
    uint32_t actions = 0;  // ActionBit of played actions only
    int mouseDx = 0, mouseDy = 0;
    bool operator==(const FwActionEvent&) const = default;
};

// Parses a script; on failure returns false and sets error to "file:line: why".
bool ParseInputScript(const std::string& text, const std::string& fileName,
                      std::vector<FwInputEvent>& events, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<FwInputEvent>& events,
                     std::string& error);
std::string FormatInputLine(const FwInputEvent& event);

// Stands in for the devices frame by frame: a program that plays the game the way a
// player would (it sees the game as it is after the previous frame).
class FwInputSource {
public:
    virtual ~FwInputSource() = default;
    virtual FwInputState Next(uint64_t frame) = 0;
    // True once it has nothing more to play: the run may end.
    virtual bool Finished() const { return false; }
};

class FwInput {
public:
    // Called once per frame before the window's events are pumped.
    void BeginFrame();
    // Live device events (the window feeds these).
    void OnMouseMotion(int dx, int dy);
    void OnFocusChanged(bool focused);
    // The pointer over the picture, in picture pixels (-1, -1: none).
    void OnPointer(int x, int y);
    // The player turned away without a key: the page took the pointer back.
    void OnPlayerLeft() { m_leftPending = true; }
    // True for one frame after the window lost focus or the player left; never in a script.
    bool PlayerLeft() const { return m_left; }
    void SetLiveKeys(const FwKeySet& keys, uint32_t pad)
    {
        m_liveKeys = keys;
        m_livePad = pad;
    }

    // What the game reads: the actions of this frame under the bindings (or of the run played
    // over the devices).
    bool Held(FwAction a) const { return (m_actions & ActionBit(a)) != 0; }
    bool Pressed(FwAction a) const { return (m_actions & ~m_lastActions & ActionBit(a)) != 0; }
    bool Released(FwAction a) const { return (~m_actions & m_lastActions & ActionBit(a)) != 0; }
    uint32_t Actions() const { return m_actions; }
    // The played actions the devices hold, while a run is played over them too.
    uint32_t LiveActions() const { return m_liveActions; }
    void SetBindings(const FwBindings& bindings);
    const FwBindings& Bindings() const { return m_bindings; }
    // For a binding screen: a key or pad button that went down this frame, or none.
    FwKey PressedKey() const { return m_state.keys.FirstNotIn(m_lastKeys); }
    FwPadButton PressedPadButton() const;

    bool IsKeyHeld(FwKey key) const { return m_state.keys.Has(key); }
    const FwInputState& State() const { return m_state; }
    int MouseDx() const { return m_state.mouseDx; }
    int MouseDy() const { return m_state.mouseDy; }
    int PointerX() const { return m_state.pointerX; }
    int PointerY() const { return m_state.pointerY; }
    // A run played over the devices is played whole, whatever the window does.
    bool HasFocus() const { return m_scripted || m_source || m_focused || !m_over.empty(); }
    // Capture hides the pointer and reports relative motion (the camera wants it).
    void SetPointerCaptured(bool captured);
    bool PointerCaptured() const { return m_captured; }

    // Replaces the devices with a script; the state of frame N is the last
    // event at or before N.
    void UseScript(std::vector<FwInputEvent> events);
    // Replaces the devices with a source (kept by the caller); recording still works.
    void UseSource(FwInputSource* source);
    bool SourceFinished() const { return m_source && m_source->Finished(); }
    bool StartRecording(const std::string& path);
    void StopRecording();
    // Plays a kept run's actions over the devices or the script from the next frame on (a run
    // being watched): the played actions and the mouse are the run's, with their frames counted
    // from that frame; every other action is still the player's.
    // After `length` frames no played action is held and the mouse rests.
    void PlayOver(std::vector<FwActionEvent> events, uint64_t length);
    void StopOver() { m_over.clear(); }
    // Sets the state of the current frame directly (tests).
    void SetState(const FwInputState& state)
    {
        m_lastKeys = m_state.keys;
        m_lastPad = m_state.pad;
        m_state = state;
        MapActions();
    }
    uint64_t Frame() const { return m_frame; }
    // Called by the window after pumping: fixes this frame's state.
    void EndPump();
    void Reset();

private:
    void MapActions();

    FwInputState m_state;
    FwKeySet m_liveKeys, m_lastKeys;
    uint32_t m_livePad = 0, m_lastPad = 0;
    FwBindings m_bindings = FwBindings::Defaults();
    uint32_t m_actions = 0, m_lastActions = 0, m_liveActions = 0, m_heldLook = 0;
    bool m_lookOn = false;
    int m_pendingDx = 0, m_pendingDy = 0;
    int m_pointerX = -1, m_pointerY = -1;
    bool m_leftPending = false, m_left = false;
    std::vector<FwActionEvent> m_over;
    uint64_t m_overStart = 0, m_overLength = 0;
    bool m_focused = true;
    bool m_captured = false;
    bool m_scripted = false;
    FwInputSource* m_source = nullptr;
    bool m_started = false;
    uint64_t m_frame = 0;
    std::vector<FwInputEvent> m_script;
    size_t m_scriptPos = 0;
    FILE* m_record = nullptr;
    bool m_recordedAny = false;
    FwInputState m_lastRecorded;
};

FwInput& GetInput();

// Hides the pointer and turns its motion relative, or gives it back; the window backend
// does it (a browser only grants it on the player's click).
void FwSetRelativePointer(bool on);

}  // namespace fw
