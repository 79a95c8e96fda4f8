// Snapshots of the screen at every moment the program shows it: each wait
// for a key and each timed pause. Messages that stand for two seconds and
// prompts that wait for typing are seen this way, after they are gone.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

struct Snapshot {
  std::vector<Cell> Cells;  // row by row, 80 per row
  int CursorColumn;
  int CursorRow;
  bool CursorVisible;
  int BellsBefore;  // bells rung before this moment

  Cell At(int column, int row) const { return Cells[(row - 1) * Machine::Columns + column - 1]; }
  std::string RowText(int row) const;
};

class ScreenLog : public Presenter {
 public:
  // Watches Machine from now on.
  explicit ScreenLog(Machine& machine) { machine.SetPresenter(this); }

  void Present(const Machine& machine) override;
  void Bell() override { ++bells_; }

  const std::vector<Snapshot>& Shots() const { return shots_; }
  // The first snapshot whose row shows Text from Column on; null if none.
  const Snapshot* FirstShowing(int column, int row, const std::string& text) const;

 private:
  std::vector<Snapshot> shots_;
  int bells_ = 0;
};
