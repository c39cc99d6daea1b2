#include "assets/FwGameSystem.h"

namespace fw {

FwGameSystem* GetGameSystem()
{
    static FwGameSystem system;
    return &system;
}

}  // namespace fw
