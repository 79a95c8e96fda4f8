// The terminal could not be taken over, or failed while in use.
#pragma once

#include <string>

// Message says why, for the user.
struct TerminalUnavailable {
  std::string Message;
};
