#pragma once
// A player's own file of `key = value` lines (settings, progress). Reading it costs only what
// is damaged: a bad line is reported and left out, the good ones are kept. Everything read is
// bounded before it is read, and only plain files are opened, so no file can stall the start.
// Writing never leaves half a file behind: a temporary file of its own name is written beside
// it, flushed to the disk and renamed over it, and the folder is synced. Keys this build does
// not know are kept and written back.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

// Bounds on what a player's file may hold: more is damage, not the game's.
constexpr size_t kMostKeyFileBytes = 1 << 20;
constexpr size_t kLongestKeyLine = 4096;
constexpr size_t kMostKeys = 1024;
// Problems named one by one; the rest are counted in one line.
constexpr size_t kMostProblems = 20;

enum class FwReadResult { Missing, Read, Refused };
// Reads a plain file of at most mostBytes. Missing: there is none. Refused: why says what it
// is instead ("a folder, not a file", "not a plain file", "larger than N bytes", ...).
FwReadResult FwReadPlainFile(const std::string& path, size_t mostBytes, std::string& text,
                             std::string& why);

class FwKeyValueFile {
public:
    // Reads path. No file at all is no problem (defaults follow); anything else that keeps
    // a line or the file from being read adds "path:line: what" (line 0: the whole file)
    // to problems. Blank lines and lines starting with # are comments.
    void Load(const std::string& path, std::vector<std::string>& problems);
    // The same for text already read; path names it in the problems.
    void Parse(const std::string& text, const std::string& path,
               std::vector<std::string>& problems);
    // Null when the key is not there.
    const std::string* Get(const std::string& key) const;
    // Replaces the value in the key's place, or adds the key at the end.
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);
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
    std::unordered_map<std::string, size_t> m_index;
};

// Writes a uniquely named temporary file beside path, flushes it to the disk, renames it over
// path and syncs the folder (making the folder when it is missing). A symlinked path is
// written through to its target. False when it could not, and then the old file is whole.
bool FwWriteFileAtomically(const std::string& path, const std::string& text);

// Holds an exclusive lock on a folder's lock file for its lifetime (made with the folder when
// missing), so that games running at once take turns to read, merge and write. Waits for the
// lock; where no lock can be had the holder goes on unlocked.
class FwFolderLock {
public:
    explicit FwFolderLock(const std::string& folder);
    ~FwFolderLock();
    FwFolderLock(const FwFolderLock&) = delete;
    FwFolderLock& operator=(const FwFolderLock&) = delete;

private:
    int m_fd = -1;
};

// Says the problems found reading path on stderr, one line each, in the file's order
// whichever reader found them; past kMostProblems they are counted in one line.
void FwReportProblems(std::vector<std::string> problems, const std::string& path);

// Splits "key = value" (spaces around either trimmed); false for a line that is not one.
bool FwParseKeyValue(const std::string& line, std::string& key, std::string& value);

}  // namespace fw
