// A program run in a pseudo-terminal (80 x 25 unless resized) whose output
// drives an emulated terminal screen: the screen as the user sees it, and
// the terminal's modes as the program leaves them. Every wait is bounded.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/process_state.h"

class PtySession {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;

  // The terminal starts in a shell's modes: echo and line editing on.
  PtySession();
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Text already on the screen, as a shell's prompt would be.
  void ShowShellText(std::string_view text);
  // Starts Program with Args under TERM=xterm-256color in a UTF-8 locale,
  // with Settings ("NAME=value") added to its environment or replacing
  // those defaults.
  void Start(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& settings = {});
  // The same, as a job of a stand-in shell with job control: the program
  // runs in a process group of its own in the terminal's foreground, and
  // when it stops the shell takes the terminal until Foreground.
  void StartAsJob(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& settings = {});
  // The stand-in shell's fg: the job gets the terminal back and continues.
  void Foreground();
  // Whether the program is stopped (by Ctrl-Z or a stop signal).
  bool Stopped() const;

  // The terminal window changes size, as a user's dragging does.
  void Resize(int columns, int rows);

  // Feeds the program's output to the screen until Done holds or the
  // timeout passes; whether Done held.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  // Feeds output for this long, whatever comes.
  void Pump(int milliseconds);
  // A wait on the terminal this long or longer is a wait for a key with
  // nothing else to do: longer than any pause the program makes.
  static constexpr int KeyWaitMs = 10000;
  // Feeds output until the program waits for a key with nothing left to
  // do, by its own signs: it has read every byte sent to it, everything it
  // wrote is on the screen, and then it sleeps in a wait on its terminal of
  // at least KeyWaitMs, its byte counts the same before and after. Whether
  // it came to that within the timeout (false at once if it ends). The
  // program's first screen must show before (what it reads while it starts
  // would count as read), and it writes nowhere but to the terminal.
  bool WaitUntilIdle(int timeoutMs);
  // The same for a program that may also have written elsewhere (to a
  // printer), so what it wrote is not counted: it has read every byte sent
  // and sleeps in a wait on its terminal of at least ShortestMs (a pause
  // that takes keys as they come; not the moment given to the rest of a
  // key's sequence).
  bool WaitUntilReading(int timeoutMs, int shortestMs);
  // Feeds output until a pipe the program writes to is full: a printer
  // command that takes nothing more.
  bool WaitUntilStalled(int timeoutMs);
  // The program's wait status once it has ended, or nothing at the timeout.
  std::optional<int> WaitForExit(int timeoutMs);

  // Keys as the terminal sends them, in the modes the program set.
  void PressKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void TypeChar(uint32_t ch, VTermModifier modifiers = VTERM_MOD_NONE);
  // Bytes as a terminal would send them, whatever its modes.
  void Send(std::string_view bytes);

  // The program (also when it runs as a job).
  pid_t Child() const { return program_ > 0 ? program_ : child_; }
  // Row 1.. as UTF-8 text with trailing blanks cut.
  std::string RowText(int row) const;
  VTermScreenCell CellAt(int column, int row) const;  // 1-based
  struct termios Modes() const;
  bool CursorVisible() const { return cursorVisible_; }
  VTermPos CursorPos() const;  // 1-based
  int Bells() const { return bells_; }
  // Everything the program wrote, as sent.
  const std::string& Output() const { return output_; }
  // The CPU time the program has used so far, in clock ticks.
  long CpuTicks() const;

 private:
  bool ReadOutput(int timeoutMs);
  // Feeds output until Done holds, looking again at least every StepMs.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs, int stepMs);
  // Until Rests holds; false at once when the program has ended.
  bool WaitForRest(const std::function<bool()>& rests, int timeoutMs);
  // Whether the program has read every byte sent to it.
  bool ReadEverything(const ByteCounts& counts) const;
  // Whether everything the program wrote since the first key or resize
  // since it was last idle is on the screen.
  void DrainOutput();
  // Whether Counts hold before and after the program is seen in a sleep
  // that Resting accepts, and they stay the same.
  bool RestsWith(const std::function<bool(const ByteCounts&)>& counts,
                 const std::function<bool(const ProcessSleep&)>& resting) const;
  ByteCounts Counts() const { return CountsOf(Child()); }
  static void SendToProgram(const char* bytes, size_t length, void* session);
  static int NoteProperty(VTermProp property, VTermValue* value, void* session);
  static int NoteBell(void* session);

  // In the child: the pseudo-terminal becomes its controlling terminal
  // and its standard input, output and error.
  void TakeTerminal() const;
  std::vector<char*> Environment(std::vector<std::string>& storage,
                                 const std::vector<std::string>& settings) const;

  int columns_ = Columns, rows_ = Rows;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  pid_t program_ = -1;  // when it runs as a job of child_
  int foregroundPipe_ = -1;
  bool ended_ = false;
  int exitStatus_ = 0;
  dev_t terminal_ = 0;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool cursorVisible_ = true;
  int bells_ = 0;
  // Bytes sent that the program has not yet been seen to read, and its
  // read count before the first of them.
  uint64_t unread_ = 0;
  uint64_t readBefore_ = 0;
};
