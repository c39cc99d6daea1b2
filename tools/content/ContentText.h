#pragma once
// key -> text entries of content/text.txt.

#include <map>
#include <string>

namespace tools {

class ContentText {
public:
    bool Load(const std::string& path, std::string& error);
    // The text of key, or the key itself when it is missing.
    std::string Get(const std::string& key) const;

private:
    std::map<std::string, std::string> m_entries;
};

}  // namespace tools
