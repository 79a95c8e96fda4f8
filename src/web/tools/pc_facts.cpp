// Writes the PC's facts that the page's scripts need, as JSON, from the one
// place they are kept: the palette, the key words of every key by its
// modifiers, the screen's geometry, the printer's page length, the number
// of colour schemes, the layout of the standing question and the printer's
// command set.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/pc_keyboard.h"
#include "console/pc_palette.h"
#include "console/screen_geometry.h"
#include "console/standing_question.h"
#include "document/colour_scheme_table.h"
#include "printing/printer_codes.h"
#include "viewer/viewer_state.h"

namespace {

template <typename Item>
void List(std::ostream& out, int count, Item item) {
  out << '[';
  for (int i = 0; i < count; ++i) out << (i ? "," : "") << item(i);
  out << ']';
}

// The modifier sets as the page indexes them: Shift 1, Alt 2, Ctrl 4.
constexpr int ModifierSets = 8;

std::string PcFactsJson() {
  std::ostringstream out;
  out << "{\n\"palette\":";
  List(out, 16, [](int i) { return PcPalette[i]; });
  out << ",\n\"textRows\":" << int{TextRows} << ",\n\"pageLength\":" << int{DefaultPageLength};
  out << ",\n\"screen\":{\"columns\":" << int{ScreenColumns} << ",\"rows\":" << int{ScreenRows}
      << ",\"titleRow\":" << int{TitleRow} << ",\"firstTextRow\":" << int{FirstTextRow}
      << ",\"lastTextRow\":" << int{LastTextRow} << ",\"statusRow\":" << int{StatusRow} << '}';
  // Grey keys by the names a browser gives them, function keys as F1..F12.
  out << ",\n\"namedKeys\":{";
  for (int key = 0; key < GreyKeyCount + FunctionKeyCount; ++key) {
    const std::string name =
        key < GreyKeyCount ? GreyKeys[key].Name : "F" + std::to_string(key - GreyKeyCount + 1);
    out << (key ? ",\n" : "\n") << '"' << name << "\":";
    List(out, ModifierSets, [key](int modifiers) {
      return PcKeyOfNamedKey(static_cast<NamedKey>(key), static_cast<uint8_t>(modifiers));
    });
  }
  out << "},\n\"backTab\":" << PcKeyOfNamedKey(NamedKey::BackTab, ModShift);
  // Typed ASCII characters, and what Alt makes of their keys (0: nothing).
  out << ",\n\"ascii\":";
  List(out, 128, [](int ch) { return PcKeyOfAscii(static_cast<uint8_t>(ch)); });
  out << ",\n\"altOfAscii\":";
  List(out, 128, [](int ch) {
    const uint16_t key = PcKeyOfAscii(static_cast<uint8_t>(ch));
    return key == 0 ? 0 : AltFormOf(key);
  });
  // The colour schemes a reader may ask for, 0 to one less, and how the
  // page reads the standing question.
  out << ",\n\"schemeCount\":" << int{SchemeCount}
      << ",\n\"question\":{\"answerBits\":" << QuestionAnswerBits
      << ",\"fieldBit\":" << QuestionFieldBit << '}';
  // The printer's command set, for the print view; styles by the letters
  // the page's style sheet names them with.
  out << ",\n\"printer\":{\"esc\":" << int{PrinterEsc}
      << ",\"pageLength\":" << int{PageLengthCommand} << ",\"formFeed\":" << int{FormFeed}
      << ",\"styles\":[";
  for (const PrinterCode& code : PrinterCodes) {
    const char* letter = code.Kind == Style::Bold ? "b" : code.Kind == Style::Italic ? "i" : "u";
    out << (&code == PrinterCodes ? "" : ",") << "{\"style\":\"" << letter
        << "\",\"on\":" << (code.On ? "true" : "false") << ",\"code\":";
    List(out, code.Length, [&code](int i) { return int{code.Code[i]}; });
    out << '}';
  }
  out << "]}";
  out << "\n}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pc_facts OUT.json\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << PcFactsJson();
  if (!out.flush()) {
    std::cerr << "pc_facts: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
