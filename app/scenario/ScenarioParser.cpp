// app/scenario/ScenarioParser.cpp — the line grammar of scenario scripts.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/scenario/Scenario.hpp"
#include "engine/input/Input.hpp"

namespace village {

namespace {

// One word of a line, as tokenize cuts it. Keywords, numbers and references are read from raw, so
// the quotes inside a reference reach parseReference; value means something only when isString is
// set. The column counts from 1.
struct Token {
    std::string raw;   // as written (quotes kept)
    std::string value; // for a pure string literal: the unescaped text
    bool isString = false;
    int column = 1;
};

// What went wrong and where in the line; parseScenario adds the file and line number to make a
// ParseError.
struct Failure {
    int column;
    std::string message;
};

// Splits a line into tokens at white space outside quotes and drops a trailing comment.
bool tokenize(const std::string& line, std::vector<Token>& out, Failure& fail) {
    // Each round of this loop skips white space and then takes one token. A quoted stretch may sit
    // inside a token, so /"Main Menu"/Play stays whole although it holds a space. An empty or
    // blank line leaves out empty and still succeeds.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // Tested only where a token would begin, so the # in Door#2 is part of the token while the
        // one in "run 2s # wait" ends the line.
        if (line[i] == '#') break; // a comment at the start or after white space
        Token t;
        t.column = static_cast<int>(i) + 1;
        // Stays true only while the token is made of quoted text alone; a character outside quotes
        // clears it below.
        bool pure = line[i] == '"';
        int segments = 0;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '"') {
                ++segments;
                // Kept so that an unterminated string is reported at its opening quote, not at the
                // end of the line where the loop gives up.
                size_t start = i;
                t.raw += line[i++];
                std::string text;
                bool closed = false;
                while (i < line.size()) {
                    char c = line[i];
                    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        text += line[i + 1];
                        t.raw += line.substr(i, 2);
                        i += 2;
                        continue;
                    }
                    t.raw += c;
                    ++i;
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    text += c;
                }
                if (!closed) {
                    fail = {static_cast<int>(start) + 1, "unterminated string"};
                    return false;
                }
                // A later segment overwrites an earlier one, which does no harm: value is read
                // only for tokens of a single segment.
                t.value = text;
            } else {
                pure = false;
                t.raw += line[i++];
            }
        }
        // "abc" is a string, but "a""b" has two segments and /"a" starts outside quotes, so both
        // are left as plain tokens for parseReference or the keyword tests to judge.
        t.isString =
            pure && segments == 1 && t.raw.front() == '"' && t.raw.back() == '"' && t.raw.size() >= 2;
        out.push_back(std::move(t));
    }
    return true;
}

// The casts to unsigned char, here and below, are needed because the cctype functions are
// undefined for negative values, which a plain char can hold for bytes outside ASCII.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The whole string must be a number: "3x" leaves end on the x and fails. A number too large, such
// as 1e999, comes back as infinity and is refused by isfinite. The out argument may be written
// even when the result is false, so callers use it only on success.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // "nan" and "inf" read as numbers to strtod, but no coordinate or limit means them.
    return end && *end == '\0' && end != s.c_str() && std::isfinite(out);
}

bool parseInteger(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would otherwise make a good number fail.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && end != s.c_str();
}

// The order of the tests decides the kind. Quoted text comes first, so "5" and "true" in quotes
// stay strings; then the two bare booleans, then integers, then floats. A token that fits none of
// them is refused.
bool parseLiteral(const Token& t, Literal& out) {
    if (t.isString) {
        out.kind = Literal::Kind::String;
        out.text = t.value;
        return true;
    }
    if (t.raw == "true" || t.raw == "false") {
        out.kind = Literal::Kind::Bool;
        out.boolean = t.raw == "true";
        return true;
    }
    long long i;
    // A point or an exponent makes a float even when the value is whole: 5 is Int, 5.0 and 1e3 are
    // Float. An integer too long for a long long, such as 99999999999999999999, fails here and is
    // read as a Float below.
    if (t.raw.find_first_of(".eE") == std::string::npos && parseInteger(t.raw, i)) {
        out.kind = Literal::Kind::Int;
        out.integer = i;
        return true;
    }
    double d;
    if (parseNumber(t.raw, d)) {
        out.kind = Literal::Kind::Float;
        out.number = d;
        return true;
    }
    return false;
}

// The longest time a line may name: far beyond any replay (a week of play), and small enough that the
// frame count it becomes stays exact in a double and far inside a long long at any step --step takes.
constexpr double kMaxSeconds = 7 * 24 * 3600.0;
// 604800 seconds times 1000 gives 604800000 frames, the limit for times written with f.
constexpr double kMaxFrames = kMaxSeconds * 1000.0;

