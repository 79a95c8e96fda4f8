// Turns a Markdown text (CommonMark with GitHub's tables) into a document:
// laid out for the screen, with a contents menu and numbered links to its
// headings, written as the builder's own markup and compiled from that.
// Every message names the place in the Markdown it comes from.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "builder/compiled_document.h"

// Where a link's address goes: after its text, to a numbered note at the
// end of its section, or nowhere.
enum class LinkAddresses { Inline, End, None };

struct MarkdownOptions {
  std::optional<std::string> Title;  // given: the first heading stays in the body
  uint8_t Flag = '#';
  std::string FallbackTitle;  // without a title or a level-1 heading
  LinkAddresses Links = LinkAddresses::End;
};

CompiledDocument CompileMarkdown(std::string_view source, const MarkdownOptions& options);

// A ".md" or ".markdown" file.
bool IsMarkdownName(std::string_view path);
