#pragma once
// One loaded WAV file. Objects share it through the sound cache and each makes
// its own instances from it.

#include <memory>
#include <string>

namespace fw {

class FwAudioBuffer;
class FwSoundInstance;

class FwSoundEffect : public std::enable_shared_from_this<FwSoundEffect> {
public:
    // Needs a running sound manager. The path's case need not match the file's.
    // A failed load keeps what an earlier load left.
    bool Load(const std::string& path);
    // Empty when there is no engine or nothing was loaded.
    std::shared_ptr<FwSoundInstance> CreateInstance(bool use3D);

    bool IsLoaded() const { return m_effect != nullptr; }
    const std::string& Path() const { return m_path; }

private:
    // Shared with the voices that play it, so a second Load never pulls the data
    // from under a playing voice.
    std::shared_ptr<FwAudioBuffer> m_effect;
    std::string m_path;
};

}  // namespace fw