// Reads a number with its unit as the last character: 2.5s gives amount 2.5 with frames false, 30f
// gives amount 30 with frames true. Zero is allowed. The output is written only once every test
// has passed.
bool parseDuration(const Token& t, Duration& out) {
    // At least two characters are needed, one for the number and one for the unit, so a lone "s"
    // is refused.
    if (t.raw.size() < 2 || t.isString) return false;
    char unit = t.raw.back();
    std::string num = t.raw.substr(0, t.raw.size() - 1);
    double d;
    if ((unit != 's' && unit != 'f') || !parseNumber(num, d) || d < 0) return false;
    // Checked as doubles first: converting a value outside long long's range is undefined.
    if (d > (unit == 's' ? kMaxSeconds : kMaxFrames)) return false;
    // Part of a second has a meaning but part of a frame has none: 2.5s is accepted and 2.5f is
    // not.
    if (unit == 'f' && d != std::floor(d)) return false;
    out.frames = unit == 'f';
    out.amount = d;
    return true;
}

bool screenshotNameAllowed(const std::string& name) {
    const std::string suffix = ".png";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t start = 0; start <= name.size();) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return false;
        // After the last component start becomes size + 1, which ends the loop; a name that ends
        // in '/' would still have its empty last part looked at.
        start = slash + 1;
    }
    return true;
}

// Compares the whole token, so "<" cannot match the start of "<=" and the order of the table does
// not matter. op is left untouched when nothing matches.
bool parseOp(const std::string& s, CompareOp& op) {
    static const struct {
        const char* text;
        CompareOp op;
    } ops[] = {{"==", CompareOp::Eq},
               {"!=", CompareOp::Ne},
               {"<", CompareOp::Lt},
               {"<=", CompareOp::Le},
               {">", CompareOp::Gt},
               {">=", CompareOp::Ge},
               {"contains", CompareOp::Contains}};
    for (auto& o : ops)
        if (s == o.text) {
            op = o.op;
            return true;
        }
    return false;
}

// Reads a name in a path: a quoted string or a run of characters up to '/', '.', '[' or '#'.
bool readName(const std::string& s, size_t& i, std::string& out, std::string& error) {
    // Quotes let a name hold the characters that otherwise end it: /"a.b"/c has the names a.b and
    // c. On success i stands just after the name, past the closing quote if there was one, and the
    // caller decides whether what follows is allowed. A quoted name may be empty, a bare one may
    // not.
    out.clear();
    if (i < s.size() && s[i] == '"') {
        ++i;
        while (i < s.size() && s[i] != '"') {
            // A backslash makes the next character literal, so \" does not close the name. The
            // backslash itself is dropped.
            if (s[i] == '\\' && i + 1 < s.size()) ++i;
            out += s[i++];
        }
        if (i >= s.size()) {
            error = "unterminated quoted name";
            return false;
        }
        ++i;
        return true;
    }
    while (i < s.size() && s[i] != '/' && s[i] != '.' && s[i] != '[' && s[i] != '"') out += s[i++];
    if (out.empty()) {
        error = "expected a name";
        return false;
    }
    return true;
}

