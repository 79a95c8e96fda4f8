// What the terminal receives from the viewer and from less on the same text
// in the same 80 x 25 pseudo-terminal: for the first screen and for each
// movement. The texts include real ones that nobody here wrote, packed as
// an author would pack them.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// A text as less shows it (Text, a file) and packed with --plain (Program).
struct PackedText {
  std::string Name;  // as the figures call it
  std::string Folder, Text, Program;
  int Lines = 0;
};

// Packs Text with --plain under Title, cut at a line end to what the
// document holds; false when it cannot be packed.
bool PackPlain(const std::string& name, const std::string& title, std::string text,
               PackedText& packed);
void RemovePacked(const PackedText& packed);

// A text to pack: its name in the figures, the title it is packed under.
struct SourceText {
  std::string Name, Title, Text;
};
// The real texts that this machine has: the GPL, version 3, as Debian
// ships it with every system, and less's manual page as plain text, 80
// columns wide, without overstrikes.
std::vector<SourceText> RealTexts();

enum class Pager { Selfdoc, Less };

// Bytes for the first screen, and the mean for one press of each key.
struct Movements {
  double FirstScreen = 0, Down = 0, Up = 0, PgDn = 0, PgUp = 0;
  double StartMs = 0;
  long IdleTicks = -1;  // measured only when asked for
};

// One run of Who on Packed: the first screen, ten Downs, ten Ups, three
// PgDns, three PgUps; false, saying why on standard error, when it shows
// nothing or leaves a key unanswered.
bool Measure(Pager who, const PackedText& packed, bool measureIdle, Movements& figures);
