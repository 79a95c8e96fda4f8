/*
 * Turns heading text into unique slugs, reads single character entities and undoes percent
 * escapes. The slugs depend on the order of the calls, because a SlugMaker remembers those it
 * gave: one SlugMaker must be given a document's headings from top to bottom. Bad input raises no
 * error: an unknown entity gives 0 and a broken escape stays as written.
 */
#include "builder/markdown_text.h"

#include <charconv>

#include "builder/source_text.h"

namespace {

// Letters and digits of any script are kept; these ranges hold marks,
// symbols and punctuation.
bool IsSlugPunctuation(uint32_t cp) {
  // Capitals count as punctuation here, so LowerCase must run first.
  if (cp < 0x80)
    return !((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == '-' || cp == '_');
  return (cp >= 0x80 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp <= 0x2BFF) ||
         (cp >= 0x3000 && cp <= 0x303F) || cp >= 0x1F000;
}

uint32_t LowerCase(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // In these Latin, Greek and Cyrillic ranges the small letter lies 32 above the capital: 0xC9
  // becomes 0xE9. 0xD7 is the multiplication sign, which has no case.
  if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3A9) ||
      (cp >= 0x410 && cp <= 0x42F))
    return cp + 32;
  return cp;
}

struct NamedEntity {
  std::string_view Name;
  uint32_t CodePoint;
};

// The entities Markdown texts carry; the full HTML list is thousands long.
constexpr NamedEntity NamedEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"bull", 0x2022},  {"middot", 0xB7},
    {"times", 0xD7},   {"divide", 0xF7},  {"deg", 0xB0},     {"plusmn", 0xB1},  {"sect", 0xA7},
    {"para", 0xB6},    {"euro", 0x20AC},  {"pound", 0xA3},   {"yen", 0xA5},     {"cent", 0xA2},
    {"larr", 0x2190},  {"rarr", 0x2192},  {"uarr", 0x2191},  {"darr", 0x2193},  {"le", 0x2264},
    {"ge", 0x2265},    {"ne", 0x2260},    {"infin", 0x221E}, {"half", 0xBD},    {"frac12", 0xBD},
    {"frac14", 0xBC},  {"szlig", 0xDF},   {"auml", 0xE4},    {"ouml", 0xF6},    {"uuml", 0xFC},
    {"Auml", 0xC4},    {"Ouml", 0xD6},    {"Uuml", 0xDC},    {"eacute", 0xE9},  {"egrave", 0xE8},
    {"agrave", 0xE0},  {"ccedil", 0xE7},  {"ntilde", 0xF1},  {"micro", 0xB5},   {"shy", 0xAD},
    {"iexcl", 0xA1},   {"iquest", 0xBF},
};

}  // namespace

std::string SlugMaker::Add(std::string_view headingText) {
  Diagnostics ignored;
  std::string slug;
  for (const SourceChar& c : DecodeSource(headingText, ignored)) {
    if (c.CodePoint == ' ') {
      slug += '-';
      continue;
    }
    const uint32_t cp = LowerCase(c.CodePoint);
    if (!IsSlugPunctuation(cp)) AppendUtf8(slug, cp);
  }
  // The search also passes over slugs that came from other headings: with "setup" and "setup-1"
  // taken, another "Setup" becomes "setup-2".
  std::string unique = slug;
  for (int n = 1; taken_.count(unique) != 0; ++n) unique = slug + "-" + std::to_string(n);
  taken_.insert(unique);
  return unique;
}

uint32_t EntityChar(std::string_view entity) {
  // At least one character must stand between "&" and ";", so that name[0] below exists.
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return 0;
  const std::string_view name = entity.substr(1, entity.size() - 2);
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t cp = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    // Refuses missing digits, overflow, and trailing characters as in "&#12z;".
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    // As the parser's rules have it, nothing and non-characters become U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
  }
  for (const NamedEntity& e : NamedEntities)
    if (e.Name == name) return e.CodePoint;
  return 0;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    // Both digits must be read, so "%4G" or a "%4" at the end stays as it is. Decoded characters
    // are not looked at again: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr ==
            text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}