// Reads the tokens of one line from left to right with a single cursor, pos_. The helpers move it
// past a token only after accepting it, because fail takes its column from the token under the
// cursor; code that finds a fault after moving on has to step back first. Methods return false
// with the Failure filled in, which lets callers chain them with && and stop at the first error.
class LineParser {
public:
    // Takes the tokens over, so the caller must be done with them. The list must not be empty for
    // command, which looks at the first token without a test.
    explicit LineParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    bool command(Command& cmd, Failure& fail);

private:
    bool more() const { return pos_ < t_.size(); }
    const Token& peek() const { return t_[pos_]; }
    bool fail(Failure& f, const std::string& msg) {
        // With no token left, the column is the one just after the last token: for "run" alone, 1
        // + 3 gives 4, the place where the missing time belongs.
        f.column = more() ? peek().column : (t_.empty() ? 1 : t_.back().column + int(t_.back().raw.size()));
        f.message = msg;
        return false;
    }
    bool word(const char* w) {
        // A quoted token is not a keyword, so a key or name that happens to be spelled like one
        // can still be written in quotes.
        if (more() && !peek().isString && peek().raw == w) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Called when a command is complete, so that leftover tokens are an error instead of being
    // silently ignored.
    bool end(Failure& f) {
        if (more()) return fail(f, "unexpected \"" + peek().raw + "\"");
        return true;
    }
    bool reference(Reference& out, Failure& f);
    bool refMethod(Reference& ref, std::string& method, Failure& f);
    bool number(double& out, Failure& f, const char* what);
    bool condition(Condition& c, Failure& f);
    bool compare(Condition& c, Failure& f, bool allowContains);
    bool orderedNumber(Condition& c, Failure& f);
    bool finger(Command& cmd, Failure& f);
    bool touch(Command& cmd, Failure& f);
    bool pad(Command& cmd, Failure& f);

    std::vector<Token> t_;
    size_t pos_ = 0;
};

bool LineParser::reference(Reference& out, Failure& f) {
    if (!more()) return fail(f, "expected a reference");
    std::string error;
    // Given raw and not value, since parseReference needs the quotes to tell a '/' or '.' inside a
    // name from a separator.
    auto r = parseReference(peek().raw, error);
    if (!r) return fail(f, error);
    out = std::move(*r);
    ++pos_;
    return true;
}

// Reads the token as an ordinary reference and then takes its last field step off as the method:
// Door#2.Open leaves the reference Door#2 and the method Open. A token ending in .parent, [N] or
// /child has no field step at its end and is refused.
bool LineParser::refMethod(Reference& ref, std::string& method, Failure& f) {
    if (!more()) return fail(f, "expected REF.METHOD");
    Token tok = peek();
    if (!reference(ref, f)) return false;
    if (ref.steps.empty() || ref.steps.back().kind != RefStep::Kind::Field) {
        // reference has already moved past the token; stepping back puts the error's column on it.
        --pos_;
        return fail(f, "expected REF.METHOD, found \"" + tok.raw + "\"");
    }
    method = ref.steps.back().name;
    ref.steps.pop_back();
    // A field name holds only letters, digits and '_', so the last '.' in the text is the one
    // before the method, even if a quoted name earlier in the path has dots of its own.
    ref.text = ref.text.substr(0, ref.text.rfind('.'));
    return true;
}

bool LineParser::number(double& out, Failure& f, const char* what) {
    if (!more() || peek().isString || !parseNumber(peek().raw, out))
        return fail(f, std::string("expected ") + what);
    ++pos_;
    return true;
}

// Reads an operator and a literal of whatever kind. Which kinds make sense depends on the
// condition, so the caller checks c.value.kind afterwards where it matters.
bool LineParser::compare(Condition& c, Failure& f, bool allowContains) {
    if (!more() || !parseOp(peek().raw, c.op) || (!allowContains && c.op == CompareOp::Contains))
        return fail(f, allowContains ? "expected ==, !=, <, <=, >, >= or contains"
                                     : "expected ==, !=, <, <=, > or >=");
    ++pos_;
    if (!more() || !parseLiteral(peek(), c.value)) return fail(f, "expected a value");
    ++pos_;
    return true;
}

// `< N`, `<= N`, `> N` or `>= N`: the comparisons a measured distance or speed is given with.
bool LineParser::orderedNumber(Condition& c, Failure& f) {
    if (!more() || !parseOp(peek().raw, c.op) || c.op == CompareOp::Eq || c.op == CompareOp::Ne ||
        c.op == CompareOp::Contains)
        return fail(f, "expected <, <=, > or >=");
    ++pos_;
    double n;
    if (!number(n, f, "a number")) return false;
    // The value is stored as a Float even when it is written as a whole number, so "< 3" and "<
    // 3.0" give the same condition.
    c.value.kind = Literal::Kind::Float;
    c.value.number = n;
    return true;
}

// Reads one condition, from its keyword up to the last token that belongs to it, and leaves the
// rest for the caller: command looks for "within" next and then requires the end of the line. It
// calls itself for "not".
bool LineParser::condition(Condition& c, Failure& f) {
    size_t startTok = pos_;
    if (!more()) return fail(f, "expected a condition");
    std::string w = peek().raw;
    // For arguments that must be in double quotes; it stores the unescaped text.
    auto nameArg = [&](std::string& out, const char* what) {
        if (!more() || !peek().isString)
            return fail(f, std::string("expected ") + what + " in double quotes");
        out = peek().value;
        ++pos_;
        return true;
    };
    // For names that need quotes only when they hold white space: scene Menu and scene "Main Menu"
    // are both accepted.
    auto bareOrString = [&](std::string& out, const char* what) {
        if (!more()) return fail(f, std::string("expected ") + what);
        out = peek().isString ? peek().value : peek().raw;
        ++pos_;
        return true;
    };
    // Moves past the keyword, so the branches start at its arguments; the last branch steps back
    // to report an unknown keyword at its own column.
    ++pos_;
    using K = Condition::Kind;
    bool ok = true;
    if (w == "not") {
        if (more() && peek().raw == "audio-paused") {
            ++pos_;
            c.kind = K::Not;
            c.inner = std::make_unique<Condition>();
            c.inner->kind = K::AudioPaused;
            c.inner->text = "audio-paused";
        } else {
            c.kind = K::Not;
            c.inner = std::make_unique<Condition>();
            // The inner condition may itself be a "not", to any depth. It gets its own text: for
            // "not scene Menu" the inner text is "scene Menu" and the outer one is the whole
            // phrase.
            ok = condition(*c.inner, f);
        }
    } else if (w == "scene") {
        c.kind = K::Scene;
        ok = bareOrString(c.name, "a scene name");
    } else if (w == "active" || w == "inactive" || w == "interactable" || w == "not-interactable") {
        c.kind = w == "active"         ? K::Active
                 : w == "inactive"     ? K::Inactive
                 : w == "interactable" ? K::Interactable
                                       : K::NotInteractable;
        ok = reference(c.ref, f);
    } else if (w == "text") {
        c.kind = K::Text;
        ok = reference(c.ref, f) && compare(c, f, true);
        // Checked here because compare accepts any literal: a bare 5 would be read as an Int, so a
        // label showing 5 has to be compared with "5" in quotes.
        if (ok && c.value.kind != Literal::Kind::String)
            return fail(f, "text compares with a string in double quotes");
        if (ok && c.op != CompareOp::Eq && c.op != CompareOp::Ne && c.op != CompareOp::Contains)
            return fail(f, "text compares with ==, != or contains");
    } else if (w == "fill") {
        c.kind = K::Fill;
        ok = reference(c.ref, f) && compare(c, f, false);
        if (ok && c.value.kind != Literal::Kind::Int && c.value.kind != Literal::Kind::Float)
            return fail(f, "fill compares with a number");
    } else if (w == "field") {
        c.kind = K::Field;
        ok = reference(c.ref, f) && compare(c, f, false);
    } else if (w == "static") {
        c.kind = K::Static;
        if (!more()) return fail(f, "expected TYPE.FIELD");
        std::string s = peek().raw;
        // Splits at the first dot, and both sides must be non-empty: Game.score gives the name
        // Game and the field score, while ".score" and "Game." are refused. Any further dots stay
        // in the field.
        size_t dot = s.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 >= s.size())
            return fail(f, "expected TYPE.FIELD");
        c.name = s.substr(0, dot);
        c.field = s.substr(dot + 1);
        ++pos_;
        ok = compare(c, f, false);
    } else if (w == "pref") {
        // The key comes first and the kind is settled by what follows: "pref coins absent" gives
        // PrefAbsent, "pref coins == 5" gives Pref with an operator and an integer.
        ok = bareOrString(c.name, "a key");
        if (ok && word("absent"))
            c.kind = K::PrefAbsent;
        else if (ok) {
            c.kind = K::Pref;
            ok = compare(c, f, false);
            if (ok && c.value.kind != Literal::Kind::Int) return fail(f, "pref compares with an integer");
        }
    } else if (w == "time-scale") {
        c.kind = K::TimeScale;
        ok = compare(c, f, false);
    } else if (w == "audio-paused") {
        c.kind = K::AudioPaused;
    } else if (w == "log") {
        c.kind = K::Log;
        ok = nameArg(c.name, "a log line");
    } else if (w == "log-contains") {
        c.kind = K::LogContains;
        ok = nameArg(c.name, "a text");
    } else if (w == "analytics") {
        c.kind = K::Analytics;
        ok = nameArg(c.name, "an event name");
    } else if (w == "analytics-count") {
        c.kind = K::AnalyticsCount;
        ok = nameArg(c.name, "an event name") && compare(c, f, false);
    } else if (w == "played" || w == "music") {
        c.kind = w == "played" ? K::Played : K::Music;
        ok = nameArg(c.name, "a clip name");
    } else if (w == "banner" || w == "mrec") {
        c.kind = w == "banner" ? K::Banner : K::Mrec;
        if (word("shown"))
            c.shown = true;
        else if (word("hidden"))
            c.shown = false;
        else
            return fail(f, "expected shown or hidden");
    } else if (w == "splash-shows" || w == "interstitials" || w == "rewarded-shows") {
        c.kind = w == "splash-shows"    ? K::SplashShows
                 : w == "interstitials" ? K::Interstitials
                                        : K::RewardedShows;
        ok = compare(c, f, false);
        if (ok && c.value.kind != Literal::Kind::Int) return fail(f, "expected an integer count");
    } else if (w == "opened") {
        c.kind = K::Opened;
        ok = nameArg(c.name, "an address prefix");
    } else if (w == "quit") {
        c.kind = K::Quit;
    } else if (w == "distance") {
        c.kind = K::Distance;
        ok = reference(c.ref, f) && reference(c.other, f) && orderedNumber(c, f);
    } else if (w == "moved" || w == "speed") {
        c.kind = w == "moved" ? K::Moved : K::Speed;
        ok = reference(c.ref, f) && orderedNumber(c, f);
    } else if (w == "position") {
        c.kind = K::PositionNear;
        if (!reference(c.ref, f)) return false;
        if (!word("near")) return fail(f, "expected near");
        if (!(number(c.x, f, "X") && number(c.y, f, "Y") && number(c.z, f, "Z"))) return false;
        // `within D` with a bare number is this condition's; `within 20s` belongs to `until`.
        double d;
        // Both tokens are examined before either is taken. In "until position Door near 1 2 3
        // within 0.5 within 20s" the first pair sets c.within to 0.5; 20s is not a plain number,
        // so the second pair is left for command to read as the time limit.
        if (pos_ + 1 < t_.size() && t_[pos_].raw == "within" && !t_[pos_ + 1].isString &&
            parseNumber(t_[pos_ + 1].raw, d)) {
            if (d < 0) {
                // Moves onto the number, so that the error points at the negative distance and not
                // at "within".
                ++pos_;
                return fail(f, "expected a distance of 0 or more");
            }
            c.within = d;
            pos_ += 2;
        }
    } else if (w == "on-screen" || w == "off-screen") {
        c.kind = w == "on-screen" ? K::OnScreen : K::OffScreen;
        ok = reference(c.ref, f);
    } else if (w == "interstitials-shown") {
        c.kind = K::InterstitialsShown;
        ok = compare(c, f, false);
        if (ok && c.value.kind != Literal::Kind::Int) return fail(f, "expected an integer count");
    } else {
        --pos_;
        return fail(f, "unknown condition \"" + w + "\"");
    }
    if (!ok) return false;
    // Joins the raw tokens this condition used with single spaces, quotes included. A time limit
    // after it is not part of the text, because pos_ still stands before that "within".
    for (size_t i = startTok; i < pos_; ++i) c.text += (i > startTok ? " " : "") + t_[i].raw;
    return true;
}

