/*
 * Picks the player's language and words the start-up messages in it. The language comes from the
 * browser if it names one, otherwise from the locale variables, and callers pass it to each
 * message function. These only build text; showing or printing it is left to the caller.
 */
#include "app/FwMessages.h"

#include <cstdlib>

#include "platform/FwWindow.h"

namespace fw {

namespace {

// Only the first two letters count, in lower case, so "ja" and "ja_JP.UTF-8" both match.
bool Japanese(const std::string& tag) { return tag.size() >= 2 && tag.compare(0, 2, "ja") == 0; }

}  // namespace

FwLanguage FwLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return Japanese(value) ? FwLanguage::Japanese : FwLanguage::English;
    return FwLanguage::English;
}

FwLanguage FwPlayerLanguage()
{
    const std::string page = FwPreferredLanguage();
    if (!page.empty()) return Japanese(page) ? FwLanguage::Japanese : FwLanguage::English;
    return FwLanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

FwMessage FwNoWindowMessage(FwLanguage language)
{
    if (language == FwLanguage::Japanese)
        return {"エラー", "ウィンドウ作成に失敗: ディスプレイを開けません"};
    return {"Error", "no display could be opened, so the game has no window to play in"};
}

FwMessage FwGraphicsMessage(FwLanguage language, FwGpuFailure failure, const std::string& found)
{
    const bool ja = language == FwLanguage::Japanese;
    const std::string caption = ja ? "OpenGL初期化失敗" : "Graphics could not start";
    switch (failure) {
        case FwGpuFailure::NoContext:
        case FwGpuFailure::OldVersion:
            // Both failures share their text; what tells them apart for the player is whether a
            // version was found, such as 3.1.
            if (found.empty())
                return {caption, ja ? "OpenGL 3.3 が必要ですが、OpenGL を使えません"
                                    : "OpenGL 3.3 is needed, and no OpenGL could be started"};
            return {caption, ja ? "OpenGL 3.3 が必要です (この環境は OpenGL " + found + ")"
                                : "OpenGL 3.3 is needed; this machine offers OpenGL " + found};
        case FwGpuFailure::Targets:
        // None has no text of its own and falls to the buffer message, so a caller gets a message
        // for either value.
        case FwGpuFailure::None:
            break;
    }
    return {caption, ja ? "描画先のバッファを作成できません"
                        : "the picture's buffers could not be made (out of video memory?)"};
}

FwMessage FwSoundMessage(FwLanguage language)
{
    if (language == FwLanguage::Japanese) return {"サウンド初期化失敗", "OpenAL を開始できません"};
    return {"Sound could not start", "OpenAL could not be started"};
}

std::string FwSilentNotice(FwLanguage language)
{
    if (language == FwLanguage::Japanese)
        return "サウンドデバイスがありません: 音声なしでプレイします";
    return "no sound device: the game plays silent";
}

FwMessage FwNoDataMessage(FwLanguage language, const std::vector<std::string>& searched)
{
    const bool ja = language == FwLanguage::Japanese;
    std::string text = ja ? "遊べるステージがありません。探したフォルダ:\n"
                          : "there is nothing to play: no stage list in\n";
    // One indented line per folder, so the build hint that follows starts on a line of its own.
    for (const std::string& folder : searched) text += "  " + folder + "\n";
    text += ja ? "Data/ は `bash scripts/run.sh`、または `breeze-tool build-data --content content "
                 "--out Data` で作成できます (--data で別のフォルダを指定できます)"
               : "Build Data/ with `bash scripts/run.sh` (or `breeze-tool build-data --content "
                 "content --out Data`), or name a folder with --data DIR";
    return {ja ? "データがありません" : "No game data", text};
}

}  // namespace fw
