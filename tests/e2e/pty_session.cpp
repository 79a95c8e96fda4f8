/*
 * Runs a program on a pseudo-terminal and shows its output on a libvterm screen, so that a test
 * can type, look at cells and wait for the program to rest. Output goes from the master end into
 * both output_ and the emulator, but only while one of the waits is running, since nothing reads
 * in the background. Keys and the emulator's own replies go the other way through SendToProgram,
 * which counts them in unread_. The idle waits compare that count with the kernel's account of the
 * process, so Start or StartAsJob has to come first.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "builder/source_text.h"

extern char** environ;

namespace {

// What a user's environment might say about the terminal is replaced.
bool SaysWhatTerminal(const char* entry) {
  // Prefixes without "=" take in whole families: "TERMINFO" also drops TERMINFO_DIRS, and "LC_"
  // drops each locale category.
  for (const char* prefix :
       {"TERM=", "TERMINFO", "LANG=", "LC_", "NO_COLOR=", "COLUMNS=", "LINES="})
    if (strncmp(entry, prefix, strlen(prefix)) == 0) return true;
  return false;
}

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative and still come out right: from 1.9 s to 2.1 s is 1000 -
  // 800 = 200 ms.
  return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

timespec Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

}  // namespace

PtySession::PtySession() {
  struct termios modes = {};
  winsize size = {};
  size.ws_row = Rows;
  size.ws_col = Columns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    perror("openpty");
    return;
  }
  tcgetattr(slave_, &modes);
  // The terminal starts as a shell would leave it, with echo, line editing and signal keys on; a
  // program that wants single keys has to change that itself.
  modes.c_lflag |= ECHO | ICANON | ISIG;
  modes.c_oflag |= OPOST | ONLCR;
  tcsetattr(slave_, TCSANOW, &modes);
  // The program must not inherit the master end, or the terminal would stay open after the test
  // closes its own.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  struct stat terminal;
  // SleepOf compares this device number with the program's open files to tell a wait on this
  // terminal from another wait.
  if (fstat(slave_, &terminal) == 0) terminal_ = terminal.st_rdev;

  vterm_ = vterm_new(Rows, Columns);
  vterm_set_utf8(vterm_, 1);
  // Encoded keys and answers to the program's queries both leave libvterm by this callback, so
  // both are counted as input still to be read.
  vterm_output_set_callback(vterm_, &PtySession::SendToProgram, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer to the table, not a copy.
  static const VTermScreenCallbacks Callbacks = [] {
    VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = &PtySession::NoteProperty;
    callbacks.bell = &PtySession::NoteBell;
    return callbacks;
  }();
  vterm_screen_set_callbacks(screen_, &Callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // In a job session this is a grandchild, which can be signalled but not waited for here; only
  // child_ is reaped, and not again once ended_ is set.
  if (program_ > 0) kill(program_, SIGKILL);
  if (child_ > 0 && !ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (foregroundPipe_ >= 0) close(foregroundPipe_);
  if (vterm_ != nullptr) vterm_free(vterm_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// Goes straight to the emulator, past the terminal: the text appears on the screen but not in
// output_.
void PtySession::ShowShellText(std::string_view text) {
  vterm_input_write(vterm_, text.data(), text.size());
}

std::vector<char*> PtySession::Environment(std::vector<std::string>& storage,
                                           const std::vector<std::string>& settings) const {
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!SaysWhatTerminal(*entry)) storage.push_back(*entry);
  for (const char* fallback : {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}) {
    // The name keeps its "=", so a setting of "LANGUAGE=de" does not count as replacing "LANG=".
    const std::string_view name(fallback, strchr(fallback, '=') - fallback + 1);
    bool replaced = false;
    for (const std::string& setting : settings) replaced = replaced || setting.starts_with(name);
    if (!replaced) storage.push_back(fallback);
  }
  storage.insert(storage.end(), settings.begin(), settings.end());
  // Pointers are taken only once storage has stopped growing, as growth may move the strings. The
  // caller must keep storage alive and unchanged until the exec.
  std::vector<char*> envp;
  for (std::string& entry : storage) envp.push_back(entry.data());
  envp.push_back(nullptr);
  return envp;
}

namespace {

std::vector<char*> Words(std::vector<std::string>& words, const std::string& program,
                         const std::vector<std::string>& args) {
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

void PtySession::Start(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& settings) {
  std::vector<std::string> environment, words;
  // Both lists are made before the fork, so the child has nothing left to allocate before its
  // exec.
  std::vector<char*> envp = Environment(environment, settings);
  std::vector<char*> argv = Words(words, program, args);

  child_ = fork();
  if (child_ == 0) {
    TakeTerminal();
    execve(argv[0], argv.data(), envp.data());
    // Reached only if the exec failed; _exit leaves the test's exit handlers and copied stdio
    // buffers alone.
    _exit(127);
  }
}

void PtySession::TakeTerminal() const {
  // The test's end is the program's end, whatever happens to the test.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Only a session leader without a terminal can take one, so this comes before TIOCSCTTY.
  setsid();
  ioctl(slave_, TIOCSCTTY, 0);
  for (int fd = 0; fd <= 2; ++fd) dup2(slave_, fd);
  // A slave_ of 0 to 2 is itself one of the standard files and must stay open.
  if (slave_ > 2) close(slave_);
}

// The child plays a job-control shell and runs the program as a grandchild in its own process
// group. One pipe reports the program's pid back, the other brings the byte that means fg.
void PtySession::StartAsJob(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& settings) {
  std::vector<std::string> environment, words;
  std::vector<char*> envp = Environment(environment, settings);
  std::vector<char*> argv = Words(words, program, args);
  int report[2], resume[2];
  if (pipe2(report, O_CLOEXEC) != 0 || pipe2(resume, O_CLOEXEC) != 0) return;

  child_ = fork();
  if (child_ == 0) {
    TakeTerminal();
    // Once the job owns the terminal, this shell is in the background, and its tcsetpgrp calls
    // would stop it with SIGTTOU. An ignored signal stays ignored across exec, so the job restores
    // the default.
    signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job == 0) {
      // The setting made in TakeTerminal does not pass through fork.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    // Shell and job both set the group and the terminal's owner, so it does not matter which of
    // them runs first.
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    const ssize_t sent = write(report[1], &job, sizeof job);
    (void)sent;
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        // The shell dies of the job's own signal, so that WaitForExit gives the status the program
        // would have had as a direct child.
        kill(getpid(), WTERMSIG(status));
        _exit(125);
      }
      // Stopped: the shell has the terminal until the test says fg.
      tcsetpgrp(STDIN_FILENO, getpgrp());
      char go;
      if (read(resume[0], &go, 1) != 1) _exit(124);
      tcsetpgrp(STDIN_FILENO, job);
      // The job gets the terminal back before it continues, or its first read could stop it again.
      // The minus sign wakes its whole group.
      kill(-job, SIGCONT);
    }
  }
  close(report[1]);
  close(resume[0]);
  foregroundPipe_ = resume[1];
  pid_t job = -1;
  // The pid is sent after the shell has set the job's group and handed over the terminal, so both
  // are in place when this returns.
  if (read(report[0], &job, sizeof job) == sizeof job) program_ = job;
  close(report[0]);
}

// Lets the shell's loop go on after one stop. A byte sent early stays in the pipe and resumes the
// next stop at once.
void PtySession::Foreground() {
  const char go = 1;
  const ssize_t sent = write(foregroundPipe_, &go, 1);
  (void)sent;
}

bool PtySession::Stopped() const {
  std::ifstream stat("/proc/" + std::to_string(Child()) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name may itself hold parentheses and spaces, so the last one counts; the state
  // letter is two places on.
  const size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

void PtySession::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // The emulator changes size first: TIOCSWINSZ signals the program, whose redraw should meet a
  // screen of the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Send(std::string_view bytes) {
  SendToProgram(bytes.data(), bytes.size(), this);
}

void PtySession::SendToProgram(const char* bytes, size_t length, void* session) {
  PtySession& self = *static_cast<PtySession*>(session);
  // The baseline is taken before the write, as the program may read the bytes at once. Later sends
  // before the next rest only add to unread_.
  if (self.unread_ == 0) self.readBefore_ = self.Counts().Read;
  self.unread_ += length;
  const int master = static_cast<PtySession*>(session)->master_;
  while (length > 0) {
    const ssize_t written = write(master, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

int PtySession::NoteProperty(VTermProp property, VTermValue* value, void* session) {
  if (property == VTERM_PROP_CURSORVISIBLE)
    static_cast<PtySession*>(session)->cursorVisible_ = value->boolean != 0;
  return 1;
}

int PtySession::NoteBell(void* session) {
  ++static_cast<PtySession*>(session)->bells_;
  return 1;
}

VTermPos PtySession::CursorPos() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return VTermPos{pos.row + 1, pos.col + 1};
}

// Takes in at most one read of 4096 bytes; false means that nothing came in time or the read
// failed.
bool PtySession::ReadOutput(int timeoutMs) {
  pollfd output{master_, POLLIN, 0};
  if (poll(&output, 1, timeoutMs) <= 0 || (output.revents & POLLIN) == 0) return false;
  char bytes[4096];
  const ssize_t got = read(master_, bytes, sizeof bytes);
  if (got <= 0) return false;
  output_.append(bytes, static_cast<size_t>(got));
  vterm_input_write(vterm_, bytes, static_cast<size_t>(got));
  return true;
}

bool PtySession::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // What the screen shows changes only with output, which ends the step.
  return WaitFor(done, timeoutMs, 50);
}

void PtySession::Pump(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

// The condition is tested before the clock, so even a timeout of 0 looks once. With 30 ms left and
// a step of 50, the poll waits 30.
bool PtySession::WaitFor(const std::function<bool()>& done, int timeoutMs, int stepMs) {
  const timespec start = Now();
  while (!done()) {
    const long left = timeoutMs - MillisecondsSince(start);
    if (left <= 0) return false;
    ReadOutput(static_cast<int>(left < stepMs ? left : stepMs));
  }
  return true;
}

bool PtySession::ReadEverything(const ByteCounts& counts) const {
  // The terminal passes bytes on a moment after they are written, so its
  // queue alone does not tell what has arrived: the program's count does.
  if (unread_ > 0 && counts.Read - readBefore_ < unread_) return false;
  // The read count covers all the program's files, so the terminal's queue has to be empty too.
  // After 3 bytes sent at a count of 100, it takes 103 and an empty queue.
  int queued = 0;
  return ioctl(slave_, FIONREAD, &queued) == 0 && queued == 0;
}

void PtySession::DrainOutput() {
  // A read takes in what the terminal still holds back on its way from the
  // program, which a poll of it may not report yet.
  const int flags = fcntl(master_, F_GETFL);
  // Without blocking, the read fails once the terminal is empty, which ends the loop; the old
  // flags are put back after it.
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  char bytes[4096];
  ssize_t got = 0;
  while ((got = read(master_, bytes, sizeof bytes)) > 0) {
    output_.append(bytes, static_cast<size_t>(got));
    vterm_input_write(vterm_, bytes, static_cast<size_t>(got));
  }
  fcntl(master_, F_SETFL, flags);
}

bool PtySession::RestsWith(const std::function<bool(const ByteCounts&)>& counts,
                           const std::function<bool(const ProcessSleep&)>& resting) const {
  // Counts read before the sleep is seen and again after: a program seen
  // asleep between two equal counts that already held everything slept
  // after it had it all, not in the wait before it woke to read it.
  const ByteCounts before = Counts();
  if (!counts(before) || !resting(SleepOf(Child(), terminal_))) return false;
  return Counts() == before;
}

namespace {

// The idle check looks at the program's state, which changes without
// output: it looks often.
constexpr int StateStepMs = 2;

// A short deadline means the program will soon wake by itself: with shortestMs at 100, a poll of
// 20 ms is no rest, while one without a deadline is.
bool WaitsOnTerminal(const ProcessSleep& sleep, int shortestMs) {
  return sleep.Waits == ProcessSleep::On::Terminal &&
         (sleep.DeadlineMs < 0 || sleep.DeadlineMs >= shortestMs);
}

}  // namespace

// An ended program can never come to rest, so its end stops the wait early and gives false, as a
// timeout does.
bool PtySession::WaitForRest(const std::function<bool()>& rests, int timeoutMs) {
  bool ended = false;
  const bool done = WaitFor(
      [&] {
        const char state = StateOf(Child());
        ended = state == 0 || state == 'Z';
        return ended || rests();
      },
      timeoutMs, StateStepMs);
  return done && !ended;
}

bool PtySession::WaitUntilIdle(int timeoutMs) {
  return WaitForRest(
      [this] {
        if (!RestsWith([this](const ByteCounts& c) { return ReadEverything(c); },
                       [](const ProcessSleep& s) { return WaitsOnTerminal(s, KeyWaitMs); }))
          return false;
        // Asleep with every byte read, it has written all it will: what is
        // still on its way is taken in now. Its own write count cannot tell
        // what reached the terminal, since a sanitizer's run time writes to
        // pipes of its own.
        DrainOutput();
        // The next byte sent then takes a new baseline.
        unread_ = 0;
        return true;
      },
      timeoutMs);
}

// Unlike WaitUntilIdle, this lets the caller choose the shortest wait that counts and does not
// drain the output, so the screen may lag behind.
bool PtySession::WaitUntilReading(int timeoutMs, int shortestMs) {
  return WaitForRest(
      [this, shortestMs] {
        if (!RestsWith([this](const ByteCounts& c) { return ReadEverything(c); },
                       [=](const ProcessSleep& s) { return WaitsOnTerminal(s, shortestMs); }))
          return false;
        unread_ = 0;
        return true;
      },
      timeoutMs);
}

bool PtySession::WaitUntilStalled(int timeoutMs) {
  return WaitForRest([this] { return FillsAPipe(Child()); }, timeoutMs);
}

std::optional<int> PtySession::WaitForExit(int timeoutMs) {
  const bool exited = WaitUntil(
      [&] {
        // A child can be reaped only once, so ended_ and exitStatus_ keep the result for later
        // calls. WNOHANG lets the wait go on taking output, without which a program with much left
        // to write could not finish.
        if (!ended_ && waitpid(child_, &exitStatus_, WNOHANG) == child_) ended_ = true;
        return ended_;
      },
      timeoutMs);
  if (!exited) return std::nullopt;
  // What it wrote last may still be on its way.
  while (ReadOutput(0)) {
  }
  return exitStatus_;
}

// libvterm encodes the key for the modes the program has set, and the bytes reach it through
// SendToProgram.
void PtySession::PressKey(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vterm_, key, modifiers);
}

void PtySession::TypeChar(uint32_t ch, VTermModifier modifiers) {
  vterm_keyboard_unichar(vterm_, ch, modifiers);
}

VTermScreenCell PtySession::CellAt(int column, int row) const {
  VTermScreenCell cell = {};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

std::string PtySession::RowText(int row) const {
  std::string text;
  // The length in bytes up to the last cell that is not blank: "A b" followed by spaces keeps 3.
  size_t kept = 0;
  for (int column = 1; column <= columns_; ++column) {
    const VTermScreenCell cell = CellAt(column, row);
    AppendUtf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
    if (cell.chars[0] != 0 && cell.chars[0] != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

struct termios PtySession::Modes() const {
  struct termios modes = {};
  tcgetattr(slave_, &modes);
  return modes;
}

long PtySession::CpuTicks() const {
  std::ifstream stat("/proc/" + std::to_string(Child()) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command's name: state is the 3rd, utime the 14th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // Counting starts at 3 because the line was cut just before the state. Fields 14 and 15, user
  // and system time, are added: 7 and 2 give 9.
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stol(field);
  return ticks;
}
