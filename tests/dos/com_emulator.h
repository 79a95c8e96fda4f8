// The emulated CPU as the harness's parts share it.
#pragma once

#include <unicorn/unicorn.h>

#include "dos/com_machine.h"

struct ComMachine::Emulator {
  uc_engine* Uc = nullptr;
  uc_hook Hooks[16] = {};

  uint16_t Reg16(int id) const {
    uint16_t value = 0;
    uc_reg_read(Uc, id, &value);
    return value;
  }
  void SetReg16(int id, uint16_t value) { uc_reg_write(Uc, id, &value); }
};
