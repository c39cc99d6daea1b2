#pragma once
// A player's own file of `key = value` lines (settings, progress). Reading it costs only what
// is damaged: a bad line is reported and left out, the good ones are kept. Writing it never
// leaves half a file behind: a temporary file beside it is written, flushed to the disk and
// renamed over it. Keys this build does not know are kept and written back.

#include <string>
#include <utility>
#include <vector>

namespace fw {

class FwKeyValueFile {
public:
    // Reads path. No file at all is no problem (defaults follow); anything else that keeps
    // a line or the file from being read adds "path:line: what" (line 0: the whole file)
    // to problems. Blank lines and lines starting with # are comments.
    void Load(const std::string& path, std::vector<std::string>& problems);
    // Null when the key is not there.
    const std::string* Get(const std::string& key) const;
    // Replaces the value in the key's place, or adds the key at the end.
    void Set(const std::string& key, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }
    // The line the key was read from, 0 for one set since.
    int LineOf(const std::string& key) const;

    // Writes the header (each line as a comment), then every key in its order; makes the
    // folder when it is missing. False when it could not, and then the old file is whole.
    bool Save(const std::string& path, const std::string& header) const;

private:
    // The key's place in m_entries, or the size when it is not there.
    size_t Find(const std::string& key) const;

    std::vector<std::pair<std::string, std::string>> m_entries;
    std::vector<int> m_lines;
};

// Writes a temporary file beside path, flushes it to the disk and renames it over path
// (making the folder when it is missing): false when it could not, and then the old file is
// whole.
bool FwWriteFileAtomically(const std::string& path, const std::string& text);

// Splits "key = value" (spaces around either trimmed); false for a line that is not one.
bool FwParseKeyValue(const std::string& line, std::string& key, std::string& value);

}  // namespace fw
