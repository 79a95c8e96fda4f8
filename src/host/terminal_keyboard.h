// The stand-in PC's keyboard fed from the user's terminal: its bytes read
// as they come and decoded into BIOS key words.
#pragma once

#include <stdint.h>
#include <time.h>

#include <deque>

#include "host/terminal_caps.h"
#include "host/terminal_keys.h"
#include "host/terminal_screen.h"
#include "pc/peripherals.h"

// What the keyboard needs of whoever owns the terminal.
class TerminalSession {
 public:
  virtual ~TerminalSession() = default;
  // Before a key wait: throws ProgramSignalled when the user asked the
  // program to stop or the terminal has gone, TerminalUnavailable when it
  // cannot be taken over; takes it over the first time; serves what
  // happened to it meanwhile (a resize, a stop, a continue).
  virtual void Attend() = 0;
  // Serves what happened to the terminal while keys were read.
  virtual void ServeEvents() = 0;
  virtual bool TakenOver() const = 0;
};

class TerminalKeyboard : public KeySource {
 public:
  TerminalKeyboard(TerminalSession& session, TerminalScreen& screen);

  // The key sequences of the terminal's entry, and whether it sends UTF-8.
  void Learn(const TerminalCaps& caps);

  // May throw TerminalUnavailable, and ProgramSignalled when the user
  // asked the program to stop or the terminal went away.
  void Collect(std::deque<uint16_t>& buffer, int timeoutMs) override;
  // Lets Milliseconds pass while the terminal's keys are read as they come,
  // for the next Collect; false, having done nothing, while the terminal is
  // not taken over. Throws as Collect does.
  bool Pause(uint32_t milliseconds);

 private:
  void ReadInput(std::deque<uint16_t>& buffer, int timeoutMs);
  // While the page cannot be seen only Esc, which the notice offers, acts;
  // every other key is dropped, with one bell for the keys read together.
  void PassKeys(std::deque<uint16_t>& arrived, std::deque<uint16_t>& buffer);
  bool ReadAvailable(std::deque<uint16_t>& buffer, int timeoutMs, bool eventsEndWait);
  bool PollDue(int timeoutMs);

  TerminalSession& session_;
  TerminalScreen& screen_;
  KeyDecoder decoder_;
  std::deque<uint16_t> readInPause_;
  timespec lastPoll_{};
};
