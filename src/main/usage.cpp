/*
 * Answers a lone --help or --version on the given stream, and tells the caller by its result
 * whether to go on and start the viewer.
 */
#include "main/usage.h"

#include <cstring>

namespace {

constexpr const char* Help =
    "Shows the document this program carries, full-screen in the terminal.\n"
    "\n"
    "  COLOUR     a colour scheme from 0 to 18 instead of the document's colours\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Keys: Down or space, Up, PgDn, PgUp, Home and End move; 1 to 9 follow a\n"
    "link on the page; Alt-1 to Alt-9 go to a menu pick and Alt-0 to the menu;\n"
    "F finds a text and R finds it again; P prints, when the document allows\n"
    "it; F1 shows the help box; Esc quits.\n"
    "\n"
    "Environment:\n"
    "  SELFDOC_LPT1  where the printer is: a device, a file, or |COMMAND\n"
    "  NO_COLOR      set and not empty: the screen as on a monochrome display\n"
    "  COLORTERM     truecolor or 24bit: the PC's colours exactly\n"
    "\n"
    "See selfdoc(1).\n";

// Returns a pointer into the path itself, so nothing is allocated: "/usr/bin/selfdoc" gives
// "selfdoc", and a path without a slash comes back whole.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

}  // namespace

bool AnswerHelpOrVersion(const char* program, const char* argument, std::FILE* out) {
  // The whole word must match; "--helpme" is not an answer here.
  if (std::strcmp(argument, "--help") == 0) {
    // A packed document answers too, under its own name.
    std::fprintf(out, "Usage: %s [COLOUR]\n%s", BaseName(program), Help);
    return true;
  }
  if (std::strcmp(argument, "--version") == 0) {
    std::fprintf(out, "selfdoc %s\n", SELFDOC_VERSION);
    return true;
  }
  // Nothing has been written at this point, so the argument can still pass to the viewer as its
  // parameter.
  return false;
}
