#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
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
  for (const char* prefix :
       {"TERM=", "TERMINFO", "LANG=", "LC_", "NO_COLOR=", "COLUMNS=", "LINES="})
    if (strncmp(entry, prefix, strlen(prefix)) == 0) return true;
  return false;
}

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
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
  modes.c_lflag |= ECHO | ICANON | ISIG;
  modes.c_oflag |= OPOST | ONLCR;
  tcsetattr(slave_, TCSANOW, &modes);
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  vterm_ = vterm_new(Rows, Columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtySession::SendToProgram, this);
  screen_ = vterm_obtain_screen(vterm_);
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
  if (child_ > 0 && !ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (vterm_ != nullptr) vterm_free(vterm_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::ShowShellText(std::string_view text) {
  vterm_input_write(vterm_, text.data(), text.size());
}

void PtySession::Start(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!SaysWhatTerminal(*entry)) environment.push_back(*entry);
  environment.push_back("TERM=xterm-256color");
  environment.push_back("LANG=C.UTF-8");
  environment.push_back("LC_ALL=C.UTF-8");
  environment.insert(environment.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  child_ = fork();
  if (child_ == 0) {
    // The test's end is the program's end, whatever happens to the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave_, fd);
    if (slave_ > 2) close(slave_);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

void PtySession::SendToProgram(const char* bytes, size_t length, void* session) {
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
  const timespec start = Now();
  while (!done()) {
    const long left = timeoutMs - MillisecondsSince(start);
    if (left <= 0) return false;
    ReadOutput(static_cast<int>(left < 50 ? left : 50));
  }
  return true;
}

void PtySession::Pump(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

std::optional<int> PtySession::WaitForExit(int timeoutMs) {
  int status = 0;
  const bool exited = WaitUntil(
      [&] {
        if (!ended_ && waitpid(child_, &status, WNOHANG) == child_) ended_ = true;
        return ended_;
      },
      timeoutMs);
  if (!exited) return std::nullopt;
  // What it wrote last may still be on its way.
  while (ReadOutput(0)) {
  }
  return status;
}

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
  size_t kept = 0;
  for (int column = 1; column <= Columns; ++column) {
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
  std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command's name: state is the 3rd, utime the 14th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stol(field);
  return ticks;
}
