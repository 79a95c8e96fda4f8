/*
 * Carries out the selfdoc-pack command. The arguments are parsed into Options and checked as a
 * whole, then Packer does the work of the chosen mode: it reads a source, compiles it, cuts it
 * into a book if one block cannot hold it, and fills it into a copy of a viewer, or it turns a
 * built program or a saved file back into text. Wrong usage travels as a thrown UsageError, while
 * file problems are printed where they happen and travel as the exit status. The book made while
 * compiling is kept in the Packer, where the later steps test whether it has parts.
 */
#include "builder/pack_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "builder/book_cut.h"
#include "builder/book_file.h"
#include "builder/char_bytes.h"
#include "builder/dos_exe.h"
#include "builder/extract.h"
#include "builder/heading_record.h"
#include "builder/markdown.h"
#include "builder/markup.h"
#include "builder/markup_words.h"
#include "builder/page_book.h"
#include "builder/plain_text.h"
#include "builder/preview.h"
#include "builder/program_file.h"
#include "builder/program_image.h"
#include "builder/saved_text.h"
#include "builder/source_encoding.h"
#include "builder/source_text.h"
#include "builder/web_page.h"
#include "document/document_block.h"

namespace {

// Every option the command takes, and how --help shows it.
struct OptionEntry {
  // Short is empty where there is no short form. ParseOptions looks up arguments of two characters
  // or more, so the empty name is never matched.
  std::string_view Short, Long;
  std::string_view Value;  // what it takes, empty for an on/off option
  std::string_view Help;   // lines after the first are indented to match
};

// ParseOptions looks options up here and then compares their Long name, so a new entry needs a
// branch there too: without one it would be accepted and do nothing.
constexpr OptionEntry OptionTable[] = {
    {"-o", "--output", "FILE", "the program to write (with --extract: the source)"},
    {"", "--check", "", "check SOURCE and report, build nothing"},
    {"", "--run", "", "build into a temporary file and show it at once"},
    {"", "--extract", "", "print the source of a built program"},
    {"", "--to-utf8", "", "print a file the viewer saved as UTF-8 text"},
    {"", "--plain", "", "SOURCE is a text file to show as it is: no markup"},
    {"", "--markdown", "", "SOURCE is Markdown (so is any .md or .markdown file)"},
    {"", "--wrap", "", "with --plain: wrap long lines at word boundaries"},
    {"", "--encoding", "NAME",
     "SOURCE is in this encoding (any iconv knows), not UTF-8;\n"
     "UTF-16 with its byte order mark is read without it"},
    {"", "--title", "TEXT",
     "with --plain or Markdown: the title line (default:\n"
     "Markdown's first level-1 heading, else the file name)"},
    {"", "--allow", "WHAT",
     "with --plain or Markdown: what the reader may print to:\n"
     "none (the default), printer, or file (printer or file)"},
    {"", "--links", "HOW",
     "with Markdown: where an address goes: end (a\n"
     "numbered note at the end of its section, the default),\n"
     "inline, or none"},
    {"", "--stub", "FILE", "copy this viewer instead of the installed one"},
    {"", "--target", "T", "host (the default), dos or web: which installed viewer"},
    {"-q", "--quiet", "", "no summary line"},
    {"-h", "--help", "", "show this help and exit"},
    {"", "--version", "", "show the version and exit"},
};

constexpr std::string_view HelpHead =
    R"(Usage: selfdoc-pack [OPTION]... SOURCE -o PROGRAM
  or:  selfdoc-pack --check [OPTION]... SOURCE
  or:  selfdoc-pack --run [OPTION]... SOURCE [COLOUR]
  or:  selfdoc-pack --extract PROGRAM [-o SOURCE]
Build a program that shows the document SOURCE full-screen: a copy of the
selfdoc viewer with the document inside it. SOURCE - reads standard input.

)";

// Begins with a line end, which leaves an empty line after the list of options.
constexpr std::string_view HelpTail = R"(
A source is UTF-8 text; "{" opens markup and "{{" writes a brace:
  {title f}TEXT  first line: the title; f printer or file, p printer, # none
  {b}..{/b}  {u}..{/u}  {i}..{/i}   bold, underline, italic
  {#name}  names its line      {link 3 name}  {link 3 42}  links labelled 3
  {xHH}  a raw byte            {margin N}  {scheme N}  {colours 07 0E 70}
  {part}  alone on a line: a book's next part begins there

Exit status: 0 done, 1 the document has errors, 2 wrong usage or a file that
cannot be read or written. See selfdoc-pack(1).
)";

