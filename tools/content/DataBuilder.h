#pragma once
// Builds the whole Data/ tree from the sources under content/.

#include <string>

namespace tools {

struct DataBuildOptions {
    std::string contentDir = "content";
    std::string outDir = "Data";
};

// Returns false and sets error when a source is missing or malformed or a
// file cannot be written.
bool BuildData(const DataBuildOptions& options, std::string& error);

}  // namespace tools
