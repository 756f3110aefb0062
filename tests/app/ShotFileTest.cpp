// tests/app/ShotFileTest.cpp — a scenario's screenshot lands under the shots folder and replaces only a
// picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/AssetPaths.hpp"
#include "app/ShotFile.hpp"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ShotFile, ARelativeNameGoesUnderTheShotsFolderAndOnlyAPictureIsReplaced) {
    const std::string dir = village::makeTempDir("village-shots");
    ASSERT_FALSE(dir.empty());
    const std::string png("\x89PNG\r\n\x1a\n rest of a picture", 26);
    write(fs::path(dir) / "old.png", png);
    write(fs::path(dir) / "letter.png", "Dear friend, ...");
    write(fs::path(dir) / "short.png", "\x89PNG");
    fs::create_directory(fs::path(dir) / "folder.png");
    fs::create_symlink(fs::path(dir) / "old.png", fs::path(dir) / "link.png");

    struct Case {
        std::string name;
        std::string shots;
        std::string path; // empty: refused
    };
    const Case cases[] = {
        {"new.png", dir, dir + "/new.png"},
        {"new.png", dir + "/", dir + "/new.png"},
        {"sub/new.png", dir, dir + "/sub/new.png"},
        {"new.png", "", "new.png"},                         // no --shots: the working directory
        {dir + "/new.png", "/elsewhere", dir + "/new.png"}, // an absolute name stays where it says
        {"old.png", dir, dir + "/old.png"},                 // a picture is replaced
        {"letter.png", dir, ""},                            // a document named like a picture is not
        {"short.png", dir, ""},                             // nor a file too short to be one
        {"folder.png", dir, ""},
        {"link.png", dir, ""}, // a link may point anywhere: never followed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " under " + c.shots);
        std::string error;
        EXPECT_EQ(village::ShotFile::resolve(c.name, c.shots, error), c.path);
        if (c.path.empty()) {
            EXPECT_NE(error.find("not replaced"), std::string::npos) << error;
        }
    }
    village::removeTree(dir);
}

} // namespace
