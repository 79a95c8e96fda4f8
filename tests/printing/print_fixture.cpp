/*
 * Scripts the keys of print jobs and builds the byte streams the tests expect from them. Keys are
 * queued before the run starts, so each must match the question asked at that point.
 */
#include "printing/print_fixture.h"

namespace {

// No setting gives the path that PrinterFile() reads; a given one, even empty, replaces it.
std::string SettingFor(const TempDir& dir, std::optional<std::string> setting) {
  if (!setting) return dir.Path("lpt1");
  std::string text = *setting;
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
    text.replace(at, 5, dir.Root());
  return text;
}

}  // namespace

// SettingFor reads dir, so dir must stay declared before printer.
PrintRun::PrintRun(const std::string& doc, std::optional<std::string> printerSetting)
    : run(doc), printer(SettingFor(dir, std::move(printerSetting))), log(run.PC()) {
  printer.InstallOn(run.PC());
}

void PrintToPrinter(ScriptedKeys& keys, const PrinterAnswers& answers) {
  keys.Press(PlainKey('p'));
  if (answers.Target != 0) keys.Press(PlainKey(answers.Target));
  keys.Press(PlainKey(answers.Range));
  // Only a W range is followed by the page length and pause questions; extra keys would answer
  // later ones.
  if (answers.Range == 'w' || answers.Range == 'W') {
    keys.Type(answers.PageLength).Press(KeyEnter);
    keys.Press(PlainKey(answers.Pause));
  }
  keys.Press(PlainKey(answers.Epson));
}

// Leaves any overwrite question for the caller to answer.
void PrintToFile(ScriptedKeys& keys, const FileAnswers& answers) {
  keys.Press(PlainKey('p')).Press(PlainKey('f')).Press(PlainKey(answers.Range));
  keys.Press(PlainKey(answers.Style)).Type(answers.Name).Press(KeyEnter);
}

std::string PageLengthCommand(int lines) {
  // The literal is split because C is a hex digit and would join the \x1b escape.
  return std::string(
             "\x1b"
             "C") +
         static_cast<char>(lines);
}

std::string Header(int page) {
  const std::string number = std::to_string(page);
  // Page 10 gets 71 blanks, so its last digit stays in column 73.
  return std::string(73 - number.size(), ' ') + number + "." + LineEnds(6);
}

std::string LineEnds(int count) {
  std::string ends;
  for (int i = 0; i < count; ++i) ends += "\r\n";
  return ends;
}

std::string WithLineEnds(const std::string& text) {
  std::string out;
  for (char ch : text) {
    out += ch;
    // Expects bare CRs: an LF already following one would be doubled.
    if (ch == '\r') out += '\n';
  }
  return out;
}
