#pragma once
// A player's own files outliving the run. On the desktop they are on the disk already; a
// browser's file system is gone with the page, so there each file is copied into the page's
// own storage after it is written and back before it is read.

#include <string>

namespace fw {

// Before reading path: puts the kept copy there, if the page has one (folders made).
void FwRestoreUserFile(const std::string& path);
// After writing path: keeps a copy of it, or forgets the copy when the file is gone.
void FwPersistUserFile(const std::string& path);

}  // namespace fw