// An optional finger F, 0 to 9, at the end of a touch line.
bool LineParser::finger(Command& cmd, Failure& f) {
    // With nothing after the position, the touch belongs to finger 0. This method also checks the
    // end of the line, so touch has no need to.
    cmd.finger = 0;
    if (!more()) return true;
    long long n;
    if (peek().isString || !parseInteger(peek().raw, n) || n < 0 || n > 9)
        return fail(f, "expected a finger from 0 to 9");
    cmd.finger = static_cast<int>(n);
    ++pos_;
    return end(f);
}

// "up" takes only a finger. "down" and "move" need a place first, either two numbers or "on" and a
// reference: "touch down 100 200 1" and "touch down on Door 1" both end with finger 1.
bool LineParser::touch(Command& cmd, Failure& f) {
    using K = Command::Kind;
    if (word("up")) {
        cmd.kind = K::TouchUp;
        return finger(cmd, f);
    }
    if (word("down"))
        cmd.kind = K::TouchDown;
    else if (word("move"))
        cmd.kind = K::TouchMove;
    else
        return fail(f, "expected down, move or up");
    if (word("on")) {
        cmd.onRef = true;
        return reference(cmd.ref, f) && finger(cmd, f);
    }
    return number(cmd.x, f, "X or on REF") && number(cmd.y, f, "Y") && finger(cmd, f);
}

