// tests/engine/services/SettingsTest.cpp — the shipped settings, defaults for a missing file, and one line
// naming the JSON pointer for each bad value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/services/Settings.hpp"

using namespace engine;

// Settings are read from a file or from text, and the log lines captured during the call are
// compared with the exact expected text. The rule under test is that reading still yields usable
// settings: a bad value costs its own key, while an unreadable, oversized or malformed document
// costs every key, and each such fault logs one line. The capture is declared before the read so
// that it hears those lines. Expected defaults mostly come from a default-constructed Settings, so
// the checks follow a change of default.
TEST(Settings, TheShippedSettingsLoadWithoutALine) {
    LogCapture log;
    Settings s = Settings::load(std::string(VILLAGE_ASSET_ROOT) + "/settings.json");
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(s.simulator.initDelaySeconds, 0.5);
    EXPECT_EQ(s.simulator.loadDelaySeconds, 2.0);
    EXPECT_FALSE(s.simulator.interstitialReadyAtStart);
    EXPECT_FALSE(s.simulator.rewardedReadyAtStart);
    EXPECT_EQ(s.simulator.analyticsStatus, "available");
    EXPECT_TRUE(s.simulator.interstitialPacing);
    EXPECT_EQ(s.simulator.interstitialGraceSeconds, 90.0);
    EXPECT_EQ(s.simulator.interstitialIntervalSeconds, 60.0);
    EXPECT_TRUE(s.storeBaseUrl.starts_with("https://"));
    EXPECT_FALSE(s.packageId.empty());
}

TEST(Settings, AMissingFileGivesTheDefaultsWithOneLine) {
    LogCapture log;
    Settings s = Settings::load("/nonexistent/village/settings.json");
    // An ASSERT, because the next check indexes the first line and must not run on an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    // The reason in brackets is the system's own wording for a missing file, so the comparison
    // depends on the platform's error text.
    EXPECT_EQ(log.lines()[0],
              "engine: error: settings: cannot read /nonexistent/village/settings.json (No such file "
              "or directory); using the defaults");
    Settings defaults;
    EXPECT_EQ(s.storeBaseUrl, defaults.storeBaseUrl);
    EXPECT_EQ(s.simulator.fillRate, defaults.simulator.fillRate);
}

