// engine/platform/Browser.hpp — hands a web address to the system's browser.
#pragma once
#include <string>

namespace engine {

// Hands `address` to whatever the system opens web addresses with, and does not wait for the page:
// SDL's URL opener, which on a Linux desktop starts `xdg-open ADDRESS` by exec, never through a shell.
// False with `error` when the hand-over failed. Nothing is checked here: callers decide which
// addresses may go (engine/services/WebOpener.hpp).
bool openInBrowser(const std::string& address, std::string& error);

} // namespace engine