// A button takes only its name, an axis takes its name and a value. The names are checked against
// engine::Input here, so a misspelt one fails while the script is read and not when it is played.
bool LineParser::pad(Command& cmd, Failure& f) {
    using K = Command::Kind;
    bool axis = false;
    if (word("down"))
        cmd.kind = K::PadDown;
    else if (word("up"))
        cmd.kind = K::PadUp;
    else if (word("axis")) {
        cmd.kind = K::PadAxis;
        axis = true;
    } else
        return fail(f, "expected down, up or axis");
    if (!more() || peek().isString ||
        !(axis ? engine::Input::isPadAxis(peek().raw) : engine::Input::isPadButton(peek().raw)))
        return fail(f, axis ? "expected an axis: leftx, lefty, rightx, righty, lefttrigger or righttrigger"
                            : "expected a button: a, b, x, y, back, guide, start, leftstick, rightstick, "
                              "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, misc1, "
                              "paddle1 to paddle4 or touchpad");
    cmd.name = peek().raw;
    ++pos_;
    if (!axis) return end(f);
    if (!number(cmd.x, f, "a value from -1 to 1")) return false;
    if (cmd.x < -1 || cmd.x > 1) {
        // number has moved past the value, so step back for the error to point at it. The bounds
        // themselves, -1 and 1, are accepted.
        --pos_;
        return fail(f, "expected a value from -1 to 1");
    }
    return end(f);
}

