// A browser mixes in Web Audio and cannot render into memory: a silent engine asked for
// here finds no loopback device and plays nothing.
#include "sound/FwAlApi.h"

extern "C" {

ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar*) { return nullptr; }

ALCboolean alcIsRenderFormatSupportedSOFT(ALCdevice*, ALCsizei, ALCenum, ALCenum)
{
    return ALC_FALSE;
}

void alcRenderSamplesSOFT(ALCdevice*, ALCvoid*, ALCsizei) {}
}
