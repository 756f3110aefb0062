// app/scenario/Scenario.hpp — a parsed scenario script: commands, conditions and references.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace village {

// One step of a reference: `.FIELD`, `[N]`, `.parent`, `/NAME`.
struct RefStep {
    enum class Kind { Field, Index, Parent, Child };
    Kind kind = Kind::Field;
    std::string name;
    long long index = 0;
};

// `TYPE`, `TYPE#2` or `/Root/Child`, then steps.
struct Reference {
    bool fromRoot = false;         // starts with a path of names from a root
    std::string type;              // when not fromRoot
    int ordinal = 1;               // TYPE#N
    std::vector<std::string> path; // when fromRoot
    std::vector<RefStep> steps;
    std::string text; // as written, for messages
};

// A literal in a condition or a bound argument.
struct Literal {
    enum class Kind { None, Int, Float, Bool, String };
    Kind kind = Kind::None;
    long long integer = 0;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::string describe() const;
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };
const char* compareOpText(CompareOp op);

struct Condition {
    enum class Kind {
        Scene,
        Active,
        Inactive,
        Interactable,
        NotInteractable,
        Text,
        Fill,
        Field,
        Static,
        Pref,
        PrefAbsent,
        TimeScale,
        AudioPaused,
        Log,
        LogContains,
        Analytics,
        AnalyticsCount,
        Played,
        Music,
        Banner,
        Mrec,
        SplashShows,
        Interstitials,
        RewardedShows,
        Opened,
        Quit,
        Distance,
        Moved,
        Speed,
        PositionNear,
        OnScreen,
        OffScreen,
        InterstitialsShown,
        Not,
    };
    Kind kind = Kind::Scene;
    Reference ref;
    Reference other;            // Distance: the second object
    double x = 0, y = 0, z = 0; // PositionNear: the point
    double within = 0.01;       // PositionNear
    std::string name;           // scene, pref key, static TYPE, log line, event, clip, prefix
    std::string field;          // static FIELD
    CompareOp op = CompareOp::Eq;
    Literal value;
    bool shown = true;                // banner / mrec
    std::unique_ptr<Condition> inner; // Not
    std::string text;                 // as written
};

// A duration: seconds of frame time at the fixed step, or frames.
struct Duration {
    bool frames = false;
    double amount = 0;
};

struct Command {
    enum class Kind {
        Run,
        Until,
        Expect,
        Press,
        Call,
        Tap,
        Drag,
        KeyDown,
        KeyUp,
        MoveTo,
        MoveToRef,
        Activate,
        Deactivate,
        AdsHoldInit,
        AdsInit,
        AdsRewardedReady,
        AdsRewardedNone,
        AdsInterstitialReady,
        AdsInterstitialNone,
        AdsFinish,
        AdsSkip,
        PrefSet,
        PrefDeleteAll,
        Restart,
        Mark,
        Screenshot,
        TouchDown,
        TouchMove,
        TouchUp,
        Seed,
        PadDown,
        PadUp,
        PadAxis,
        AdsPacingOn,
        AdsPacingOff,
        Screen,
    };
    Kind kind = Kind::Run;
    int line = 0;
    std::string text;                     // the line as written, trimmed
    Duration duration;                    // Run; Until's limit
    bool hasLimit = false;                // Until
    std::shared_ptr<Condition> condition; // Until, Expect
    Reference ref;                        // Press, Call, Move, Activate, Deactivate, Touch… on
    Reference other;                      // MoveToRef
    std::string method;                   // Press, Call
    Literal arg;                          // Press, Call
    double x = 0, y = 0, z = 0;           // Tap and Touch (x, y), MoveTo (x, y, z), PadAxis (x)
    double x2 = 0, y2 = 0;                // Drag
    int frames = 0;                       // Drag
    bool onRef = false;                   // TouchDown, TouchMove: at the centre of `ref`
    int finger = 0;                       // Touch: the script's finger, 0..9
    std::string name;                     // key name, pad button or axis, pref key, screenshot file
    long long integer = 0;                // PrefSet, Seed
    int width = 0, height = 0;            // Screen
};

struct Scenario {
    std::string file;
    std::vector<Command> commands;
};

struct ParseError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    std::string describe() const; // "file:line:column: message"
};

// Parses a whole script; on the first error returns nullopt and fills `error`.
std::optional<Scenario> parseScenario(const std::string& text, const std::string& file, ParseError& error);

// Parses one reference ("Type#2.field[3]/Child"); used by the parser and by tests.
std::optional<Reference> parseReference(const std::string& text, std::string& error);

} // namespace village