// Chooses the command by its first word and reads the rest of the line. Each way to success goes
// through end, directly or by way of touch, pad or finger, so a line with extra tokens is refused
// as a whole. Precondition: at least one token, which parseScenario sees to by skipping empty
// lines.
bool LineParser::command(Command& cmd, Failure& f) {
    std::string w = peek().raw;
    ++pos_;
    using K = Command::Kind;
    if (w == "run") {
        cmd.kind = K::Run;
        if (!more() || !parseDuration(peek(), cmd.duration))
            return fail(f, "expected a time such as 2.5s or 30f, of at most a week (604800s)");
        ++pos_;
        return end(f);
    }
    if (w == "until" || w == "expect") {
        cmd.kind = w == "until" ? K::Until : K::Expect;
        cmd.condition = std::make_shared<Condition>();
        if (!condition(*cmd.condition, f)) return false;
        // Only "until" takes a limit. In "expect scene Menu within 5s" the condition stops before
        // "within" and end then reports it as unexpected.
        if (cmd.kind == K::Until && word("within")) {
            if (!more() || !parseDuration(peek(), cmd.duration))
                return fail(f, "expected a time such as 20s, of at most a week (604800s)");
            cmd.hasLimit = true;
            ++pos_;
        }
        return end(f);
    }
    if (w == "press" || w == "call") {
        cmd.kind = w == "press" ? K::Press : K::Call;
        if (!refMethod(cmd.ref, cmd.method, f)) return false;
        // The argument is optional and there is at most one; a second one is reported by end.
        if (more()) {
            if (!parseLiteral(peek(), cmd.arg))
                return fail(f, "expected an int, float, bool or string argument");
            ++pos_;
        }
        return end(f);
    }
    if (w == "tap") {
        cmd.kind = K::Tap;
        return number(cmd.x, f, "X") && number(cmd.y, f, "Y") && end(f);
    }
    if (w == "drag") {
        cmd.kind = K::Drag;
        double frames;
        if (!(number(cmd.x, f, "X1") && number(cmd.y, f, "Y1") && number(cmd.x2, f, "X2") &&
              number(cmd.y2, f, "Y2")))
            return false;
        if (!number(frames, f, "a frame count")) return false;
        // The cast drops a fraction, so comparing with the original finds one: 2.5 becomes 2 and
        // is refused, 10 stays 10.
        if (frames < 1 || frames != static_cast<int>(frames)) {
            --pos_;
            return fail(f, "expected a whole number of frames (1 or more)");
        }
        cmd.frames = static_cast<int>(frames);
        return end(f);
    }
    if (w == "key") {
        if (word("down"))
            cmd.kind = K::KeyDown;
        else if (word("up"))
            cmd.kind = K::KeyUp;
        else
            return fail(f, "expected down or up");
        if (!more()) return fail(f, "expected a key name");
        // The key name is taken as it stands, without a check against known keys here.
        cmd.name = peek().isString ? peek().value : peek().raw;
        ++pos_;
        return end(f);
    }
    if (w == "touch") return touch(cmd, f);
    if (w == "pad") return pad(cmd, f);
    if (w == "seed") {
        cmd.kind = K::Seed;
        if (!more() || peek().isString || !parseInteger(peek().raw, cmd.integer) || cmd.integer < 0)
            return fail(f, "expected a whole number");
        ++pos_;
        return end(f);
    }
    if (w == "screen") {
        // The screen's size in pixels: any a window can take, as a recording writes it.
        cmd.kind = K::Screen;
        // Read as long long and bounded before the casts below, so that a huge number is reported
        // as out of range and not cut down to some other size.
        long long width = 0, height = 0;
        if (!more() || peek().isString || !parseInteger(peek().raw, width) || width < 1 || width > 16384)
            return fail(f, "expected a width from 1 to 16384 pixels");
        ++pos_;
        if (!more() || peek().isString || !parseInteger(peek().raw, height) || height < 1 || height > 16384)
            return fail(f, "expected a height from 1 to 16384 pixels");
        ++pos_;
        cmd.width = static_cast<int>(width);
        cmd.height = static_cast<int>(height);
        return end(f);
    }
    if (w == "move") {
        if (!reference(cmd.ref, f)) return false;
        // "to" is looked for first, since it alone tells a move to another object from a move to
        // three coordinates.
        if (word("to")) {
            cmd.kind = K::MoveToRef;
            return reference(cmd.other, f) && end(f);
        }
        cmd.kind = K::MoveTo;
        return number(cmd.x, f, "X") && number(cmd.y, f, "Y") && number(cmd.z, f, "Z") && end(f);
    }
    if (w == "activate" || w == "deactivate") {
        cmd.kind = w == "activate" ? K::Activate : K::Deactivate;
        return reference(cmd.ref, f) && end(f);
    }
    // Each word narrows the choice: hold-init, init, finish and skip are complete by themselves,
    // while pacing, rewarded and interstitial need one more word. All of them meet at the shared
    // end below.
    if (w == "ads") {
        if (word("hold-init"))
            cmd.kind = K::AdsHoldInit;
        else if (word("init"))
            cmd.kind = K::AdsInit;
        else if (word("finish"))
            cmd.kind = K::AdsFinish;
        else if (word("skip"))
            cmd.kind = K::AdsSkip;
        else if (word("pacing")) {
            if (word("on"))
                cmd.kind = K::AdsPacingOn;
            else if (word("off"))
                cmd.kind = K::AdsPacingOff;
            else
                return fail(f, "expected on or off");
        } else if (word("rewarded")) {
            if (word("ready"))
                cmd.kind = K::AdsRewardedReady;
            else if (word("none"))
                cmd.kind = K::AdsRewardedNone;
            else
                return fail(f, "expected ready or none");
        } else if (word("interstitial")) {
            if (word("ready"))
                cmd.kind = K::AdsInterstitialReady;
            else if (word("none"))
                cmd.kind = K::AdsInterstitialNone;
            else
                return fail(f, "expected ready or none");
        } else
            return fail(f, "expected hold-init, init, rewarded, interstitial, pacing, finish or skip");
        return end(f);
    }
    if (w == "pref") {
        // delete-all takes no key and must end the line; "set" takes a key and an integer.
        if (word("delete-all")) {
            cmd.kind = K::PrefDeleteAll;
            return end(f);
        }
        if (!word("set")) return fail(f, "expected set or delete-all");
        cmd.kind = K::PrefSet;
        if (!more()) return fail(f, "expected a key");
        cmd.name = peek().isString ? peek().value : peek().raw;
        ++pos_;
        if (!more() || peek().isString || !parseInteger(peek().raw, cmd.integer))
            return fail(f, "expected an integer");
        // Tested before the cursor moves on, so the error points at the value. parseInteger
        // accepts the full range of a long long, which is why the narrower limit needs its own
        // test.
        if (cmd.integer < -2147483648LL || cmd.integer > 2147483647LL)
            return fail(f, "value outside the 32-bit range");
        ++pos_;
        return end(f);
    }
    if (w == "restart" || w == "mark") {
        cmd.kind = w == "restart" ? K::Restart : K::Mark;
        return end(f);
    }
    if (w == "screenshot") {
        cmd.kind = K::Screenshot;
        if (!more()) return fail(f, "expected a file name");
        cmd.name = peek().isString ? peek().value : peek().raw;
        // A shared replay must not be a way to write anywhere else: only pictures, never upwards.
        if (!screenshotNameAllowed(cmd.name))
            return fail(f, "expected a file name ending in .png with no .. component");
        ++pos_;
        return end(f);
    }
    // Step back to the first word, which was passed at the top, so that the error points at it.
    --pos_;
    return fail(f, "unknown command \"" + w + "\"");
}

} // namespace

