/*
 * Compiles an author's marked-up source into a CompiledDocument in two passes. The first walks the
 * decoded characters once: plain text becomes code page bytes, a markup group in braces is split
 * into words and handed to the method for its command, and a line end closes the line. Flags about
 * the current line decide whether it counts as a line of the document, and so which number an
 * anchor gets. The second pass copies the text and puts the line numbers of link targets in, since
 * a link may name an anchor further down. Mistakes are collected as messages with their source
 * position, and compiling goes on after them.
 */
#include "builder/markup.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "builder/char_bytes.h"
#include "builder/markup_words.h"
#include "builder/source_text.h"
#include "document/colour_scheme_table.h"
#include "document/document_block.h"

namespace {

// False for an empty word, so callers may pass what is left to std::stoi.
bool IsAllDigits(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// A number within [0, limit], or -1.
int SmallNumber(const std::string& word, int limit) {
  // Five digits at most keep std::stoi from overflowing. "00012" gives 12; a sixth digit is
  // refused whatever the value.
  if (!IsAllDigits(word) || word.size() > 5) return -1;
  const int value = std::stoi(word);
  return value <= limit ? value : -1;
}

// One or two hexadecimal digits, with or without "0x"; -1 if not.
int HexByte(std::string word) {
  // The prefix goes only when something follows it: "0x7" becomes "7", while "0x" alone stays and
  // fails on its "x" below.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.erase(0, 2);
  // With two digits at most the result lies within 0 to 255 and fits an attribute or a text byte.
  if (word.empty() || word.size() > 2 ||
      word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return -1;
  return std::stoi(word, nullptr, 16);
}

// Where a {#name} stands: Line counts the document's body lines, Pos is the place in the source,
// used when the name is defined twice.
struct Anchor {
  int Line;
  SourcePos Pos;
};

// A link whose label and marker are already in the text and whose target number is still to come.
struct PendingLink {
  size_t InsertAt;  // index in the text where the target digits go
  std::string Target;
  SourcePos Pos;
};

// One emphasis as the text has it so far. Reported keeps a style left on over many lines from
// being warned about at each of them.
struct OpenStyle {
  bool Open = false;
  bool Reported = false;
  SourcePos Pos;
};

// Good for one Run, which moves the document out at its end.
class MarkupCompiler {
 public:
  explicit MarkupCompiler(std::string_view source) { chars_ = DecodeSource(source, doc_.Messages); }

  CompiledDocument Run() {
    while (at_ < chars_.size()) Step();
    // A last line without a line end never reaches EndLine, so its open styles are reported here.
    if (lineBytes_ || lineAnchor_) ReportOpenStyles();
    // The target digits lengthen the text, so they must be in before the finished document is
    // checked.
    ResolveLinks();
    CheckDocument(doc_.Text, doc_.LeftMargin, doc_.Messages);
    return std::move(doc_);
  }

 private:
  void Error(SourcePos pos, std::string message) {
    doc_.Messages.push_back({pos, Severity::Error, std::move(message)});
  }
  void Warn(SourcePos pos, std::string message) {
    doc_.Messages.push_back({pos, Severity::Warning, std::move(message)});
  }

  TextPlace Place() const { return inTitle_ ? TextPlace::Title : TextPlace::Body; }

  // Every byte of the first pass goes through here. Title sets haveTitle_ before it emits its
  // flag, so the first-byte test lets that flag pass. The byte is added even after the error,
  // which therefore appears once.
  void Emit(uint8_t byte, SourcePos pos) {
    if (doc_.Text.Bytes.empty() && !haveTitle_ && IsHeaderFlag(byte))
      Error(pos, std::string("the document would begin with \"") + static_cast<char>(byte) +
                     "\", which makes its first line a title line; write {title " +
                     static_cast<char>(byte) + "} to mean that, or begin with another character");
    doc_.Text.Add(byte, pos);
    lineBytes_ = true;
    if (!inTitle_) TrackStyle(byte, pos);
  }

  // Works on bytes, not on markup words, so a style code written as {xHH} switches the style as
  // well.
  void TrackStyle(uint8_t byte, SourcePos pos) {
    const StyleWord* style = StyleOfByte(byte);
    if (style == nullptr) return;
    OpenStyle& state = styles_[static_cast<size_t>(style->Kind)];
    state.Open = style->On;
    // Switching a style on again earns a new warning if it is left on once more.
    state.Reported = false;
    state.Pos = pos;
  }

  // Moves at_ forward by at least one character on each path, which is what ends Run's loop.
  void Step() {
    const SourceChar& c = chars_[at_];
    if (c.CodePoint == '\n') {
      EndLine(c.Pos);
      ++at_;
    } else if (c.CodePoint == static_cast<uint32_t>(MarkupOpen)) {
      // The doubled brace is tested before markup: "{{{b}" gives a brace as text and then the
      // command {b}.
      if (at_ + 1 < chars_.size() && chars_[at_ + 1].CodePoint == c.CodePoint) {
        Emit(static_cast<uint8_t>(MarkupOpen), c.Pos);
        at_ += 2;
      } else {
        Markup();
      }
    } else {
      // One character may yield several bytes; they share its position, so a message about any of
      // them points at the character.
      for (const char byte : writer_.BytesOf(c.CodePoint, Place(), c.Pos))
        Emit(static_cast<uint8_t>(byte), c.Pos);
      ++at_;
    }
  }

  void EndLine(SourcePos pos) {
    if (inTitle_) {
      Emit(CR, pos);
      inTitle_ = false;
    } else if (lineSetting_ && !lineBytes_ && !lineAnchor_) {
      // A line of settings only is not part of the document.
    } else {
      ReportOpenStyles();
      Emit(CR, pos);
      ++bodyLine_;
    }
    // Must come after Emit, which sets lineBytes_ for the CR itself.
    lineBytes_ = lineSetting_ = lineAnchor_ = false;
  }

  void ReportOpenStyles() {
    // In the order of Style's values, because styles_ is indexed by them.
    static constexpr const char* names[] = {"{u}", "{b}", "{i}"};
    for (size_t s = 0; s < styles_.size(); ++s) {
      OpenStyle& state = styles_[s];
      if (!state.Open || state.Reported) continue;
      state.Reported = true;
      Warn(state.Pos, std::string(names[s]) +
                          " is still on at the end of the line; the emphasis runs on into the "
                          "next lines");
    }
  }

  // Expects at_ on the opening brace.
  void Markup() {
    const SourcePos open = chars_[at_].Pos;
    size_t close = at_ + 1;
    while (close < chars_.size() && chars_[close].CodePoint != static_cast<uint32_t>(MarkupClose) &&
           chars_[close].CodePoint != '\n')
      ++close;
    if (close >= chars_.size() || chars_[close].CodePoint == '\n') {
      Error(open, "\"{\" opens markup that is not closed on its line; write {{ for a brace");
      // Stops on the line end rather than past it, so that Step still closes this line. The rest
      // of the line is dropped.
      at_ = close;
      return;
    }
    // Starts with one empty word and opens another only after a filled one, so runs of blanks make
    // no empty words: "{link  3 top }" gives "link", "3" and "top". A blank before the closing
    // brace leaves one empty word, removed after the loop.
    std::vector<std::string> words(1);
    for (size_t k = at_ + 1; k < close; ++k) {
      const uint32_t cp = chars_[k].CodePoint;
      if (cp == ' ' || cp == '\t') {
        if (!words.back().empty()) words.emplace_back();
      } else {
        AppendUtf8(words.back(), cp);
      }
    }
    if (words.back().empty()) words.pop_back();
    // Past the closing brace before the command runs, since PartMark looks at the character that
    // follows.
    at_ = close + 1;
    if (words.empty()) {
      Error(open, "empty markup {}; write {{ for a brace");
      return;
    }
    Command(words, open);
  }

  // Markup passes at least one word, and none is empty, so word[0] can be read. A command of
  // several words that starts with "x" is not taken for a raw byte.
  void Command(const std::vector<std::string>& words, SourcePos pos) {
    const std::string& word = words[0];
    for (const StyleWord& style : StyleWords) {
      if (word != style.Word) continue;
      if (words.size() != 1)
        Error(pos, "{" + word + "} takes nothing after it");
      else if (inTitle_)
        Error(pos, "the title line shows no emphasis; {" + word + "} cannot stand in it");
      else
        Emit(style.Byte(), pos);
      return;
    }
    if (word == "title") return Title(words, pos);
    if (word[0] == '#') return AnchorHere(word.substr(1), pos);
    if (word == "link") return Link(words, pos);
    if (word == "margin") return Margin(words, pos);
    if (word == "part") return PartMark(words, pos);
    if (word == "scheme") return Scheme(words, pos);
    if (word == "colours" || word == "colors") return Colours(words, pos);
    if (word[0] == 'x' && words.size() == 1) return RawByte(word, pos);
    Error(pos, "unknown markup {" + word + "}; write {{ for a brace");
  }

  void Title(const std::vector<std::string>& words, SourcePos pos) {
    // Lines of settings may come first, as they emit nothing; an empty line may not, since its CR
    // is already text.
    if (haveTitle_ || !doc_.Text.Bytes.empty()) {
      Error(pos, "{title} must open the document, before any text");
      return;
    }
    uint8_t flag = NoPrintFlag;
    if (words.size() > 2) {
      Error(pos, "write the title as {title FLAG}TEXT");
      return;
    }
    if (words.size() == 2) {
      const TitleFlagWord* found = nullptr;
      for (const TitleFlagWord& f : TitleFlagWords)
        if (words[1] == f.Word || words[1] == f.LongWord) found = &f;
      if (found == nullptr) {
        Error(pos, "unknown title flag \"" + words[1] +
                       "\"; use # (no printing), p (printer) or f (printer or file)");
        return;
      }
      flag = found->Flag;
    }
    // Both flags are set before the flag byte goes out: Emit then accepts it as the first byte and
    // keeps it out of the style tracking.
    haveTitle_ = inTitle_ = true;
    Emit(flag, pos);
  }

  void AnchorHere(const std::string& name, SourcePos pos) {
    if (inTitle_) {
      Error(pos, "an anchor names a body line; the title line has no number");
      return;
    }
    if (!IsAnchorName(name)) {
      Error(pos, "\"" + name +
                     "\" is not an anchor name: use letters, digits, \"-\", \"_\" and \".\", "
                     "not a number alone");
      return;
    }
    // try_emplace leaves the first definition in place, and its position goes into the message.
    const auto [it, added] = anchors_.try_emplace(name, Anchor{bodyLine_, pos});
    if (!added) {
      Error(pos, "the anchor \"" + name + "\" is already defined at line " +
                     std::to_string(it->second.Pos.Line));
      return;
    }
    // Keeps the line in the document even if nothing else stands on it, so the number just stored
    // names a real line.
    lineAnchor_ = true;
  }

  void Link(const std::vector<std::string>& words, SourcePos pos) {
    if (words.size() != 3) {
      Error(pos,
            "write a link as {link DIGIT TARGET}: the label digit, then an anchor name or a "
            "line number");
      return;
    }
    if (inTitle_) {
      Error(pos, "a link cannot stand in the title line");
      return;
    }
    const std::string& label = words[1];
    if (label.size() != 1 || label[0] < '1' || label[0] > '9') {
      Error(pos, "the label of a link is one digit from 1 to 9, not \"" + label + "\"");
      return;
    }
    Emit(static_cast<uint8_t>(label[0]), pos);
    Emit(LinkMarker, pos);
    links_.push_back({doc_.Text.Bytes.size(), words[2], pos});
  }

  void Margin(const std::vector<std::string>& words, SourcePos pos) {
    const int value = words.size() == 2 ? SmallNumber(words[1], MaxLeftMargin) : -1;
    if (value < 0) {
      Error(pos, "write the margin as {margin N}, N from 0 to " + std::to_string(MaxLeftMargin));
      return;
    }
    // Called after the value is checked, so a refused setting neither replaces the earlier one nor
    // marks the line.
    Setting(marginAt_, "margin", pos);
    doc_.LeftMargin = static_cast<uint8_t>(value);
  }

  void Scheme(const std::vector<std::string>& words, SourcePos pos) {
    const int value = words.size() == 2 ? SmallNumber(words[1], SchemeCount - 1) : -1;
    if (value < 0) {
      Error(pos,
            "write a colour scheme as {scheme N}, N from 0 to " + std::to_string(SchemeCount - 1));
      return;
    }
    // Shares its position with {colours}: the two set the same three attributes, and whichever
    // comes later wins with a warning.
    Setting(coloursAt_, "colours", pos);
    const ColourScheme& scheme = ColourSchemes[value];
    doc_.NormalAttr = scheme.Normal;
    doc_.HighlightAttr = scheme.Highlight;
    doc_.StatusAttr = scheme.Status;
  }

  void Colours(const std::vector<std::string>& words, SourcePos pos) {
    // Stays at -1 when the number of words is wrong, so that case and a bad number end in the same
    // message.
    std::array<int, 3> attr{-1, -1, -1};
    if (words.size() == 4)
      for (size_t k = 0; k < 3; ++k) attr[k] = HexByte(words[k + 1]);
    if (attr[0] < 0 || attr[1] < 0 || attr[2] < 0) {
      Error(pos,
            "write the colours as {colours TEXT EMPHASIS STATUS}, three attributes in "
            "hexadecimal such as {colours 07 0E 70}");
      return;
    }
    Setting(coloursAt_, "colours", pos);
    // The viewer turns blinking off, so the background has four bits too.
    const char* const roles[] = {"text", "emphasis", "title and status"};
    // The low four bits are the character's colour, the high four its background: 77 is warned
    // about, 07 is not.
    for (size_t k = 0; k < 3; ++k)
      if ((attr[k] & 0x0F) == attr[k] >> 4)
        Warn(pos, std::string("the ") + roles[k] + " colour " + words[k + 1] +
                      " draws characters in the colour of their background: they cannot be read");
    doc_.NormalAttr = static_cast<uint8_t>(attr[0]);
    doc_.HighlightAttr = static_cast<uint8_t>(attr[1]);
    doc_.StatusAttr = static_cast<uint8_t>(attr[2]);
  }

  // Stands on a line of its own, which is no line of the document.
  void PartMark(const std::vector<std::string>& words, SourcePos pos) {
    // at_ is already past the brace, so even a blank after {part} is refused, and so is {part} at
    // the very end of the source.
    if (words.size() != 1 || lineBytes_ || inTitle_ || at_ >= chars_.size() ||
        chars_[at_].CodePoint != '\n') {
      Error(pos, "write {part} alone on its line, where the next part of the book begins");
      return;
    }
    // The mark is the number of the body line that comes next. Two marks with no body line between
    // them count as one.
    if (doc_.PartMarks.empty() || doc_.PartMarks.back() != bodyLine_)
      doc_.PartMarks.push_back(bodyLine_);
    lineSetting_ = true;
  }

  // `earlier` is the position kept for this kind of setting; a Line above 0 means it was set
  // before.
  void Setting(SourcePos& earlier, const char* what, SourcePos pos) {
    if (earlier.Line > 0)
      Warn(pos, std::string("this replaces the ") + what + " set at line " +
                    std::to_string(earlier.Line));
    earlier = pos;
    lineSetting_ = true;
  }

  void RawByte(const std::string& word, SourcePos pos) {
    const int value = word.size() == 3 ? HexByte(word.substr(1)) : -1;
    if (value < 0) {
      Error(pos, "write a raw byte as {xHH}, two hexadecimal digits");
      return;
    }
    // A CR put in here would end a line without EndLine, and bodyLine_ and the anchors after it
    // would be off.
    if (value == CR) {
      Error(pos, "{x0D} is the line end; start a new line instead");
      return;
    }
    Emit(static_cast<uint8_t>(value), pos);
  }

  // Links may name anchors further down, so the target digits go in last.
  void ResolveLinks() {
    // A text over the block's size is cut where the viewer's index ends; a
    // link past the cut is not wrong, the length is, and that is reported.
    const int lastLine = std::max(FactsOf(doc_.Text.Bytes).LastLine,
                                  doc_.Text.Bytes.size() > TextCapacity ? WholeLastLine() : 0);
    // links_ is in text order, as each was added while the text grew, so one walk copies the text
    // and drops the digits in between. Digits add no line ends, so the line numbers stay true.
    DocumentText merged;
    // Four digits a link is an estimate; more just makes the vectors grow.
    merged.Bytes.reserve(doc_.Text.Bytes.size() + 4 * links_.size());
    size_t copied = 0;
    for (const PendingLink& link : links_) {
      for (; copied < link.InsertAt; ++copied)
        merged.Add(doc_.Text.Bytes[copied], doc_.Text.Origins[copied]);
      const int line = TargetLine(link, lastLine);
      // The target was refused and reported, so no digits go in.
      if (line <= 0) continue;
      for (char digit : std::to_string(line)) merged.Add(static_cast<uint8_t>(digit), link.Pos);
      if (copied < doc_.Text.Bytes.size() && doc_.Text.Bytes[copied] >= '0' &&
          doc_.Text.Bytes[copied] <= '9')
        Error(doc_.Text.Origins[copied],
              "a digit right after a link would join its target's line number; put a blank or "
              "a style code between them");
    }
    for (; copied < doc_.Text.Bytes.size(); ++copied)
      merged.Add(doc_.Text.Bytes[copied], doc_.Text.Origins[copied]);
    doc_.Text = std::move(merged);
  }

  // bodyLine_ is the line being written. After "a", line end, "b" it is 2 and counts; with one
  // more line end it is 3 and still empty, so the last line is 2.
  int WholeLastLine() const { return bodyLine_ - (lineBytes_ || lineAnchor_ ? 0 : 1); }

  // The line a link goes to, or 0 once the reason has been reported.
  int TargetLine(const PendingLink& link, int lastLine) {
    int line = 0;
    if (IsAllDigits(link.Target)) {
      // More than five digits are not converted, as they might overflow; one past the last line
      // fails the range test below just as surely.
      line = link.Target.size() > 5 ? lastLine + 1 : std::stoi(link.Target);
    } else {
      const auto anchor = anchors_.find(link.Target);
      if (anchor == anchors_.end()) {
        Error(link.Pos, "no anchor \"" + link.Target + "\"; write {#" + link.Target +
                            "} on the line it names");
        return 0;
      }
      line = anchor->second.Line;
    }
    if (line < 1 || line > lastLine) {
      Error(link.Pos, "the link goes to line " + std::to_string(line) + ", but the document has " +
                          (lastLine == 0 ? std::string("no lines")
                                         : "lines 1 to " + std::to_string(lastLine)));
      return 0;
    }
    return line;
  }

  std::vector<SourceChar> chars_;
  size_t at_ = 0;
  CompiledDocument doc_;
  // Must stay below doc_: members are built in order of declaration, and this one is given doc_'s
  // messages.
  CharWriter writer_{doc_.Messages, "", true};
  bool haveTitle_ = false, inTitle_ = false;
  // What the current line holds so far; EndLine clears all three.
  bool lineBytes_ = false, lineSetting_ = false, lineAnchor_ = false;
  int bodyLine_ = 1;
  std::array<OpenStyle, 3> styles_;
  std::map<std::string, Anchor> anchors_;
  std::vector<PendingLink> links_;
  SourcePos marginAt_, coloursAt_;
};

}  // namespace

CompiledDocument CompileMarkup(std::string_view source) {
  return MarkupCompiler(source).Run();
}
