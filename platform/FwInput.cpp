/*
 * Gathers one input state per frame from a script, a source or the live devices, and maps it to
 * the actions the game reads. A frame runs BeginFrame, then the device events, then EndPump, which
 * picks the state, records it if asked and calls MapActions. Scripts and recordings share one text
 * form: FormatInputLine writes a line that ParseLine reads back. A kept run given to PlayOver is
 * laid over the result last, so a recording holds what came in, not the run.
 */
#include "platform/FwInput.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/FwPicture.h"

namespace fw {

namespace {

// The whole token must be a number: "12x", "+5" and an empty token all fail, as does a value too
// large for out.
bool ParseInt(const std::string& token, long long& out)
{
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A word from the file as an error may quote it: no control bytes reach a terminal.
std::string Quoted(const std::string& word)
{
    std::string out = "'";
    for (const char c : word.substr(0, 40)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out + (word.size() > 40 ? "...'" : "'");
}

// A key, a pad button ("Pad" and its name) or the older name of the pad's east button.
bool AddKey(const std::string& token, FwInputState& state)
{
    if (token == "Back") {
        state.pad |= PadBit(kPadB);
        return true;
    }
    if (token.size() > 3 && token.compare(0, 3, "Pad") == 0) {
        const FwPadButton b = PadButtonFromName(std::string_view(token).substr(3));
        if (b != kPadNone) state.pad |= PadBit(b);
        return b != kPadNone;
    }
    const FwKey key = KeyFromName(token);
    state.keys.Set(key);
    return key != kKeyNone;
}

// A line gives the full state held from its frame on, not a change to the one before. The event
// must come in fresh, since keys and buttons are added to what it has, and after a failure it may
// be half filled.
bool ParseLine(const std::string& line, FwInputEvent& event, std::string& why)
{
    std::istringstream in(line);
    std::string token;
    in >> token;
    long long frame = 0;
    if (!ParseInt(token, frame) || frame < 0) {
        why = "expected a frame number, found " + Quoted(token);
        return false;
    }
    event.frame = static_cast<uint64_t>(frame);
    bool sawNone = false;
    while (in >> token) {
        if (token == "none") {
            sawNone = true;
            continue;
        }
        if (token == "mouse") {
            std::string dx, dy;
            long long x = 0, y = 0;
            // The limits keep the casts to int below in range. A second "mouse" on the line
            // replaces the first rather than adding to it.
            if (!(in >> dx >> dy) || !ParseInt(dx, x) || !ParseInt(dy, y) || x < -100000 ||
                x > 100000 || y < -100000 || y > 100000) {
                why = "'mouse' needs two whole numbers";
                return false;
            }
            event.state.mouseDx = static_cast<int>(x);
            event.state.mouseDy = static_cast<int>(y);
            continue;
        }
        if (token == "pointer") {
            std::string px, py;
            long long x = 0, y = 0;
            // -1 is let through because it stands for a pointer with no place.
            if (!(in >> px >> py) || !ParseInt(px, x) || !ParseInt(py, y) || x < -1 ||
                x >= kPictureWidth || y < -1 || y >= kPictureHeight) {
                why = "'pointer' needs a place on the 1280 x 720 picture";
                return false;
            }
            event.state.pointerX = static_cast<int>(x);
            event.state.pointerY = static_cast<int>(y);
            continue;
        }
        if (!AddKey(token, event.state)) {
            why = "unknown key " + Quoted(token) +
                  " (keys by their names without spaces: W, Space, LShift, Return, F5, ...; "
                  "pad buttons: PadA, PadStart, PadLeftStickUp, ...; Click)";
            return false;
        }
    }
    // Mouse and pointer may go with "none": FormatInputLine writes "7 none mouse 3 0" when the
    // mouse moves and nothing is held.
    if (sawNone && (event.state.keys.Any() || event.state.pad != 0)) {
        why = "'none' together with keys";
        return false;
    }
    return true;
}

}  // namespace

// Frames must rise strictly from line to line, because EndPump walks the events in order and never
// goes back. Blank and comment lines are skipped but still counted, so the error names the right
// line. One bad line rejects the script and leaves events empty.
bool ParseInputScript(const std::string& text, const std::string& fileName,
                      std::vector<FwInputEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        FwInputEvent event;
        std::string why;
        if (ParseLine(line, event, why)) {
            // Filling why here leads to the same error exit below as a line that did not parse.
            if (!events.empty() && event.frame <= events.back().frame)
                why = "frame " + std::to_string(event.frame) + " is not after frame " +
                      std::to_string(events.back().frame);
            else {
                events.push_back(event);
                continue;
            }
        }
        error = fileName + ":" + std::to_string(lineNo) + ": " + why;
        events.clear();
        return false;
    }
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<FwInputEvent>& events, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseInputScript(text.str(), path, events, error);
}

// Writes the state so that ParseLine gets the same one back: frame 12 with W held and the mouse
// moved by 3 and -1 becomes "12 W mouse 3 -1". Motion of zero and a pointer without a place are
// left out, as a fresh event is expected to have them so.
std::string FormatInputLine(const FwInputEvent& event)
{
    std::string line = std::to_string(event.frame);
    const FwInputState& s = event.state;
    if (!s.keys.Any() && s.pad == 0) line += " none";
    for (const FwKeyInfo& k : KeyTable())
        if (s.keys.Has(k.key)) line += " " + KeyScriptName(k.key);
    for (int b = 0; b < kPadButtonCount; ++b)
        if (s.pad & PadBit(static_cast<FwPadButton>(b)))
            line += std::string(" Pad") + PadButtonName(static_cast<FwPadButton>(b));
    if (s.keys.Has(kKeyClick)) line += " Click";
    if (s.mouseDx != 0 || s.mouseDy != 0)
        line += " mouse " + std::to_string(s.mouseDx) + " " + std::to_string(s.mouseDy);
    if (s.pointerX >= 0 || s.pointerY >= 0)
        line += " pointer " + std::to_string(s.pointerX) + " " + std::to_string(s.pointerY);
    return line;
}

// The first call only marks the start; the frame number grows from the second on. Motion is
// cleared because it belongs to one frame, while the pointer's place stays until it moves.
void FwInput::BeginFrame()
{
    if (m_started) ++m_frame;
    m_started = true;
    m_pendingDx = m_pendingDy = 0;
}

void FwInput::OnMouseMotion(int dx, int dy)
{
    m_pendingDx += dx;
    m_pendingDy += dy;
}

void FwInput::OnPointer(int x, int y)
{
    m_pointerX = x;
    m_pointerY = y;
}

void FwInput::OnFocusChanged(bool focused)
{
    m_focused = focused;
    // Kept until EndPump, so a loss of focus is still reported when the focus returns within the
    // same pump.
    if (!focused) m_leftPending = true;
    // Without focus the pointer goes back to the desktop; it is captured again on return.
    if (m_captured && !m_scripted) FwSetRelativePointer(focused);
}

// Call once a frame after the device events. A script wins over a source, and a source over the
// live devices.
void FwInput::EndPump()
{
    m_left = m_leftPending && !m_scripted && !m_source;
    m_leftPending = false;
    // The old state must be saved before the new one replaces it, or PressedPadButton would find
    // no fresh press.
    m_lastKeys = m_state.keys;
    m_lastPad = m_state.pad;
    if (m_scripted) {
        // The latest event at or before this frame holds until the next: with events at 10 and 20,
        // frames 10 to 19 repeat the first, its mouse motion included.
        while (m_scriptPos < m_script.size() && m_script[m_scriptPos].frame <= m_frame)
            m_state = m_script[m_scriptPos++].state;
    } else {
        if (m_source) {
            m_state = m_source->Next(m_frame);
        } else {
            // Without focus the keys and buttons count as released, so nothing stays held while
            // the player is in another window.
            m_state.keys = m_focused ? m_liveKeys : FwKeySet();
            m_state.pad = m_focused ? m_livePad : 0;
            m_state.mouseDx = m_focused ? m_pendingDx : 0;
            m_state.mouseDy = m_focused ? m_pendingDy : 0;
            // A captured pointer has no place; nor has one outside the window.
            const bool placed = m_focused && !m_captured;
            m_state.pointerX = placed ? m_pointerX : -1;
            m_state.pointerY = placed ? m_pointerY : -1;
        }
        // Only a changed state needs a line, since a script holds each one until the next. When
        // the mouse stops, that is a change too and ends the motion on replay.
        if (m_record && (!m_recordedAny || !(m_state == m_lastRecorded))) {
            std::string line = FormatInputLine({m_frame, m_state}) + "\n";
            std::fputs(line.c_str(), m_record);
            m_lastRecorded = m_state;
            m_recordedAny = true;
        }
    }
    MapActions();
}

// Looks are toggled first and the kept run is laid over after, so m_liveActions still has what the
// player holds while m_actions has what the game gets.
void FwInput::MapActions()
{
    m_lastActions = m_actions;
    uint32_t held = ActionsHeld(m_bindings, m_state.keys, m_state.pad);
    const uint32_t look = ActionBit(FwAction::Look);
    if (m_bindings.lookToggle) {
        // Each press turns the look on or off; letting go changes nothing.
        if (held & look & ~m_heldLook) m_lookOn = !m_lookOn;
        m_heldLook = held & look;
        held = (held & ~look) | (m_lookOn ? look : 0);
    }
    m_liveActions = held;
    m_actions = held;
    // The start may lie one frame ahead; without this test the unsigned subtraction below would
    // wrap to a huge number.
    if (m_over.empty() || m_frame < m_overStart) return;
    // The run's played actions and mouse stand in for the player's; the last event at or
    // before this frame of the run holds.
    const uint64_t at = m_frame - m_overStart;
    FwActionEvent played;
    // Past the run's length played stays a default event, and it still replaces the player's
    // played actions and mouse. PlayOver with an empty list gives them back.
    if (at < m_overLength)
        for (const FwActionEvent& e : m_over) {
            if (e.frame > at) break;
            played = e;
        }
    // Pause, menus and the other actions outside kPlayedActions still come from the player during
    // a run.
    m_actions = (held & ~kPlayedActions) | (played.actions & kPlayedActions);
    m_state.mouseDx = played.mouseDx;
    m_state.mouseDy = played.mouseDy;
    m_state.pointerX = m_state.pointerY = -1;
}

// Event frames count from the start of the run: called during frame 100, its frame 0 plays in
// frame 101.
void FwInput::PlayOver(std::vector<FwActionEvent> events, uint64_t length)
{
    m_over = std::move(events);
    m_overLength = length;
    // The next frame is the first one when none has begun yet.
    m_overStart = m_started ? m_frame + 1 : 0;
}

void FwInput::SetBindings(const FwBindings& bindings)
{
    m_bindings = bindings;
    // Otherwise a look left on would come back when the toggle is chosen again.
    if (!bindings.lookToggle) m_lookOn = false;
}

// Gives a button that went down in the latest EndPump, the lowest numbered if several did, and
// kPadNone while one is merely held.
FwPadButton FwInput::PressedPadButton() const
{
    const uint32_t fresh = m_state.pad & ~m_lastPad;
    for (int b = 0; b < kPadButtonCount; ++b)
        if (fresh & PadBit(static_cast<FwPadButton>(b))) return static_cast<FwPadButton>(b);
    return kPadNone;
}

// The wish is remembered even without focus, and OnFocusChanged carries it out on return. A
// scripted run leaves the real pointer alone.
void FwInput::SetPointerCaptured(bool captured)
{
    m_captured = captured;
    if (!m_scripted) FwSetRelativePointer(captured && m_focused);
}

// The pointer must stay valid while EndPump may call it; null goes back to the live devices.
void FwInput::UseSource(FwInputSource* source) { m_source = source; }

// The events must be in rising frame order, as ParseInputScript leaves them. Those for frames
// already past are run through at the next EndPump, and the last of them holds.
void FwInput::UseScript(std::vector<FwInputEvent> events)
{
    m_script = std::move(events);
    m_scriptPos = 0;
    m_scripted = true;
}

// Ends a recording in progress even if the new file cannot be opened, and replaces an existing
// file at the path.
bool FwInput::StartRecording(const std::string& path)
{
    StopRecording();
    m_record = std::fopen(path.c_str(), "w");
    if (!m_record) return false;
    std::fputs("# BREEZE RIG input recording: frame, keys held, mouse motion per frame\n",
               m_record);
    // Makes EndPump write the first state even if it equals the last one of an earlier recording.
    m_recordedAny = false;
    return true;
}

void FwInput::StopRecording()
{
    if (m_record) std::fclose(m_record);
    m_record = nullptr;
}

void FwInput::Reset()
{
    // The file must be closed first, since the assignment below overwrites its handle.
    StopRecording();
    *this = FwInput();
}

FwInput& GetInput()
{
    static FwInput input;
    return input;
}

}  // namespace fw