TEST(Settings, AFileOverTheSizeLimitIsRefusedUnreadWithOneLine) {
    // Valid settings padded with spaces to a given size: only the size decides.
    const std::string path = ::testing::TempDir() + "village-settings-limit.json";
    const std::string body = R"({"packageId": "com.example.padded"})";
    // The limit is inclusive: a file of exactly kMaxFileBytes is read, and one byte more is
    // refused.
    struct Case {
        size_t size;
        bool read;
    } cases[] = {{Settings::kMaxFileBytes, true}, {Settings::kMaxFileBytes + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        {
            // Binary mode keeps the byte count exact, which a one-byte boundary needs. Opening for
            // writing also empties the file left by the previous case.
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(body.c_str(), f);
            // The body is 35 bytes, so at the 1 MiB limit the padding is 1048576 - 35 = 1048541
            // spaces. Trailing spaces are legal JSON whitespace, so the document stays valid. The
            // subtraction is unsigned: the body must be shorter than the case's size.
            std::string pad(c.size - body.size(), ' ');
            std::fwrite(pad.data(), 1, pad.size(), f);
            std::fclose(f);
        }
        LogCapture log;
        Settings s = Settings::load(path);
        if (c.read) {
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
            EXPECT_EQ(s.packageId, "com.example.padded");
        } else {
            EXPECT_EQ(log.lines(), std::vector<std::string>{"engine: error: settings: " + path + ": " +
                                                            std::to_string(c.size) +
                                                            " bytes, over the limit of 1 MiB; not read, "
                                                            "using the defaults"});
            // The file does hold a valid packageId, so getting the default here shows that its
            // content was not used.
            EXPECT_EQ(s.packageId, Settings{}.packageId);
        }
    }
    std::remove(path.c_str());
}

TEST(Settings, EachBadValueIsOneLineNamingItsPointerAndKeepsItsDefault) {
    // Each document has one fault beside a valid loadDelaySeconds of 3. The faults cover a wrong
    // type, a number out of range, a refused string, an unknown key and a group that is not an
    // object. Each expected line gives the pointer to the fault, and where a default steps in it
    // says so.
    struct Case {
        const char* json;
        const char* line;
    } cases[] = {
        {R"({"simulator": {"fillRate": "high", "loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/simulator/fillRate: expected a number from 0 to 1, found "
         "\"high\"; using 1"},
        {R"({"simulator": {"fillRate": 1.5, "loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/simulator/fillRate: expected a number from 0 to 1, found 1.5; "
         "using 1"},
        {R"({"storeBaseUrl": "http://play.example.com", "simulator": {"loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/storeBaseUrl: expected an https:// address, found "
         "\"http://play.example.com\"; using \"https://play.example.com\""},
        {R"({"packageId": 5, "simulator": {"loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/packageId: expected a package identifier like "
         "\"com.example.game\", "
         "found 5; using \"com.example.villagerush\""},
        {R"({"simulator": {"rewardedReadyAtStart": "yes", "loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/simulator/rewardedReadyAtStart: expected true or false, found "
         "\"yes\"; "
         "using false"},
        {R"({"simulator": {"initDelay": 1, "loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/simulator/initDelay: unknown key; ignored"},
        {R"({"ads": [], "simulator": {"loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/ads: expected an object, found an array; using the defaults of "
         "its keys"},
        {R"({"quality": "ultra", "simulator": {"loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/quality: expected \"auto\" or a quality tier: \"low\", "
         "\"medium\" or \"high\", found \"ultra\"; using \"auto\""},
        {R"({"simulator": {"analyticsStatus": "", "loadDelaySeconds": 3}})",
         "engine: error: settings: s.json:/simulator/analyticsStatus: expected a status name of letters, "
         "digits, '_' "
         "and '-', found \"\"; using \"available\""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Settings s = Settings::parse(c.json, "s.json");
        // Exactly one line also means that the good neighbour logged nothing; the ASSERT guards
        // the index below.
        ASSERT_EQ(log.lines().size(), 1u) << c.json;
        EXPECT_EQ(log.lines()[0], c.line);
        EXPECT_EQ(s.simulator.loadDelaySeconds, 3.0) << "a good neighbour is still read: " << c.json;
        // The same four fields are compared in every case, so a fault in one key is also shown not
        // to disturb the others.
        Settings defaults;
        EXPECT_EQ(s.simulator.fillRate, defaults.simulator.fillRate);
        EXPECT_EQ(s.storeBaseUrl, defaults.storeBaseUrl);
        EXPECT_EQ(s.packageId, defaults.packageId);
        EXPECT_EQ(s.quality, defaults.quality);
    }
}

TEST(Settings, QualityTakesEachTiersNameAndAuto) {
    for (const char* name : {"low", "medium", "high", "auto"}) {
        LogCapture log;
        // The raw strings join into a small document: for "low" the text is {"quality": "low"}.
        Settings s = Settings::parse(std::string(R"({"quality": ")") + name + R"("})", "s.json");
        EXPECT_TRUE(log.lines().empty()) << name;
        EXPECT_EQ(s.quality, name);
    }
}

TEST(Settings, TextThatIsNotASettingsObjectGivesTheDefaultsWithOneLine) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"{\n  \"fillRate\": \n}",
         "engine: error: settings: s.json (line 3, column 1): not valid JSON; using the defaults"},
        {"", "engine: error: settings: s.json (line 1, column 1): not valid JSON; using the defaults"},
        {"{\"simulator\": {\"fillRate\": 0.5,\n \"fillRate\": 1}}",
         "engine: error: settings: s.json:/simulator/fillRate (line 2): duplicate key \"fillRate\"; using "
         "the defaults"},
        {"[1e999]", "engine: error: settings: s.json: holds a number too large to read; using the defaults"},
        {"[1, 2]", "engine: error: settings: s.json: expected an object of settings, found an array; using "
                   "the defaults"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Settings s = Settings::parse(c.text, "s.json");
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(log.lines()[0], c.line);
        EXPECT_EQ(s.simulator.initDelaySeconds, Settings{}.simulator.initDelaySeconds);
    }
}
