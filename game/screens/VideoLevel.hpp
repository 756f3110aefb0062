// game/screens/VideoLevel.hpp — the level a play scene plays: the one granted through a rewarded video
// while that grant holds, else the profile's Level; and the end of the grant.
#pragma once

// The grant is IFRewardVedioLevel of GameManager with LevelToPLayOnVideo of LevelSelection, set when
// the video for a locked level has been watched. It is for one play, in whichever flow the next start
// leads to: both flows play the granted level, unlock nothing with it and offer neither Next nor
// Replay, and the grant ends when that level is left by any way, when a level is picked through the
// level buttons and when level selection is left without playing it. A grant that outlived its play
// would hand the level to every later start of the run, of either flow.
class VideoLevel {
public:
    static bool Granted();
    // The level to play out of a mode's list of `levelCount`: the granted level and the stored one
    // alike are kept within the list (with one line per run for one outside it), since each becomes
    // an index into the mode's level lists.
    static int LevelToPlay(int levelCount);
    static void End();
};
