#pragma once
// OpenAL with the extensions the engine uses: OpenAL Soft on the desktop, the browser's Web
// Audio (through emscripten) on the web, which has no extension header.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>

#if defined(__EMSCRIPTEN__)
// Web Audio takes float samples and the spatialize switch; loopback rendering is absent
// (alcIsExtensionPresent says so) and sound/web stands in for its calls.
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#define ALC_CONNECTED 0x313
extern "C" {
ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar* deviceName);
ALCboolean alcIsRenderFormatSupportedSOFT(ALCdevice* device, ALCsizei freq, ALCenum channels,
                                          ALCenum type);
void alcRenderSamplesSOFT(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
}
#else
#include <AL/alext.h>
#endif
