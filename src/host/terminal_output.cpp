/*
 * Pushes bytes to standard output through short writes and interruptions until all are sent or a
 * lasting error sets failed_.
 */
#include "host/terminal_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

void TerminalOutput::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size() && !failed_) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      // Whatever poll returns, the loop tries the write again.
      poll(&output, 1, 100);
    } else if (wrote < 0 && errno != EINTR) {
      failed_ = true;
    }
  }
}