// Turns a written reference into a starting point and a list of steps, without looking at the
// world; ScenarioReferences::resolve follows them later. Door#2.items[0].parent/Handle gives the
// type Door with ordinal 2, then the steps Field items, Index 0, Parent and Child Handle. The
// whole string must be used up, or the result is nullopt with error set.
std::optional<Reference> parseReference(const std::string& s, std::string& error) {
    Reference r;
    r.text = s;
    size_t i = 0;
    if (s.empty()) {
        error = "expected a reference";
        return std::nullopt;
    }
    if (s[0] == '/') {
        r.fromRoot = true;
        // Slashes straight after one another's names extend the path; the first '.' or '[' ends
        // it, and a '/' after that becomes a Child step. /A/B.target/C has the path A, B and the
        // steps Field target and Child C. A lone "/" or a doubled one fails in readName for want
        // of a name.
        while (i < s.size() && s[i] == '/') {
            ++i;
            std::string name;
            if (!readName(s, i, name, error)) return std::nullopt;
            r.path.push_back(name);
            if (i < s.size() && s[i] != '/') break;
        }
    } else {
        if (!isIdentStart(s[0])) {
            error = "expected a component type or a /path, found \"" + s + "\"";
            return std::nullopt;
        }
        while (i < s.size() && isIdentChar(s[i])) r.type += s[i++];
        // The number after # picks one of several instances of the type, counted from 1; at least
        // one digit must follow.
        if (i < s.size() && s[i] == '#') {
            ++i;
            size_t start = i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (start == i) {
                error = "expected a number after #";
                return std::nullopt;
            }
            r.ordinal = std::atoi(s.substr(start, i - start).c_str());
            if (r.ordinal < 1) {
                error = "TYPE#N counts from 1";
                return std::nullopt;
            }
        }
    }
    // Each round reads one step, known by its first character, and leaves i at the start of the
    // next. Steps may follow one another in any order here; whether one makes sense on the value
    // reached is found out when the reference is resolved.
    while (i < s.size()) {
        RefStep step;
        if (s[i] == '.') {
            ++i;
            std::string name;
            while (i < s.size() && isIdentChar(s[i])) name += s[i++];
            if (name.empty()) {
                error = "expected a field name after '.'";
                return std::nullopt;
            }
            // "parent" is reserved: after a dot it means the object's parent, so a field of that
            // name cannot be reached this way.
            step.kind = name == "parent" ? RefStep::Kind::Parent : RefStep::Kind::Field;
            step.name = name;
        } else if (s[i] == '[') {
            size_t close = s.find(']', i);
            long long n;
            // Empty brackets fail because parseInteger refuses an empty string, and negative
            // numbers are refused here, so resolve has only the upper bound to test.
            if (close == std::string::npos || !parseInteger(s.substr(i + 1, close - i - 1), n) || n < 0) {
                error = "expected [N] with N a whole number";
                return std::nullopt;
            }
            step.kind = RefStep::Kind::Index;
            step.index = n;
            i = close + 1;
        } else if (s[i] == '/') {
            ++i;
            step.kind = RefStep::Kind::Child;
            if (!readName(s, i, step.name, error)) return std::nullopt;
        } else {
            error = std::string("unexpected '") + s[i] + "' in reference \"" + s + "\"";
            return std::nullopt;
        }
        r.steps.push_back(std::move(step));
    }
    return r;
}

