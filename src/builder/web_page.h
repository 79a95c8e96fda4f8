// A viewer that is a web page carries its document block as base64 text in
// one script element, gzipped (the page unpacks it with the browser's own
// stream); the block's bytes are searched and filled as in any other viewer,
// then written back as they were found.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view PageBlockOpening =
    R"(<script type="application/octet-stream" id="selfdoc-document">)";
constexpr std::string_view PageBlockClosing = "</script>";

std::string Base64Encode(const uint8_t* bytes, size_t count);
// False on anything but base64 text (white space aside).
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes);

// Where a page holds its block's text; empty for a program that is no page.
struct PageSlot {
  size_t Start = 0, End = 0;
  bool IsPage = false;
  // A page made before pages packed their block reads it as it is.
  bool Gzipped = false;
};

// The bytes that hold a program's document block: for a page the decoded
// text of its block, else the program itself.
bool ImageOfProgram(const std::vector<uint8_t>& program, std::vector<uint8_t>& image,
                    PageSlot& slot, std::string& problem);
// Puts a filled image back where ImageOfProgram found it.
void PutImageBack(std::vector<uint8_t>& program, const std::vector<uint8_t>& image,
                  const PageSlot& slot);
