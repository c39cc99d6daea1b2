#pragma once
// Writes the files of the Data/ tree. Each file is written to a temporary name
// and renamed into place, so a game or test reading Data/ meanwhile sees either
// the old or the new file. Files an earlier run wrote and this one did not are
// removed (the list is kept in .manifest inside the tree).

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class DataWriter {
public:
    explicit DataWriter(std::string root) : m_root(std::move(root)) {}

    // path is relative to the root, with forward slashes.
    bool Write(const std::string& path, const std::string& bytes);
    bool Write(const std::string& path, const std::vector<uint8_t>& bytes);
    // Removes files of the previous manifest not written now, writes the new one.
    bool Finish();

    const std::string& Root() const { return m_root; }
    const std::vector<std::string>& Written() const { return m_written; }
    const std::string& Error() const { return m_error; }

private:
    bool WriteBytes(const std::string& path, const void* data, size_t size);

    std::string m_root;
    std::vector<std::string> m_written;
    std::string m_error;
};

}  // namespace tools
