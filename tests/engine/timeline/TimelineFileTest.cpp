// tests/engine/timeline/TimelineFileTest.cpp — timeline files: what a good one gives, what bad ones say.
#include "tests/engine/timeline/TimelineFixture.hpp"

namespace timelinetest {
namespace {

// Runs timeline JSON through the parser and the loader, using files the fixture writes to a
// scratch folder. The parseFile tests hand in their own error list and inspect either the returned
// asset or the messages. The load tests have no such list, so they read the captured log instead.
// Messages are matched by a part of their text, which lets the expected strings begin at the colon
// and leave out the temporary path in front of it.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The clip starting at 2 is written before the one starting at 0, so finding "early" at index 0
// shows that the parser sorts by start and does not keep file order.
TEST_F(TimelineTest, AGoodFileGivesTracksWithClipsInStartOrderAndTheirSettings) {
    std::string path = writeTimeline("good", R"({
      "tracks": [
        { "type": "ProbeTrack", "name": "Lines", "clips": [
            { "start": 2, "duration": 1.5, "settings": { "tag": "late", "count": 3 } },
            { "start": 0, "duration": 1, "easeIn": 0.25, "easeOut": 0.5, "postExtrapolation": "hold",
              "clipIn": 0.5, "speed": 2, "settings": { "tag": "early" } } ] },
        { "type": "ActivationTrack", "clips": [ { "start": 1, "duration": 4 } ] } ] })");
    std::vector<std::string> errors;
    auto asset = engine::TimelineLibrary::parseFile(path, "good", errors);
    // Must be an ASSERT: everything below dereferences the asset. The message checks for an empty
    // list first, because errors[0] on an empty vector is undefined.
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0]);
    // The maximum runs over all tracks: the first ends at 2 + 1.5 = 3.5, the second at 1 + 4 = 5,
    // so the timeline lasts 5.
    EXPECT_EQ(asset->duration, 5.0); // the end of the last clip, none being given
    ASSERT_EQ(asset->tracks.size(), 2u);
    const engine::TimelineTrack& lines = asset->tracks[0];
    EXPECT_EQ(lines.name, "Lines");
    // The second track has no "name" in the file, so its type serves as its name.
    EXPECT_EQ(asset->tracks[1].name, "ActivationTrack");
    ASSERT_EQ(lines.clips.size(), 2u);
    const auto& early = lines.clips[0];
    // The downcast holds because the fixture registers ProbeTrack with ProbeClip as its clip type.
    EXPECT_EQ(static_cast<const ProbeClip&>(*early.asset).tag, "early");
    EXPECT_EQ(early.easeIn, 0.25);
    EXPECT_EQ(early.easeOut, 0.5);
    EXPECT_EQ(early.postExtrapolation, engine::Extrapolation::Hold);
    EXPECT_EQ(early.clipIn, 0.5);
    EXPECT_EQ(early.speed, 2.0);
    const auto& late = static_cast<const ProbeClip&>(*lines.clips[1].asset);
    EXPECT_EQ(late.tag, "late");
    EXPECT_EQ(late.count, 3);
}

// The only clip ends at 9, yet the asset lasts 2: a duration in the file is taken as it stands,
// not stretched to cover the clips.
TEST_F(TimelineTest, TheFileDurationWinsOverTheClips) {
    std::string path = writeTimeline("fixed", R"({ "duration": 2,
      "tracks": [ { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 9 } ] } ] })");
    std::vector<std::string> errors;
    auto asset = engine::TimelineLibrary::parseFile(path, "fixed", errors);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->duration, 2.0);
}

