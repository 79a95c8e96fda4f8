// A viewer run whose printer is a host printer of the test's own choosing
// (by default a file in a temporary folder), the screen watched, and the
// pieces that printer streams are made of.
#pragma once

#include <optional>
#include <string>

#include "host/host_printer.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

// "{dir}" in a printer setting stands for the run's temporary folder.
struct PrintRun {
  explicit PrintRun(const std::string& doc, std::optional<std::string> printerSetting = {});

  ScriptedKeys& Keys() { return run.Keys(); }
  int Start() { return run.Start(); }
  // What the default printer file received.
  std::string Printed() const { return ReadFile(PrinterFile()); }
  std::string PrinterFile() const { return dir.Path("lpt1"); }
  // Whether row 25 showed Text at column 1 at some moment of the run.
  bool Showed(const std::string& text) const { return log.FirstShowing(1, 25, text) != nullptr; }

  TempDir dir;
  ViewerRun run;
  HostPrinter printer;
  ScreenLog log;
};

// A title line that lets the reader print to the printer or to a file.
inline const std::string FileTitle = "fTitle\r";
// One that allows the printer only.
inline const std::string PrinterTitle = "pTitle\r";

// The answers of one P command to the printer. An empty PageLength keeps
// the offered one with Enter.
struct PrinterAnswers {
  char Target = 'p';  // 0: the target question is not asked
  char Range = 'w';
  std::string PageLength;
  char Pause = 'n';
  char Epson = 'y';
};
void PrintToPrinter(ScriptedKeys& keys, const PrinterAnswers& answers = {});

struct FileAnswers {
  std::string Name;
  char Range = 'w';
  char Style = 'y';
};
void PrintToFile(ScriptedKeys& keys, const FileAnswers& answers);

std::string PageLengthCommand(int lines = 66);
// Page number right-aligned in 73 columns, a full stop and six line ends.
std::string Header(int page);
std::string LineEnds(int count);
// Document text as it reaches either target: CR becomes CR LF.
std::string WithLineEnds(const std::string& text);
