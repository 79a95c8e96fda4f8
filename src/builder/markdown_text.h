// The small text rules of Markdown that its parser leaves to the reader:
// heading slugs as GitHub makes them, character entities, and the escapes
// of a link's address.
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <string_view>

// Gives each heading its slug: lower case, punctuation other than "-" and
// "_" dropped, each blank a "-"; a repeated slug gets "-1", "-2", ...
class SlugMaker {
 public:
  std::string Add(std::string_view headingText);

 private:
  std::set<std::string> taken_;
};

// The character an entity such as "&amp;", "&#233;" or "&#xE9;" stands for;
// 0 for a name this reader does not know.
uint32_t EntityChar(std::string_view entity);

// "%C3%A9" and the like decoded, as a browser compares fragments.
std::string PercentDecoded(std::string_view text);