TEST_F(TimelineTest, BadFilesNameThePlaceAndWhatWasExpected) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([1, 2])", ":/ (line 1): expected a timeline (an object with \"tracks\"), found an array"},
        {R"({ "length": 2, "tracks": [] })", ":/length (line 1): unknown key \"length\" in a timeline"},
        {R"({ "duration": -1, "tracks": [] })",
         ":/duration (line 1): expected a number of at least 0, found -1"},
        {R"({ "duration": 1 })", "missing \"tracks\""},
        {R"({ "tracks": [ { "type": "Nope" } ] })",
         ":/tracks/0/type (line 1): unknown track type \"Nope\" (known: ActivationTrack, "},
        {R"({ "tracks": [ { "clips": [] } ] })", ":/tracks/0 (line 1): missing \"type\""},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [ { "start": 0 } ] } ] })",
         ":/tracks/0/clips/0 (line 1): missing \"duration\" (a number)"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 0 } ] } ] })",
         ":/tracks/0/clips/0/duration (line 1): expected a number above 0, found 0"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 1, "fade": 1 } ] } ] })",
         ":/tracks/0/clips/0/fade (line 1): unknown key \"fade\" in a clip"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [
              { "start": 0, "duration": 1, "easeIn": 0.75, "easeOut": 0.5 } ] } ] })",
         ":/tracks/0/clips/0 (line 2): easeIn + easeOut (1.25) is longer than the clip (1)"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [
              { "start": 0, "duration": 1, "postExtrapolation": "loop" } ] } ] })",
         ":/tracks/0/clips/0/postExtrapolation (line 2): expected \"none\" or \"hold\", found \"loop\""},
        {R"({ "tracks": [ { "type": "ActivationTrack", "clips": [
              { "start": 0, "duration": 1, "easeIn": 0.5 } ] } ] })",
         ":/tracks/0/clips/0/easeIn (line 2): ActivationClip clips do not support blending"},
        {R"({ "tracks": [ { "type": "ActivationTrack", "clips": [
              { "start": 0, "duration": 1, "preExtrapolation": "hold" } ] } ] })",
         "clips do not support extrapolation"},
        {R"({ "tracks": [ { "type": "ActivationTrack", "clips": [ { "start": 0, "duration": 1, "speed": 2 } ] } ] })",
         "clips do not support a speed multiplier"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [
              { "start": 0, "duration": 1, "settings": { "tga": "x" } } ] } ] })",
         ":/tracks/0/clips/0/settings/tga (line 2): unknown field \"tga\" in a ProbeClip record"},
        {R"({ "tracks": [ { "type": "ProbeTrack", "clips": [
              { "start": 0, "duration": 1, "settings": { "count": 1.5 } } ] } ] })",
         ":/tracks/0/clips/0/settings/count (line 2): expected an integer, found a number"},
        {R"({ "tracks": [ { "type": "TransformTrack", "clips": [
              { "start": 0, "duration": 1, "settings": { "position": [1, 2] } } ] } ] })",
         ":/tracks/0/clips/0/settings/position (line 2): expected a vector of 3 numbers, found an array"},
        {R"({ "tracks": [ )", "malformed JSON"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names (bad0, bad1 and so on) give each case its own file, so no case reads what
        // another one wrote.
        std::string name = "bad" + std::to_string(n++);
        std::string path = writeTimeline(name, c.json);
        std::vector<std::string> errors;
        // EXPECT rather than ASSERT, so that one failing case does not hide the cases after it;
        // the JSON is printed to tell which one it was.
        EXPECT_FALSE(engine::TimelineLibrary::parseFile(path, name, errors)) << c.json;
        EXPECT_TRUE(anyContains(errors, c.error))
            << "wanted: " << c.error << "\ngot: " << (errors.empty() ? "(nothing)" : errors[0]);
    }
}

// Three faults: a negative start, a negative duration and an unknown track type. They sit in two
// clips and two tracks, so a parser that gave up after the first bad clip or the first bad track
// would report fewer than three.
TEST_F(TimelineTest, EveryErrorOfAFileIsReportedNotJustTheFirst) {
    std::string path = writeTimeline("many", R"({ "tracks": [
      { "type": "ProbeTrack", "clips": [ { "start": -1, "duration": 1 }, { "start": 0, "duration": -2 } ] },
      { "type": "Nope" } ] })");
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::TimelineLibrary::parseFile(path, "many", errors));
    EXPECT_EQ(errors.size(), 3u);
}

// A name may contain a folder, as "scenes/intro" does.
TEST_F(TimelineTest, LoadingByNameCachesGoodFilesAndRereadsBadOnes) {
    writeTimeline("scenes/intro", R"({ "tracks": [] })");
    auto first = engine::TimelineLibrary::load("scenes/intro");
    ASSERT_TRUE(first);
    // Equality here compares the handles, not the contents: the second load has to give back the
    // very asset of the first.
    EXPECT_EQ(engine::TimelineLibrary::load("scenes/intro"), first);

    writeTimeline("broken", R"({ "tracks": 3 })");
    EXPECT_FALSE(engine::TimelineLibrary::load("broken"));
    EXPECT_FALSE(engine::TimelineLibrary::load("broken"));
    // Two failed loads must leave two log entries. If the failure were cached, the second load
    // would have no parse error to report, and the corrected file further down would not be picked
    // up.
    EXPECT_EQ(capture.count("engine: error: timeline: "), 2);
    EXPECT_TRUE(capture.contains(
        "broken.json:/tracks (line 1): expected a list of tracks (an array), found a number"));

    writeTimeline("broken", R"({ "tracks": [] })"); // fixed: the next ask reads it again
    EXPECT_TRUE(engine::TimelineLibrary::load("broken"));
}

TEST_F(TimelineTest, ANameIsNeverAPathAndAMissingFileSaysWhichTimeline) {
    // Drops whatever was logged while the fixture was being built, so both matches below can only
    // come from the two loads.
    capture.clear();
    // Refused for the form of the name, with a different message from the one for a well-formed
    // name that has no file.
    EXPECT_FALSE(engine::TimelineLibrary::load("../secrets"));
    EXPECT_TRUE(capture.contains("engine: error: timeline: \"../secrets\" is not a timeline name"));
    EXPECT_FALSE(engine::TimelineLibrary::load("absent"));
    EXPECT_TRUE(capture.contains("engine: error: timeline: no timeline \"absent\""));
}

} // namespace
} // namespace timelinetest
