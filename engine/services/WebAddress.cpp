// engine/services/WebAddress.cpp — the https address check.
#include "engine/services/WebAddress.hpp"

#include <cstdio>

namespace engine {

namespace {
// Decides whether an https address may be opened and renders addresses for log lines. The check
// runs from cheap to detailed: length, scheme, every character, then the authority cut out between
// the scheme and the first '/', '?' or '#'. The first failure ends it, and each refusal passes
// through fail(), which stores the reason if the caller wants one. Quoting is independent of the
// check, so refused addresses can be printed.
constexpr size_t kMaxLength = 2048;

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Judges one character alone; '%' passes here and its two digits are checked by the caller's loop.
// Brackets are absent, so an IPv6 literal host is refused.
bool isAllowed(char c) {
    if (isAlnum(c)) return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '@':
    case '&':
    case '+':
    case ',':
    case '=':
    case '%':
        return true;
    default:
        return false;
    }
}

std::string describeChar(char c) {
    switch (c) {
    case ' ':
        return "a space";
    case '\n':
        return "a newline";
    case '\r':
        return "a carriage return";
    case '\t':
        return "a tab";
    default:
        break;
    }
    // Without the cast, a byte from 0x80 up could be negative where char is signed, and would miss
    // the 0x7f test.
    auto u = static_cast<unsigned char>(c);
    char buf[16];
    if (u < 0x20 || u >= 0x7f)
        std::snprintf(buf, sizeof buf, "byte \\x%02X", u);
    else
        std::snprintf(buf, sizeof buf, "'%c'", c);
    return buf;
}

bool fail(std::string* reason, std::string why) {
    if (reason) *reason = std::move(why);
    return false;
}

bool startsWithHttps(std::string_view a) {
    constexpr std::string_view scheme = "https://";
    if (a.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a'); // the scheme is case-insensitive
        if (c != scheme[i]) return false;
    }
    return true;
}

// host[:port]; the host is dot-separated labels of letters, digits and '-'.
bool checkAuthority(std::string_view authority, std::string* reason) {
    if (authority.empty()) return fail(reason, "it has no host");
    // Looked for only in the authority: '@' remains allowed in a path or query.
    if (authority.find('@') != std::string_view::npos)
        return fail(reason, "a user part before the host is not allowed");
    std::string_view host = authority;
    // Splits at the first colon; in "a:1:2" the port is "1:2", whose second colon fails the digit
    // test.
    if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return fail(reason, "the port is not a number");
        for (char c : port)
            if (c < '0' || c > '9') return fail(reason, "the port is not a number");
    }
    if (host.empty()) return fail(reason, "it has no host");
    size_t label = 0;
    // Runs one step past the end so that the end closes the last label as a dot would. `label`
    // counts the characters since the last dot, so "a..b" and "a." both fail with a zero count.
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (label == 0) return fail(reason, "the host has an empty part");
            label = 0;
            continue;
        }
        if (!isAlnum(host[i]) && host[i] != '-') return fail(reason, "the host has " + describeChar(host[i]));
        ++label;
    }
    return true;
}
} // namespace

bool isSafeWebAddress(std::string_view address, std::string* reason) {
    if (address.empty()) return fail(reason, "the address is empty");
    if (address.size() > kMaxLength) return fail(reason, "the address is longer than 2048 characters");
    if (!startsWithHttps(address)) return fail(reason, "only https:// addresses are opened");
    for (size_t i = 0; i < address.size(); ++i) {
        char c = address[i];
        if (!isAllowed(c)) return fail(reason, describeChar(c) + " is not allowed in an address");
        if (c == '%' && (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2])))
            return fail(reason, "'%' is not followed by two hex digits");
    }
    std::string_view rest = address.substr(8);
    return checkAuthority(rest.substr(0, rest.find_first_of("/?#")), reason);
}

std::string quotedAddress(std::string_view address) {
    constexpr size_t kShown = 200;
    std::string out = "\"";
    // The limit counts input bytes, not output: an escaped byte takes four characters, so the
    // result can exceed 200.
    for (size_t i = 0; i < address.size() && i < kShown; ++i) {
        auto u = static_cast<unsigned char>(address[i]);
        if (u == '"' || u == '\\') {
            out += '\\';
            out += address[i];
        } else if (u < 0x20 || u >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += address[i];
        }
    }
    if (address.size() > kShown) out += "...";
    out += "\"";
    return out;
}

} // namespace engine
