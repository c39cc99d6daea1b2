#pragma once
// One JSON object per frame for checking a run from outside: the scene adds its own
// keys, the application the frame number and the sounds started. Floats are printed
// with nine significant digits so they read back as the same float.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "math/FwMath.h"

namespace fw {

class FwTraceRecord {
public:
    void Add(const char* key, float value);
    void Add(const char* key, int value);
    void Add(const char* key, uint64_t value);
    void Add(const char* key, bool value);
    void Add(const char* key, const char* value);
    void Add(const char* key, float3 value);
    void Add(const char* key, const std::vector<bool>& values);
    void Add(const char* key, const std::vector<std::string>& values);
    void Add(const char* key, const FwTraceRecord& object);
    void AddNull(const char* key);
    // The object, without a line break.
    std::string Text() const { return m_text + "}"; }

private:
    void Key(const char* key);

    std::string m_text = "{";
};

// Writes one record a line; flushed at every line so a crash keeps what came before.
class FwTraceFile {
public:
    FwTraceFile() = default;
    FwTraceFile(const FwTraceFile&) = delete;
    FwTraceFile& operator=(const FwTraceFile&) = delete;
    ~FwTraceFile() { Close(); }

    bool Open(const std::string& path);
    void Write(const FwTraceRecord& record);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
};

}  // namespace fw
