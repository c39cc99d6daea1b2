// The player-data fuzzers link FwInput for its script parser, without the window it would
// capture the pointer in.

#include "platform/FwInput.h"

namespace fw {

void FwSetRelativePointer(bool) {}

}  // namespace fw
