#pragma once
// What the game says to the player when it cannot start or plays on without something: in
// English, or in Japanese when the player's language is Japanese.

#include <string>
#include <vector>

#include "graphics/FwDirect3D.h"

namespace fw {

enum class FwLanguage { English, Japanese };

// The language of a POSIX locale: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty decides ("ja", "ja_JP.UTF-8" are Japanese); any may be null.
FwLanguage FwLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The player's: the browser's language on the page, else the locale of the environment.
FwLanguage FwPlayerLanguage();

struct FwMessage {
    std::string caption;
    std::string text;
};

FwMessage FwNoWindowMessage(FwLanguage language);
// The graphics could not start: which step failed, and the OpenGL version found, if any.
FwMessage FwGraphicsMessage(FwLanguage language, FwGpuFailure failure, const std::string& found);
FwMessage FwSoundMessage(FwLanguage language);
// Said once when there is no sound device: the game plays on, silent.
std::string FwSilentNotice(FwLanguage language);
// Nothing to play: the folders searched, and how to build the game's data.
FwMessage FwNoDataMessage(FwLanguage language, const std::vector<std::string>& searched);

}  // namespace fw
