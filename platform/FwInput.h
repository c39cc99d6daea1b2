#pragma once
// The one reader of keyboard and mouse. Game code asks here where the original
// polled key states and the cursor, so a script can stand in for the devices.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Virtual-key codes, kept as the game's key names.
enum FwKey : int {
    kKeySpace = 0x20,
    kKeyA = 0x41,
    kKeyD = 0x44,
    kKeyK = 0x4B,
    kKeyS = 0x53,
    kKeyW = 0x57,
    kKeyLShift = 0xA0,
    // Menus and pause; the game itself never reads them.
    kKeyEscape = 0x1B,
    kKeyP = 0x50,
    kKeyUp = 0x26,
    kKeyDown = 0x28,
    kKeyLeft = 0x25,
    kKeyRight = 0x27,
    kKeyReturn = 0x0D,
    kKeyO = 0x4F,
    kKeyBack = 0x08,   // a pad's east button: back in a menu, nothing in play
    kKeyClick = 0x01,  // the left mouse button
};

// What the devices report for one frame.
struct FwInputState {
    uint32_t keys = 0;  // bit per entry of InputKeyNames()
    int mouseDx = 0;
    int mouseDy = 0;
    // Where the pointer is over the 1280 x 720 picture (top-left origin), or -1 while it is
    // captured or outside; only menus read it.
    int pointerX = -1;
    int pointerY = -1;
    bool operator==(const FwInputState&) const = default;
};

// One line of an input script: the state held from `frame` on.
struct FwInputEvent {
    uint64_t frame = 0;
    FwInputState state;
};

struct FwKeyName {
    FwKey key;
    const char* name;
};
const std::vector<FwKeyName>& InputKeyNames();
uint32_t KeyBit(FwKey key);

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
    void SetLiveKeys(uint32_t keys) { m_liveKeys = keys; }

    bool IsKeyHeld(int vk) const;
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
    // Plays events over the devices or the script from the next frame on (a kept run being
    // watched): the game sees them, with their frames counted from that frame; LiveKeyHeld
    // still sees the player's own keys.
    // After `length` frames no key is held and the mouse rests.
    void PlayOver(std::vector<FwInputEvent> events, uint64_t length);
    void StopOver() { m_over.clear(); }
    bool LiveKeyHeld(int vk) const;
    // Sets the state of the current frame directly (tests).
    void SetState(const FwInputState& state) { m_state = state; }
    uint64_t Frame() const { return m_frame; }
    // Called by the window after pumping: fixes this frame's state.
    void EndPump();
    void Reset();

private:
    FwInputState m_state;
    uint32_t m_liveKeys = 0;
    int m_pendingDx = 0, m_pendingDy = 0;
    int m_pointerX = -1, m_pointerY = -1;
    bool m_leftPending = false, m_left = false;
    std::vector<FwInputEvent> m_over;
    uint64_t m_overStart = 0, m_overLength = 0;
    FwInputState m_live;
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