// Takes the text line by line: tokenize cuts a line up, LineParser makes it a Command, and the
// commands are kept in the order written. The first error ends the work with nullopt and its
// position in error, so a caller does not get half a scenario. Text with no commands gives an
// empty Scenario, which is not an error.
std::optional<Scenario> parseScenario(const std::string& text, const std::string& file, ParseError& error) {
    Scenario sc;
    sc.file = file;
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets an empty text, or the empty piece after a final newline, count as one more blank
    // line, which is skipped. When no newline is left, pos becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Files with \r\n line ends keep the \r after the cut at \n; without this it would be part
        // of the raw line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The number readers work on C strings and would take a NUL for the end of the token, so
        // "12" followed by a NUL and more text would pass as 12.
        if (line.find('\0') != std::string::npos) {
            error = {file, lineNo, static_cast<int>(line.find('\0')) + 1, "unexpected NUL byte"};
            return std::nullopt;
        }
        std::vector<Token> tokens;
        Failure fail{1, ""};
        if (!tokenize(line, tokens, fail)) {
            error = {file, lineNo, fail.column, fail.message};
            return std::nullopt;
        }
        // Blank lines and lines with only a comment make no command, but they have been counted,
        // so later line numbers still match the file.
        if (tokens.empty()) continue;
        Command cmd;
        cmd.line = lineNo;
        // Must come before the tokens are moved into the parser below. Runs of white space shrink
        // to one space and a trailing comment is gone.
        for (size_t i = 0; i < tokens.size(); ++i) cmd.text += (i ? " " : "") + tokens[i].raw;
        LineParser p(std::move(tokens));
        if (!p.command(cmd, fail)) {
            error = {file, lineNo, fail.column, fail.message};
            return std::nullopt;
        }
        sc.commands.push_back(std::move(cmd));
    }
    return sc;
}

// Gives file:line:column: message, the form many editors and terminals can jump to.
std::string ParseError::describe() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::string Literal::describe() const {
    switch (kind) {
    case Kind::None:
        return "nothing";
    case Kind::Int:
        return std::to_string(integer);
    case Kind::Float: {
        char buf[64];
        // %g keeps six significant digits and drops trailing zeros: 2.50 prints as 2.5, 3.0 as 3
        // and 1234567.0 as 1.23457e+06. The text is meant for reading, and may not give back the
        // exact number.
        std::snprintf(buf, sizeof buf, "%g", number);
        return buf;
    }
    case Kind::Bool:
        return boolean ? "true" : "false";
    case Kind::String:
        return "\"" + text + "\"";
    }
    return "?";
}

// The reverse of parseOp's table, so a new operator has to be added in both places. The strings
// are literals and need no freeing.
const char* compareOpText(CompareOp op) {
    switch (op) {
    case CompareOp::Eq:
        return "==";
    case CompareOp::Ne:
        return "!=";
    case CompareOp::Lt:
        return "<";
    case CompareOp::Le:
        return "<=";
    case CompareOp::Gt:
        return ">";
    case CompareOp::Ge:
        return ">=";
    case CompareOp::Contains:
        return "contains";
    }
    return "?";
}

} // namespace village
