#include "builder/markup.h"

#include <map>

#include "document/code_page.h"

namespace {

struct PendingLink {
  size_t Offset;  // where the target digits go
  std::string Anchor;
  int Line, Column;
};

class Compiler {
 public:
  explicit Compiler(std::string_view source) : src_(source) {}

  CompiledDocument Run() {
    while (pos_ < src_.size()) Step();
    ResolveLinks();
    return std::move(doc_);
  }

 private:
  void Error(std::string message) { doc_.Diagnostics.push_back({line_, column_, true, message}); }

  // The body line that the next byte falls on (1 for the first body line).
  int BodyLine() const { return bodyLine_; }

  void Emit(uint8_t b) {
    doc_.Text.push_back(b);
    if (b == 13) ++bodyLine_;
  }

  void Step() {
    const unsigned char c = static_cast<unsigned char>(src_[pos_]);
    if (c == '\r') {
      Advance(1);
      return;
    }
    if (c == '\n') {
      Advance(1);
      Emit(13);
      ++line_;
      column_ = 1;
      return;
    }
    if (c == '{') {
      if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '{') {
        Advance(2);
        Emit('{');
        return;
      }
      Markup();
      return;
    }
    EmitUtf8();
  }

  void Advance(size_t n) {
    pos_ += n;
    column_ += static_cast<int>(n);
  }

  void EmitUtf8() {
    const unsigned char c = static_cast<unsigned char>(src_[pos_]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0x80) {
      Error("not UTF-8 text");
      pos_ += 1;
      return;
    }
    for (size_t i = 1; i < len && pos_ + i < src_.size(); ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(src_[pos_ + i]) & 0x3F);
    pos_ += len;
    const int b = cp == '\t' ? 9 : ByteOfGlyph(cp);
    if (b < 0)
      Error("character has no code page 437 byte");
    else
      Emit(static_cast<uint8_t>(b));
    ++column_;
  }

  void Markup() {
    const size_t close = src_.find('}', pos_);
    if (close == std::string_view::npos) {
      Error("markup without a closing brace");
      pos_ = src_.size();
      return;
    }
    const std::string body(src_.substr(pos_ + 1, close - pos_ - 1));
    const int startColumn = column_;
    Advance(close - pos_ + 1);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < body.size()) {
      while (i < body.size() && body[i] == ' ') ++i;
      size_t j = i;
      while (j < body.size() && body[j] != ' ') ++j;
      if (j > i) words.push_back(body.substr(i, j - i));
      i = j;
    }
    if (words.empty()) {
      Error("empty markup");
      return;
    }
    const std::string& w = words[0];
    static const std::map<std::string, uint8_t> styles = {{"u", 3},  {"/u", 4}, {"b", 6},
                                                          {"/b", 5}, {"i", 16}, {"/i", 17}};
    if (auto s = styles.find(w); s != styles.end()) {
      Emit(s->second);
    } else if (w == "title") {
      const char flag = words.size() > 1 ? words[1][0] : '#';
      Emit(flag == 'f' || flag == 'p' ? static_cast<uint8_t>(flag) : '#');
      bodyLine_ = 0;
    } else if (w[0] == '#') {
      anchors_[w.substr(1)] = BodyLine();
    } else if (w == "link" && words.size() == 3 && words[1].size() == 1) {
      Emit(static_cast<uint8_t>(words[1][0]));
      Emit(15);
      links_.push_back({doc_.Text.size(), words[2], line_, startColumn});
    } else if (w[0] == 'x' && w.size() == 3) {
      Emit(static_cast<uint8_t>(std::stoi(w.substr(1), nullptr, 16)));
    } else if (w == "margin" && words.size() == 2) {
      doc_.LeftMargin = static_cast<uint8_t>(std::stoi(words[1]));
    } else {
      Error("unknown markup {" + body + "}");
    }
  }

  void ResolveLinks() {
    // Insert from the back so earlier offsets stay valid.
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) {
      int target = 0;
      if (auto a = anchors_.find(it->Anchor); a != anchors_.end())
        target = a->second;
      else if (!it->Anchor.empty() && it->Anchor.find_first_not_of("0123456789") == std::string::npos)
        target = std::stoi(it->Anchor);
      else
        doc_.Diagnostics.push_back({it->Line, it->Column, true, "unknown anchor " + it->Anchor});
      const std::string digits = std::to_string(target);
      doc_.Text.insert(doc_.Text.begin() + static_cast<long>(it->Offset), digits.begin(),
                       digits.end());
    }
  }

  std::string_view src_;
  size_t pos_ = 0;
  int line_ = 1, column_ = 1;
  int bodyLine_ = 1;
  CompiledDocument doc_;
  std::map<std::string, int> anchors_;
  std::vector<PendingLink> links_;
};

}  // namespace

bool CompiledDocument::HasErrors() const {
  for (const auto& d : Diagnostics)
    if (d.IsError) return true;
  return false;
}

CompiledDocument CompileSource(std::string_view source) { return Compiler(source).Run(); }
