// What a running process is doing, by the kernel's account in /proc: the
// bytes it has read and written, and the call it sleeps in.
#pragma once

#include <stdint.h>
#include <sys/types.h>

// The bytes the process has read and written so far, through any file.
struct ByteCounts {
  uint64_t Read = 0, Written = 0;
  bool operator==(const ByteCounts&) const = default;
};
ByteCounts CountsOf(pid_t pid);

struct ProcessSleep {
  enum class On {
    Nothing,   // it runs, or it has ended
    Terminal,  // a read of the terminal, or a poll that includes it
    Other,     // anything else: another file, a child, a pause
  };
  On Waits = On::Nothing;
  // How long the call was asked to wait; -1 for as long as it takes.
  long DeadlineMs = -1;
};
// Where Pid sleeps, Terminal being the device of its terminal.
ProcessSleep SleepOf(pid_t pid, dev_t terminal);

// The state letter of /proc/PID/stat ('S' sleeping, 'T' stopped, 'Z' ended
// but not yet waited for); 0 when the process is gone.
char StateOf(pid_t pid);

// Whether a pipe that Pid writes to is so full that a write of PIPE_BUF
// bytes would wait: its reader has stopped taking them.
bool FillsAPipe(pid_t pid);