// Builds the list from OptionTable, so the help and the parser share one set of names.
std::string HelpText() {
  constexpr size_t HelpColumn = 22;
  std::string text(HelpHead);
  for (const OptionEntry& option : OptionTable) {
    // Six blanks are as wide as "  -o, ", which lines the long names up.
    std::string line = option.Short.empty() ? "      " : "  " + std::string(option.Short) + ", ";
    line += option.Long;
    if (!option.Value.empty()) line += " " + std::string(option.Value);
    // Pads to the help column, with one blank at least: "      --encoding NAME" has 21 characters
    // and just fits the 22. A longer name would push its help to the right instead of running into
    // it.
    line.resize(std::max(line.size() + 1, HelpColumn), ' ');
    for (const char c : option.Help)
      line += c == '\n' ? "\n" + std::string(HelpColumn, ' ') : std::string(1, c);
    text += line + "\n";
  }
  return text + std::string(HelpTail);
}

// Takes whole names only, no abbreviations; null for an unknown one.
const OptionEntry* OptionNamed(const std::string& arg) {
  for (const OptionEntry& option : OptionTable)
    if (arg == option.Short || arg == option.Long) return &option;
  return nullptr;
}

// Build has no option of its own; it is what happens when no other mode is named.
enum class Mode { Build, Check, Extract, Run, ToUtf8 };

// The optional members tell an option that was not given from one given with its default value,
// which the checks at the end of ParseOptions need in order to refuse options that do not fit the
// mode.
struct Options {
  Mode Action = Mode::Build;
  // How many mode options were given. More than one is refused, even the same one twice.
  int Actions = 0;
  bool Plain = false;
  bool Markdown = false;
  bool Wrap = false;
  std::optional<std::string> Title;
  // Without it the title line gets '#', no printing.
  std::optional<uint8_t> Flag;
  std::optional<LinkAddresses> Links;
  std::optional<std::string> Encoding;
  // Empty means that FindStub looks for an installed viewer.
  std::string Stub;
  std::string Target = "host";
  std::optional<std::string> Output;
  bool Quiet = false;
  // The first is the file to read. With --run the others are handed to the program shown.
  std::vector<std::string> Operands;
};

// Thrown while the arguments are parsed and caught in RunPackCommand, which adds the program's
// name and the hint about --help.
struct UsageError {
  std::string Message;
};

// The operand that names standard input instead of a file.
constexpr std::string_view StandardInput = "-";

// "docs/a.txt" gives "a.txt"; a path without a slash is returned whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

LinkAddresses LinksOf(const std::string& word) {
  if (word == "end") return LinkAddresses::End;
  if (word == "inline") return LinkAddresses::Inline;
  if (word == "none") return LinkAddresses::None;
  throw UsageError{"--links takes end, inline or none, not \"" + word + "\""};
}

// Uses the table of {title FLAG}, so the short words work here as well: "p" and "printer" give the
// same flag.
uint8_t FlagOf(const std::string& word) {
  for (const TitleFlagWord& f : TitleFlagWords)
    if (word == f.Word || word == f.LongWord) return f.Flag;
  throw UsageError{"--allow takes none, printer or file, not \"" + word + "\""};
}

