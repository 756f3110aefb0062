// fuzz/FuzzScene.cpp — fuzz entry: one input parsed and checked both as a scene file and as a template.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/SceneFiles.hpp"
#include "engine/data/SceneLoader.hpp"
#include "fuzz/FuzzAssets.hpp"

// Each input gets a fresh SceneFiles (no cache between inputs) over a scratch assets root that links
// the game's own folders, so that an input naming a real template, material or sprite reaches it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    village::fuzz::prepareAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = village::fuzz::prepareAssets();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string scene = root + "/scenes/fuzz_input.json";
    const std::string tmpl = root + "/templates/fuzz/input.json";
    for (const std::string* file : {&scene, &tmpl}) {
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string error;
    engine::SceneLoader::validateFile(root, scene, error);
    engine::SceneFiles files(root);
    std::vector<std::string> errors;
    files.findTemplate("fuzz/input", errors);
    return 0;
}
