#include "builder/pack_command.h"

#include <fstream>
#include <optional>
#include <ostream>
#include <string_view>

#include "builder/extract.h"
#include "builder/markup.h"
#include "builder/markup_words.h"
#include "builder/plain_text.h"
#include "builder/preview.h"
#include "builder/program_file.h"
#include "builder/program_image.h"
#include "builder/web_page.h"
#include "document/document_block.h"

namespace {

constexpr std::string_view HelpText =
    R"(Usage: selfdoc-pack [OPTION]... SOURCE -o PROGRAM
  or:  selfdoc-pack --check [OPTION]... SOURCE
  or:  selfdoc-pack --run [OPTION]... SOURCE [COLOUR]
  or:  selfdoc-pack --extract PROGRAM [-o SOURCE]
Build a program that shows the document SOURCE full-screen: a copy of the
selfdoc viewer with the document inside it.

  -o, --output FILE   the program to write (with --extract: the source)
      --check         check SOURCE and report, build nothing
      --run           build into a temporary file and show it at once
      --extract       print the source of a built program
      --plain         SOURCE is a text file to show as it is: no markup
      --title TEXT    with --plain: the title line (default: the file name)
      --allow WHAT    with --plain: what the reader may print to:
                      none (the default), printer, or file (printer or file)
      --stub FILE     copy this viewer instead of the installed one
      --target T      host (the default), dos or web: which installed viewer
  -q, --quiet         no summary line
  -h, --help          show this help and exit

A source is UTF-8 text; "{" opens markup and "{{" writes a brace:
  {title f}TEXT  first line: the title; f printer or file, p printer, # none
  {b}..{/b}  {u}..{/u}  {i}..{/i}   bold, underline, italic
  {#name}  names its line      {link 3 name}  {link 3 42}  links labelled 3
  {xHH}  a raw byte            {margin N}  {scheme N}  {colours 07 0E 70}

Exit status: 0 done, 1 the document has errors, 2 wrong usage or a file that
cannot be read or written. See selfdoc-pack(1).
)";

enum class Mode { Build, Check, Extract, Run };

struct Options {
  Mode Action = Mode::Build;
  int Actions = 0;
  bool Plain = false;
  std::optional<std::string> Title;
  std::optional<uint8_t> Flag;
  std::string Stub;
  std::string Target = "host";
  std::optional<std::string> Output;
  bool Quiet = false;
  std::vector<std::string> Operands;
};

struct UsageError {
  std::string Message;
};

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint8_t FlagOf(const std::string& word) {
  for (const TitleFlagWord& f : TitleFlagWords)
    if (word == f.Word || word == f.LongWord) return f.Flag;
  throw UsageError{"--allow takes none, printer or file, not \"" + word + "\""};
}

Options ParseOptions(const std::vector<std::string>& args, std::ostream& out, bool& helped) {
  Options o;
  const auto setAction = [&o](Mode m) {
    o.Action = m;
    ++o.Actions;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg.resize(arg.find('='));
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      out << HelpText;
      helped = true;
      return o;
    } else if (arg == "-o" || arg == "--output") {
      o.Output = value();
    } else if (arg == "--check") {
      setAction(Mode::Check);
    } else if (arg == "--run") {
      setAction(Mode::Run);
    } else if (arg == "--extract") {
      setAction(Mode::Extract);
    } else if (arg == "--plain") {
      o.Plain = true;
    } else if (arg == "--title") {
      o.Title = value();
    } else if (arg == "--allow") {
      o.Flag = FlagOf(value());
    } else if (arg == "--stub") {
      o.Stub = value();
    } else if (arg == "--target") {
      o.Target = value();
    } else if (arg == "-q" || arg == "--quiet") {
      o.Quiet = true;
    } else if (arg == "--") {
      o.Operands.insert(o.Operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else {
      o.Operands.push_back(arg);
    }
  }
  if (o.Actions > 1) throw UsageError{"--check, --run and --extract exclude each other"};
  if (o.Target != "host" && o.Target != "dos" && o.Target != "web")
    throw UsageError{"--target takes host, dos or web, not \"" + o.Target + "\""};
  if ((o.Title || o.Flag) && !o.Plain)
    throw UsageError{"--title and --allow go with --plain; a source sets them with {title}"};
  const bool needsOne = o.Action != Mode::Run;
  if (o.Operands.empty() || (needsOne && o.Operands.size() > 1))
    throw UsageError{o.Action == Mode::Extract ? "give one PROGRAM" : "give one SOURCE"};
  if (o.Action == Mode::Build && !o.Output)
    throw UsageError{"say where the program goes: -o PROGRAM"};
  if ((o.Action == Mode::Check || o.Action == Mode::Run) && o.Output)
    throw UsageError{"-o has no use with --check or --run"};
  if (o.Action == Mode::Extract && (o.Plain || !o.Stub.empty()))
    throw UsageError{"--extract takes a built program and nothing else"};
  return o;
}

class Packer {
 public:
  Packer(const Options& options, const PackPlaces& places, std::ostream& out, std::ostream& err)
      : o_(options), places_(places), out_(out), err_(err) {}

  int Run() {
    if (o_.Action == Mode::Extract) return Extract();
    const std::string& source = o_.Operands[0];
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!ReadWholeFile(source, bytes, problem)) return FileError("cannot read " + source, problem);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const CompiledDocument doc =
        o_.Plain ? CompilePlain(text, {o_.Title.value_or(BaseName(source)), o_.Flag.value_or('#')})
                 : CompileMarkup(text);
    PrintDiagnostics(err_, source, doc.Messages);
    if (doc.HasErrors()) return PackDocumentErrors;
    if (o_.Action == Mode::Check) {
      Summary(source, doc);
      return PackDone;
    }
    return o_.Action == Mode::Run ? Preview(doc) : Build(doc);
  }

 private:
  int FileError(const std::string& what, const std::string& problem) {
    err_ << "selfdoc-pack: " << what << (problem.empty() ? "" : ": " + problem) << '\n';
    return PackUsageOrFiles;
  }

  void Summary(const std::string& name, const CompiledDocument& doc) {
    if (o_.Quiet) return;
    const DocumentFacts facts = FactsOf(doc.Text.Bytes);
    out_ << name << ": " << facts.LastLine << (facts.LastLine == 1 ? " line, " : " lines, ")
         << doc.Text.Bytes.size() << " of " << TextCapacity << " bytes, ";
    if (facts.MenuPicks == 0)
      out_ << "no menu picks\n";
    else if (facts.MenuPicks == 1)
      out_ << "1 menu pick (Alt-1)\n";
    else
      out_ << facts.MenuPicks << " menu picks (Alt-1 to Alt-" << facts.MenuPicks << ")\n";
  }

  // The viewer to copy: named, or found beside this program, then installed.
  bool FindStub(std::string& stub) {
    if (!o_.Stub.empty()) {
      stub = o_.Stub;
      return true;
    }
    std::vector<std::string> candidates;
    if (o_.Target == "web") {
      if (!places_.ProgramFolder.empty()) {
        candidates.push_back(places_.ProgramFolder + "/selfdoc.html");
        candidates.push_back(places_.ProgramFolder + "/../share/selfdoc/selfdoc.html");
      }
      candidates.push_back(places_.InstalledData + "/selfdoc/selfdoc.html");
    } else if (o_.Target == "dos") {
      if (!places_.ProgramFolder.empty()) {
        candidates.push_back(places_.ProgramFolder + "/selfdoc.com");
        candidates.push_back(places_.ProgramFolder + "/../share/selfdoc/selfdoc.com");
      }
      candidates.push_back(places_.InstalledData + "/selfdoc/selfdoc.com");
    } else {
      if (!places_.ProgramFolder.empty()) candidates.push_back(places_.ProgramFolder + "/selfdoc");
      candidates.push_back(places_.InstalledBin + "/selfdoc");
    }
    for (const std::string& c : candidates)
      if (FileExists(c)) {
        stub = c;
        return true;
      }
    err_ << "selfdoc-pack: no "
         << (o_.Target == "dos"   ? "DOS viewer"
             : o_.Target == "web" ? "web viewer"
                                  : "viewer")
         << " is installed; looked for:\n";
    for (const std::string& c : candidates) err_ << "  " << c << '\n';
    err_ << "Name one with --stub FILE.\n";
    return false;
  }

  // The chosen viewer with the document filled in.
  int Assemble(const CompiledDocument& doc, std::vector<uint8_t>& program, mode_t& mode) {
    std::string stub, problem;
    if (!FindStub(stub)) return PackUsageOrFiles;
    if (o_.Output && SameFile(*o_.Output, stub))
      return FileError(*o_.Output + " is the viewer being copied; write the program elsewhere", "");
    if (o_.Output && SameFile(*o_.Output, o_.Operands[0]))
      return FileError(*o_.Output + " is the source; write the program elsewhere", "");
    if (!ReadWholeFile(stub, program, problem) || !PermissionsOf(stub, mode, problem))
      return FileError("cannot read the viewer " + stub, problem);
    std::vector<uint8_t> image;
    PageSlot slot;
    size_t offset = 0;
    if (!ImageOfProgram(program, image, slot, problem) || !LocateBlock(image, offset, problem))
      return FileError(stub + " " + problem, "");
    FillBlock(image, offset, doc);
    PutImageBack(program, image, slot);
    return PackDone;
  }

  int Build(const CompiledDocument& doc) {
    std::vector<uint8_t> program;
    mode_t mode = 0;
    if (const int code = Assemble(doc, program, mode)) return code;
    std::string problem;
    if (!ReplaceFile(*o_.Output, program, mode, problem))
      return FileError("cannot write " + *o_.Output, problem);
    Summary(*o_.Output, doc);
    return PackDone;
  }

  int Preview(const CompiledDocument& doc) {
    if (o_.Target != "host") return FileError("--run shows host programs only", "");
    std::vector<uint8_t> program;
    mode_t mode = 0;
    if (const int code = Assemble(doc, program, mode)) return code;
    std::string name = BaseName(o_.Operands[0]);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    std::string problem;
    const int status =
        RunPreview(name, program, mode, {o_.Operands.begin() + 1, o_.Operands.end()}, problem);
    if (status < 0) return FileError("cannot preview", problem);
    return status;
  }

  int Extract() {
    const std::string& path = o_.Operands[0];
    std::vector<uint8_t> program;
    std::string problem;
    if (!ReadWholeFile(path, program, problem)) return FileError("cannot read " + path, problem);
    std::vector<uint8_t> image;
    PageSlot slot;
    size_t offset = 0;
    StoredDocument doc;
    if (!ImageOfProgram(program, image, slot, problem) || !LocateBlock(image, offset, problem) ||
        !ReadBlock(image, offset, doc, problem))
      return FileError(path + " " + problem, "");
    const std::string source = SourceOfDocument(doc);
    if (!o_.Output) {
      out_ << source;
      return PackDone;
    }
    if (SameFile(*o_.Output, path))
      return FileError(*o_.Output + " is the program; write the source elsewhere", "");
    const std::vector<uint8_t> bytes(source.begin(), source.end());
    if (!ReplaceFile(*o_.Output, bytes, 0644, problem))
      return FileError("cannot write " + *o_.Output, problem);
    return PackDone;
  }

  const Options& o_;
  const PackPlaces& places_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, const PackPlaces& places,
                   std::ostream& out, std::ostream& err) {
  Options options;
  try {
    bool helped = false;
    options = ParseOptions(args, out, helped);
    if (helped) return PackDone;
  } catch (const UsageError& e) {
    err << "selfdoc-pack: " << e.Message << "\nTry 'selfdoc-pack --help'.\n";
    return PackUsageOrFiles;
  }
  return Packer(options, places, out, err).Run();
}