// Parses the arguments; false when --help or --version has answered.
bool ParseOptions(const std::vector<std::string>& args, std::ostream& out, Options& o) {
  const auto setAction = [&o](Mode m) {
    o.Action = m;
    ++o.Actions;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--") {
      // All that follows "--" is an operand, even if it begins with "-".
      o.Operands.insert(o.Operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // A lone "-" is too short to be an option and lands here as the operand for standard input.
    if (arg.size() < 2 || arg[0] != '-') {
      o.Operands.push_back(arg);
      continue;
    }
    std::optional<std::string> inlineValue;
    // Only long options take "=". "--title=a=b" is split at its first "=" and gives the value
    // "a=b"; "-o=x" is looked up whole and is unknown.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      // The value must be copied out before the resize below cuts it off.
      inlineValue = arg.substr(arg.find('=') + 1);
      arg.resize(arg.find('='));
    }
    const OptionEntry* option = OptionNamed(arg);
    if (option == nullptr) throw UsageError{"unknown option " + arg};
    if (option->Value.empty() && inlineValue)
      throw UsageError{arg + " takes no value; leave out \"=" + *inlineValue + "\""};
    std::string value;
    if (!option->Value.empty()) {
      // The next argument is taken as the value whatever it looks like: in "-o --check" the file
      // is named "--check". When a value option is repeated, the last one counts.
      if (!inlineValue && i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      value = inlineValue ? *inlineValue : args[++i];
    }
    // An answer to a question asked alone: anything beside it is a slip.
    if ((option->Long == "--help" || option->Long == "--version") && args.size() != 1)
      throw UsageError{std::string(option->Long) + " stands alone"};
    if (option->Long == "--help") {
      out << HelpText();
      // Ends the parsing before the checks below, which would complain about the missing SOURCE.
      return false;
    } else if (option->Long == "--version") {
      out << "selfdoc-pack " << SELFDOC_VERSION << '\n';
      return false;
    } else if (option->Long == "--output") {
      o.Output = value;
    } else if (option->Long == "--check") {
      setAction(Mode::Check);
    } else if (option->Long == "--run") {
      setAction(Mode::Run);
    } else if (option->Long == "--extract") {
      setAction(Mode::Extract);
    } else if (option->Long == "--to-utf8") {
      setAction(Mode::ToUtf8);
    } else if (option->Long == "--plain") {
      o.Plain = true;
    } else if (option->Long == "--markdown") {
      o.Markdown = true;
    } else if (option->Long == "--wrap") {
      o.Wrap = true;
    } else if (option->Long == "--title") {
      o.Title = value;
    } else if (option->Long == "--allow") {
      o.Flag = FlagOf(value);
    } else if (option->Long == "--encoding") {
      // Tested while parsing, so that a wrong name is reported as wrong usage before any file is
      // read.
      if (!IsKnownEncoding(value))
        throw UsageError{"--encoding: iconv knows no encoding \"" + value +
                         "\"; iconv --list names those it knows"};
      o.Encoding = value;
    } else if (option->Long == "--links") {
      o.Links = LinksOf(value);
    } else if (option->Long == "--stub") {
      o.Stub = value;
    } else if (option->Long == "--target") {
      o.Target = value;
    } else if (option->Long == "--quiet") {
      o.Quiet = true;
    }
  }
  // The checks wait until all arguments are read, since options may come in any order and after
  // the operands.
  if (o.Actions > 1) throw UsageError{"--check, --run, --extract and --to-utf8 exclude each other"};
  if (o.Target != "host" && o.Target != "dos" && o.Target != "web")
    throw UsageError{"--target takes host, dos or web, not \"" + o.Target + "\""};
  if (o.Plain && o.Markdown) throw UsageError{"--plain and --markdown exclude each other"};
  const bool readsSource = o.Action != Mode::Extract && o.Action != Mode::ToUtf8;
  // The file's name can choose Markdown, but not against --plain and not where no source is read.
  // This must come before the checks below: they let "--title T notes.md" pass only because
  // Markdown is already set.
  o.Markdown = o.Markdown ||
               (!o.Plain && readsSource && !o.Operands.empty() && IsMarkdownName(o.Operands[0]));
  // --wrap needs --plain; --title and --allow need --plain or Markdown.
  if ((o.Wrap && !o.Plain) || ((o.Title || o.Flag) && !o.Plain && !o.Markdown))
    throw UsageError{
        "--title, --allow and --wrap go with --plain, --title and --allow with Markdown too; "
        "a source sets its title with {title}"};
  if (o.Links && !o.Markdown) throw UsageError{"--links goes with Markdown"};
  // Only --run takes more than one operand. From here on Operands[0] exists, and Packer relies on
  // that.
  const bool needsOne = o.Action != Mode::Run;
  if (o.Operands.empty() || (needsOne && o.Operands.size() > 1))
    throw UsageError{o.Action == Mode::Extract  ? "give one PROGRAM"
                     : o.Action == Mode::ToUtf8 ? "give one saved FILE"
                                                : "give one SOURCE"};
  // Build and Assemble use Output without a further test in this mode.
  if (o.Action == Mode::Build && !o.Output)
    throw UsageError{"say where the program goes: -o PROGRAM"};
  if ((o.Action == Mode::Check || o.Action == Mode::Run) && o.Output)
    throw UsageError{"-o has no use with --check or --run"};
  if (o.Action == Mode::Extract && (o.Plain || o.Markdown || !o.Stub.empty() || o.Encoding))
    throw UsageError{"--extract takes a built program and nothing else"};
  if (o.Action == Mode::ToUtf8 && (o.Plain || o.Markdown || !o.Stub.empty() || o.Encoding ||
                                   o.Target != "host" || o.Title || o.Flag || o.Links))
    throw UsageError{"--to-utf8 takes a saved file and nothing else"};
  // The name "-" would otherwise be looked for as a file, since Extract reads by path alone.
  if (o.Action == Mode::Extract && o.Operands[0] == StandardInput)
    throw UsageError{"--extract reads a program from a file, not from standard input"};
  return true;
}

// Keeps references to the options, the places and the streams, which must outlive it. Made for one
// Run, because book_ is not emptied between runs.
class Packer {
 public:
  Packer(const Options& options, const PackPlaces& places, std::istream& in, std::ostream& out,
         std::ostream& err)
      : o_(options), places_(places), in_(in), out_(out), err_(err) {}

  // Returns the command's exit status. Extract and ToUtf8 leave at once, as they compile nothing.
  int Run() {
    if (o_.Action == Mode::Extract) return Extract();
    if (o_.Action == Mode::ToUtf8) return ToUtf8();
    const bool piped = o_.Operands[0] == StandardInput;
    // Named as the compilers name a source they read from a pipe.
    const std::string source = piped ? "<stdin>" : o_.Operands[0];
    std::vector<uint8_t> bytes;
    // A value here is the exit status of a failure already reported; no value means the bytes were
    // read.
    if (const std::optional<int> failed = ReadOperand(bytes)) return *failed;
    // Only a view of `bytes`, as `text` below is one of `utf8`. Both owners live to the end of
    // Run, past the last use of the views.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Holds the messages of the conversion apart, as there is no document yet to carry them. An
    // error among them stops the command before compiling.
    Diagnostics reading;
    const std::string utf8 =
        o_.Encoding ? Utf8OfEncoding(raw, *o_.Encoding, reading) : Utf8OfMarkedText(raw);
    if (HasErrors(reading)) {
      PrintDiagnostics(err_, source, reading);
      return PackDocumentErrors;
    }
    const std::string_view text = utf8;
    // A piped text has no file name to be its title; the program's is next best.
    const std::string title = o_.Title.value_or(!piped      ? BaseName(source)
                                                : o_.Output ? BaseName(*o_.Output)
                                                            : "standard input");
    // The three compilers want the title differently. Plain text gets the one worked out above;
    // Markdown gets the option as given, with the other as a separate name to fall back on; markup
    // gets none, since its source sets the title itself.
    CompiledDocument doc = o_.Plain ? CompilePlain(text, {title, o_.Flag.value_or('#'), o_.Wrap})
                           : o_.Markdown
                               ? CompileMarkdown(text, {o_.Title, o_.Flag.value_or('#'), title,
                                                        o_.Links.value_or(LinkAddresses::End)})
                               : CompileMarkup(text);
    // Must come before the messages are printed: cutting removes those about the block's limits
    // and can add its own.
    if (NeedsBook(doc)) MakeBook(doc, text);
    PrintDiagnostics(err_, source, doc.Messages);
    if (doc.HasErrors()) return PackDocumentErrors;
    // The block in the viewer takes the first part alone. From here doc no longer holds the whole
    // text of a book, so its sizes must be taken from book_.
    if (!book_.Parts.empty()) doc.Text = book_.Parts[0].Text;
    if (o_.Action == Mode::Check) {
      Summary(source, doc);
      return PackDone;
    }
    return o_.Action == Mode::Run ? Preview(doc) : Build(doc);
  }

 private:
  // A book lifts the one block's limits on every target.
  void MakeBook(CompiledDocument& doc, std::string_view text) {
    // Messages marked OverBlock concern limits that a book does not have. If other errors remain,
    // nothing is cut, book_ stays empty and Run ends on those errors.
    std::erase_if(doc.Messages, [](const Diagnostic& d) { return d.OverBlock; });
    if (doc.HasErrors()) return;
    const SourceKind kind = o_.Plain      ? SourceKind::Plain
                            : o_.Markdown ? SourceKind::Markdown
                                          : SourceKind::Markup;
    book_ = CutBook(doc, text, kind, doc.Messages);
  }

  // Turns code page bytes into UTF-8 for the terminal; a byte that stands for no character in body
  // text shows as "?".
  static std::string Readable(const std::string& bytes) {
    std::string text;
    for (const char b : bytes)
      AppendUtf8(text, CharOfByte(static_cast<uint8_t>(b), TextPlace::Body).value_or('?'));
    return text;
  }

  void BookSummary(const std::string& name) {
    size_t bytes = 0;
    // Adds up the parts, because the document itself holds just the first one by now.
    for (const BookPart& part : book_.Parts) bytes += part.Text.Bytes.size();
    out_ << name << ": a book of " << book_.Parts.size() << " parts, " << bytes << " bytes in all, "
         << book_.Targets.size() << (book_.Targets.size() == 1 ? " link" : " links")
         << " across parts\n";
    for (size_t k = 0; k < book_.Parts.size(); ++k) {
      const BookPart& part = book_.Parts[k];
      out_ << "  part " << k + 1 << ": lines " << part.From.Line << "-" << part.To.Line << ", "
           << part.Text.Bytes.size() << " of " << TextCapacity << " bytes, \""
           << Readable(part.Section) << "\"\n";
    }
  }

  // Prints the problem and hands back the exit status, so that a caller can return the call
  // itself. An empty `problem` leaves out the colon as well, for messages that are complete in
  // `what`.
  int FileError(const std::string& what, const std::string& problem) {
    err_ << "selfdoc-pack: " << what << (problem.empty() ? "" : ": " + problem) << '\n';
    return PackUsageOrFiles;
  }

  void Summary(const std::string& name, const CompiledDocument& doc) {
    if (o_.Quiet) return;
    // For a book the facts below would describe its first part only.
    if (!book_.Parts.empty()) return BookSummary(name);
    const DocumentFacts facts = FactsOf(doc.Text.Bytes);
    out_ << name << ": " << facts.LastLine << (facts.LastLine == 1 ? " line, " : " lines, ")
         << doc.Text.Bytes.size() << " of " << TextCapacity << " bytes, ";
    // None and one are worded apart, since the general form would read "Alt-1 to Alt-0" or "Alt-1
    // to Alt-1".
    if (facts.MenuPicks == 0)
      out_ << "no menu picks\n";
    else if (facts.MenuPicks == 1)
      out_ << "1 menu pick (Alt-1)\n";
    else
      out_ << facts.MenuPicks << " menu picks (Alt-1 to Alt-" << facts.MenuPicks << ")\n";
  }

  // The viewer to copy: named, or found beside this program, then installed.
  bool FindStub(std::string& stub) {
    // A viewer named with --stub is taken without looking whether it exists; if it does not,
    // Assemble reports the failed read.
    if (!o_.Stub.empty()) {
      stub = o_.Stub;
      return true;
    }
    // Tried in order, and the first file that exists wins, so a viewer beside this program goes
    // before an installed one.
    std::vector<std::string> candidates;
    if (o_.Target == "web") {
      // An unknown program folder is left out: with an empty name the path would become
      // "/selfdoc.html" at the root of the file system.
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
    // The message lists each place tried, and `stub` is left as it was.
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
    // Gives the finished program in `program` and the viewer's own permissions in `mode`, so that
    // the copy can be run wherever the viewer can. Writes no file itself.
    std::string stub, problem;
    if (!FindStub(stub)) return PackUsageOrFiles;
    // Both comparisons come before any work, since writing the program would destroy the viewer or
    // the author's source. --run has no Output and skips them.
    if (o_.Output && SameFile(*o_.Output, stub))
      return FileError(*o_.Output + " is the viewer being copied; write the program elsewhere", "");
    if (o_.Output && o_.Operands[0] != StandardInput && SameFile(*o_.Output, o_.Operands[0]))
      return FileError(*o_.Output + " is the source; write the program elsewhere", "");
    if (!ReadWholeFile(stub, program, problem) || !PermissionsOf(stub, mode, problem))
      return FileError("cannot read the viewer " + stub, problem);
    std::vector<uint8_t> image;
    PageSlot slot;
    size_t offset = 0;
    // The image is the part of the viewer that holds the document's block, and slot remembers
    // where it came from. FillBlock changes the image alone, so nothing reaches the program until
    // PutImageBack.
    if (!ImageOfProgram(program, image, slot, problem) || !LocateBlock(image, offset, problem))
      return FileError(stub + " " + problem, "");
    FillBlock(image, offset, doc);
    PutImageBack(program, image, slot);
    // The page's reading view shows the headings; no other viewer has a use for them.
    if (slot.IsPage) PutHeadingRecord(program, HeadingsOfParts(doc, book_));
    // A page carries its book in pieces; a stub that was a book's page
    // keeps none of that book.
    if (slot.IsPage) {
      // Called without a book too: the null pointer clears out what an earlier book left in the
      // page.
      if (!PutBookInPage(program, book_.Parts.empty() ? nullptr : &book_, problem))
        return FileError(stub + " " + problem, "");
      return PackDone;
    }
    if (book_.Parts.empty()) return PackDone;
    // The conversion must come before AppendBook, because the book belongs at the end of the
    // finished file, where Extract cuts it off again.
    if (o_.Target == "dos") program = ExeOfImage(program);
    AppendBook(program, book_);
    return PackDone;
  }

  int Build(const CompiledDocument& doc) {
    // Refused before anything is assembled, and the message offers a name that will do.
    if (o_.Target == "dos" && !book_.Parts.empty() && NamesComFile(*o_.Output))
      return FileError(
          *o_.Output + ": the text makes a book of " + std::to_string(book_.Parts.size()) +
              " parts, which DOS runs as an .EXE; write it to " + ExeNameFor(*o_.Output),
          "");
    std::vector<uint8_t> program;
    mode_t mode = 0;
    // PackDone is 0, so any other code is a failure that has already been reported.
    if (const int code = Assemble(doc, program, mode)) return code;
    std::string problem;
    if (!WriteOutput(*o_.Output, program, mode, problem))
      return FileError("cannot write " + *o_.Output, problem);
    // Printed after the file is written, so no summary appears for a program that could not be
    // saved.
    Summary(*o_.Output, doc);
    return PackDone;
  }

  int Preview(const CompiledDocument& doc) {
    // The program is started on this machine, which rules the other two targets out.
    if (o_.Target != "host") return FileError("--run shows host programs only", "");
    std::vector<uint8_t> program;
    mode_t mode = 0;
    if (const int code = Assemble(doc, program, mode)) return code;
    const bool piped = o_.Operands[0] == StandardInput;
    std::string name = piped ? "stdin" : BaseName(o_.Operands[0]);
    // Drops the last extension: "a.b.txt" gives "a.b". A dot in first place stays, or ".profile"
    // would leave no name at all.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    std::string problem;
    // The source came down standard input, so the keys must come from the terminal.
    const int status = RunPreview(name, program, mode, {o_.Operands.begin() + 1, o_.Operands.end()},
                                  piped, problem);
    // A negative status means that the program could not be shown. Any other becomes this
    // command's own exit status.
    if (status < 0) return FileError("cannot preview", problem);
    return status;
  }

  // Reads a built program back into a source. The book, if there is one, is looked for first,
  // because it must be off the program before the block is located.
  int Extract() {
    const std::string& path = o_.Operands[0];
    std::vector<uint8_t> program;
    std::string problem;
    if (!ReadWholeFile(path, program, problem)) return FileError("cannot read " + path, problem);
    std::vector<uint8_t> image;
    PageSlot slot;
    size_t offset = 0;
    StoredDocument doc;
    StoredBook book;
    std::vector<uint8_t> pageBook;
    if (!BookFileOfPage(program, pageBook, problem)) return FileError(path + " " + problem, "");
    // A page keeps its book inside itself, and then pageBook holds it; otherwise a book is looked
    // for in the program's own bytes.
    const bool inPage = !pageBook.empty();
    const BookRead bookRead = ReadBook(inPage ? pageBook : program, book, problem);
    if (bookRead == BookRead::Damaged) return FileError(path + " " + problem, "");
    // Cuts the appended book off, leaving the program as it was before AppendBook. Not done for a
    // page: there ProgramEnd counts within pageBook, not within `program`.
    if (bookRead == BookRead::Found && !inPage) program.resize(book.ProgramEnd);
    if (!ImageOfProgram(program, image, slot, problem) || !LocateBlock(image, offset, problem) ||
        !ReadBlock(image, offset, doc, problem))
      return FileError(path + " " + problem, "");
    std::vector<int> partStarts;
    // The block holds the first part alone, so the text is replaced by all parts joined. Margin
    // and colours still come from the block. partStarts lets the {part} lines be written back at
    // the same places.
    if (bookRead == BookRead::Found) doc.Text = WholeTextOf(book, partStarts);
    const std::string source = bookRead == BookRead::Found
                                   ? WithPartMarks(SourceOfDocument(doc), doc.Text, partStarts)
                                   : SourceOfDocument(doc);
    return WriteText(source, path, "the program; write the source elsewhere");
  }

  // Compiles nothing: the saved bytes are converted and written out.
  int ToUtf8() {
    std::vector<uint8_t> saved;
    if (const std::optional<int> failed = ReadOperand(saved)) return *failed;
    return WriteText(Utf8OfSavedFile(saved), o_.Operands[0],
                     "the saved file; write the text elsewhere");
  }

  // The file named, or standard input for "-"; the exit status on failure.
  std::optional<int> ReadOperand(std::vector<uint8_t>& bytes) {
    const std::string& path = o_.Operands[0];
    std::string problem;
    if (path == StandardInput) {
      // istreambuf_iterator takes the bytes as they come, blanks and line ends included. Empty
      // input gives an empty vector, not a failure.
      bytes.assign(std::istreambuf_iterator<char>(in_), std::istreambuf_iterator<char>());
      // Reaching the end is normal, so bad() alone is asked; it tells a read error from the end of
      // the input.
      if (in_.bad()) return FileError("cannot read standard input", "read error");
    } else if (!ReadWholeFile(path, bytes, problem)) {
      return FileError("cannot read " + path, problem);
    }
    return std::nullopt;
  }

  // To standard output, or to -o's file, never over the file read.
  int WriteText(const std::string& text, const std::string& from, const std::string& sameFile) {
    if (!o_.Output) {
      out_ << text;
      return PackDone;
    }
    // Standard input is no file that the output could overwrite, so "-" is not compared.
    if (from != StandardInput && SameFile(*o_.Output, from))
      return FileError(*o_.Output + " is " + sameFile, "");
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string problem;
    // Readable text needs no right to run, unlike Build's output, which takes over the viewer's
    // permissions.
    if (!WriteOutput(*o_.Output, bytes, 0644, problem))
      return FileError("cannot write " + *o_.Output, problem);
    return PackDone;
  }

  const Options& o_;
  const PackPlaces& places_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  // No parts means that the document fits one block. Filled by MakeBook and then read by the
  // summary, Assemble and Build.
  Book book_;
};

}  // namespace

// The whole command behind main, with its streams passed in. A false from ParseOptions means the
// answer is already printed, which counts as success. `options` lives here because Packer refers
// to it.
int RunPackCommand(const std::vector<std::string>& args, const PackPlaces& places, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  Options options;
  try {
    if (!ParseOptions(args, out, options)) return PackDone;
  } catch (const UsageError& e) {
    err << "selfdoc-pack: " << e.Message << "\nTry 'selfdoc-pack --help'.\n";
    return PackUsageOrFiles;
  }
  return Packer(options, places, in, out, err).Run();
}

// The same command reading the process's own standard input.
int RunPackCommand(const std::vector<std::string>& args, const PackPlaces& places,
                   std::ostream& out, std::ostream& err) {
  return RunPackCommand(args, places, std::cin, out, err);
}
