// game/presentation/AutoType.cpp — the typing sequence, and UTF-8 text counted in 16-bit units.
#include "game/presentation/AutoType.hpp"

#include <cstdint>
#include <vector>

#include "engine/data/Reflector.hpp"

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The next code point of `s` at `i`, advancing `i`. A byte that does not start a well-formed sequence
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short) reads as U+FFFD and is
// skipped alone, so typing never stalls on bad text.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    int length = b0 < 0x80             ? 1
                 : (b0 & 0xE0) == 0xC0 ? 2
                 : (b0 & 0xF0) == 0xE0 ? 3
                 : (b0 & 0xF8) == 0xF0 ? 4
                                       : 0;
    if (length == 1) {
        ++i;
        return b0;
    }
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(length);
    return cp;
}

// What each 16-bit unit of `message` appends to a UTF-8 label. A character outside the basic
// multilingual plane takes two units, a surrogate pair; a lone surrogate cannot be written into UTF-8
// text, so its first unit appends nothing and its second appends the whole character.
std::vector<std::string> unitSteps(const std::string& message) {
    std::vector<std::string> steps;
    for (size_t i = 0; i < message.size();) {
        uint32_t cp = nextCodePoint(message, i);
        std::string piece;
        appendUtf8(piece, cp);
        if (cp >= 0x10000) steps.emplace_back();
        steps.push_back(std::move(piece));
    }
    return steps;
}

} // namespace

void AutoType::reflect(engine::Reflector<AutoType>& r) {
    r.field("letterPause", &AutoType::letterPause).field("message", &AutoType::message);
}

void AutoType::typeText(engine::Ref<engine::TextLabel> txt, std::string messg) {
    message = std::move(messg);
    txt->setText("");
    start(typeLetters(txt), "typeText");
}

engine::Sequence AutoType::typeLetters(engine::Ref<engine::TextLabel> txt) {
    // The copy is taken as the sequence begins: a later typeText changes `message`, not these units.
    std::vector<std::string> units = unitSteps(message);
    for (const std::string& unit : units) {
        txt->setText(txt->text() + unit);
        co_await nextFrame();
        co_await wait(letterPause);
    }
}
