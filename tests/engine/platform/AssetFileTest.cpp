// tests/engine/platform/AssetFileTest.cpp — an asset file reads whole through the platform's streams.
#include "engine/platform/AssetFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/platform/Scratch.hpp"

using engine::AssetRead;
using platform_test::Scratch;

namespace {
// Binary mode keeps the bytes exactly as given, and the file is flushed and closed on return,
// ready to be read.
void write(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}
} // namespace

TEST(AssetFile, ReadsEveryByteOrSaysWhyNot) {
    Scratch scratch;
    std::string large(300 * 1024 + 7, '\0'); // several read chunks, with a short last one
    // The pattern repeats every 251 bytes, which does not divide a power-of-two chunk, so a chunk
    // of such a size read twice or out of order would show.
    for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 131 % 251);
    write(scratch.file("large.bin"), large);
    write(scratch.file("empty.json"), "");
    // The explicit length keeps the byte after the nul, where a plain literal would end.
    write(scratch.file("nul.bin"), std::string("a\0b", 3));
    std::filesystem::create_directory(scratch.file("folder.json"));

    struct Case {
        const char* name;
        AssetRead result;
        std::string bytes;
    } cases[] = {
        {"large.bin", AssetRead::ok, large},
        {"empty.json", AssetRead::ok, ""},
        {"nul.bin", AssetRead::ok, std::string("a\0b", 3)},
        {"absent.json", AssetRead::missing, ""},
        {"folder.json", AssetRead::missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so a failed read must also clear what the caller had.
        std::string bytes = "left over";
        std::string why;
        EXPECT_EQ(engine::readAssetFile(scratch.file(c.name), bytes, &why), c.result);
        EXPECT_EQ(bytes.size(), c.bytes.size());
        // Compared as a bool so that a failure does not print 300 KB.
        EXPECT_TRUE(bytes == c.bytes);
        EXPECT_EQ(why.empty(), c.result == AssetRead::ok) << why;
    }
}
