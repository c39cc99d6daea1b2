// libFuzzer target for the glTF loader: the input is written to a file and
// loaded as the game loads models. The first byte picks the text or binary
// reader, so one corpus covers both. Whatever loads must hold together: every
// face within its node's vertices, every subset within its faces, every
// material index within the materials.

#include <cstdint>
#include <cstdio>
#include <string>

#include "assets/FwGLTFModel.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

void CheckModel(const fw::FwGLTFModel& model)
{
    Check(!model.materials.empty());
    for (const auto& node : model.nodes) {
        const size_t vertices = node->vertices.size();
        for (const fw::FwFace& f : node->faces)
            for (uint32_t index : f.index) Check(index < vertices);
        size_t next = 0;
        for (const fw::FwSubset& s : node->subsets) {
            Check(s.faceStart == next);
            next += s.faceCount;
            Check(s.materialIndex >= 0 &&
                  static_cast<size_t>(s.materialIndex) < model.materials.size());
        }
        Check(next == node->faces.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The loader reports on standard output; thousands of runs a second would drown the log.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const fw::fuzz::FuzzFolder folder("gltf");
    const std::string path = folder.Path() + ((data[0] & 1) ? "/model.glb" : "/model.gltf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    if (auto model = fw::FwLoadGLTFModel(path)) CheckModel(*model);
    std::remove(path.c_str());
    return 0;
}
