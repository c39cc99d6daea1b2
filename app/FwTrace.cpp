/*
 * Builds JSON objects as text, member by member, and writes each as one line to a file. The Add
 * overloads call Key for the comma and the name, then append the value. The text stays without its
 * closing brace until Text returns a closed copy, so a record can still grow after it was printed
 * or nested in another.
 */
#include "app/FwTrace.h"

#include <cmath>

namespace fw {

namespace {

std::string Number(float value)
{
    // JSON has no infinities or NaN; a broken value must still leave a readable line.
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: such bytes would be negative and count as
            // control characters.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

void FwTraceRecord::Key(const char* key)
{
    // The text starts as a single brace, so a longer one already has a member and needs a comma.
    // Repeated keys are not noticed.
    if (m_text.size() > 1) m_text += ',';
    m_text += Quoted(key) + ':';
}

void FwTraceRecord::Add(const char* key, float value)
{
    Key(key);
    m_text += Number(value);
}

void FwTraceRecord::Add(const char* key, int value)
{
    Key(key);
    m_text += std::to_string(value);
}

void FwTraceRecord::Add(const char* key, uint64_t value)
{
    Key(key);
    m_text += std::to_string(value);
}

void FwTraceRecord::Add(const char* key, bool value)
{
    Key(key);
    m_text += value ? "true" : "false";
}

void FwTraceRecord::Add(const char* key, const char* value)
{
    Key(key);
    m_text += Quoted(value);
}

void FwTraceRecord::Add(const char* key, const FwTraceRecord& object)
{
    Key(key);
    m_text += object.Text();
}

void FwTraceRecord::AddNull(const char* key)
{
    Key(key);
    m_text += "null";
}

void FwTraceRecord::Add(const char* key, float3 value)
{
    Key(key);
    m_text += "[" + Number(value.x) + "," + Number(value.y) + "," + Number(value.z) + "]";
}

void FwTraceRecord::Add(const char* key, const std::vector<bool>& values)
{
    Key(key);
    m_text += '[';
    for (size_t i = 0; i < values.size(); ++i)
        m_text += (i ? "," : "") + std::string(values[i] ? "true" : "false");
    m_text += ']';
}

void FwTraceRecord::Add(const char* key, const std::vector<std::string>& values)
{
    Key(key);
    m_text += '[';
    // Only items after the first get a comma; an empty list gives [].
    for (size_t i = 0; i < values.size(); ++i) m_text += (i ? "," : "") + Quoted(values[i]);
    m_text += ']';
}

bool FwTraceFile::Open(const std::string& path)
{
    // Closes an earlier file first, so its handle is not lost.
    Close();
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void FwTraceFile::Write(const FwTraceRecord& record)
{
    if (!m_file) return;
    const std::string line = record.Text() + "\n";
    std::fputs(line.c_str(), m_file);
    std::fflush(m_file);
}

void FwTraceFile::Close()
{
    if (m_file) std::fclose(m_file);
    // Cleared so that a second Close, or the destructor after it, does nothing.
    m_file = nullptr;
}

}  // namespace fw
