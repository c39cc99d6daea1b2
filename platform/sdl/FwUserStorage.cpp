#include "platform/FwUserStorage.h"

namespace fw {

// The file on the disk is the copy that lasts.
void FwRestoreUserFile(const std::string&) {}
void FwPersistUserFile(const std::string&) {}

}  // namespace fw
