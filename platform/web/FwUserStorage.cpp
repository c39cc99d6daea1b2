#include "platform/FwUserStorage.h"

#include <emscripten.h>

#include <cstdio>

// The page's localStorage keeps each file under "breeze-rig:" and its path, one character a
// byte, so any file comes back exactly. Storage may be missing, refused (cookies blocked) or
// full: then the game carries on and only forgets.

// 1 when the copy was put there or there is none.
EM_JS(int, BreezeStorageRestore, (const char* pathText), {
    const path = UTF8ToString(pathText);
    try {
        const text = localStorage.getItem("breeze-rig:" + path);
        if (text == null) return 1;
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        FS.mkdirTree(PATH.dirname(path));
        FS.writeFile(path, bytes);
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1 when the copy is kept (or forgotten, the file being gone).
EM_JS(int, BreezeStoragePersist, (const char* pathText), {
    const path = UTF8ToString(pathText);
    try {
        const key = "breeze-rig:" + path;
        if (!FS.analyzePath(path).exists) {
            localStorage.removeItem(key);
            return 1;
        }
        const bytes = FS.readFile(path);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        localStorage.setItem(key, text);
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace fw {

void FwRestoreUserFile(const std::string& path)
{
    if (!BreezeStorageRestore(path.c_str()))
        std::fprintf(stderr, "breeze-rig: %s: the page's storage cannot give it back\n",
                     path.c_str());
}

void FwPersistUserFile(const std::string& path)
{
    if (!BreezeStoragePersist(path.c_str()))
        std::fprintf(stderr, "breeze-rig: %s: the page's storage cannot keep it\n", path.c_str());
}

}  // namespace fw

// The page's tests reach the two through Module.ccall.
extern "C" {
EMSCRIPTEN_KEEPALIVE void BreezeRestoreUserFile(const char* path) { fw::FwRestoreUserFile(path); }
EMSCRIPTEN_KEEPALIVE void BreezePersistUserFile(const char* path) { fw::FwPersistUserFile(path); }
}
