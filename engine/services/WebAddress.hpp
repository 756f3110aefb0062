// engine/services/WebAddress.hpp — which web addresses may be opened, and how to quote one in a line.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// An address is opened only when it is https:// with a plain host (letters, digits, '-', '.', and an
// optional :port; no user part) and every character is in a narrow URL set: letters, digits and
// - . _ ~ : / ? # @ & + , = %, with % followed by two hex digits. Everything a shell or a browser's
// command line could read as something else (spaces, quotes, ; | $ ` ( ) ! * < > \, newlines and
// every other control or non-ASCII byte) is refused, even though addresses never reach a shell:
// such characters have no business in the addresses of this game. At most 2048 characters.
// On refusal `reason` (when given) says why.
bool isSafeWebAddress(std::string_view address, std::string* reason = nullptr);

// The address in double quotes for a diagnostic line: control and non-ASCII bytes as \xNN, quotes and
// backslashes escaped, cut after 200 characters; a line stays one line whatever the address holds.
std::string quotedAddress(std::string_view address);

} // namespace engine
