// Which file names are devices. One rule for every platform, DOS's own: the
// name after any folder or drive, up to its first dot, in any case, with or
// without a colon after it. So "con.txt" and "./NUL" are devices too, as
// DOS would take them whatever the platform.
#pragma once

#include <stdint.h>

#include "console/numbers.h"
#include "console/short_string.h"

enum class Device : uint8_t {
  None,     // a file
  Printer,  // LPT1, PRN: the printer port
  Null,     // NUL: takes everything, gives nothing
  Console,  // CON
  Other,    // AUX, COM1..COM4, LPT2, LPT3: ports a machine may not have
};

namespace device_names {

struct Name {
  char Text[5];
  Device Kind;
};
constexpr Name Names[] = {
    {"LPT1", Device::Printer}, {"PRN", Device::Printer}, {"NUL", Device::Null},
    {"CON", Device::Console},  {"AUX", Device::Other},   {"COM1", Device::Other},
    {"COM2", Device::Other},   {"COM3", Device::Other},  {"COM4", Device::Other},
    {"LPT2", Device::Other},   {"LPT3", Device::Other},
};

constexpr bool SameUpCased(TextRef name, const char* word) {
  uint8_t i = 0;
  for (; i < name.Length; ++i)
    if (word[i] == 0 || UpCase(name[i]) != static_cast<uint8_t>(word[i])) return false;
  return word[i] == 0;
}

}  // namespace device_names

// CON would be the screen the viewer draws on, and the rest are ports that
// no machine of ours is known to have: such a name is refused as no file
// before any platform sees it, so that no machine writes the document there.
constexpr bool DeviceFitted(Device device) {
  return device != Device::Console && device != Device::Other;
}

// The part of a name that says which device it is: after the last folder
// or drive, before the first dot, without a trailing colon.
constexpr TextRef DeviceWord(TextRef name) {
  if (name.Length > 0 && name[static_cast<uint8_t>(name.Length - 1)] == ':')
    name = TextRef(name.Chars, static_cast<uint8_t>(name.Length - 1));
  uint8_t from = 0;
  for (uint8_t i = 0; i < name.Length; ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') from = static_cast<uint8_t>(i + 1);
  uint8_t to = from;
  while (to < name.Length && name[to] != '.') ++to;
  return TextRef(name.Chars + from, static_cast<uint8_t>(to - from));
}

constexpr Device DeviceOfName(TextRef name) {
  const TextRef word = DeviceWord(name);
  for (const device_names::Name& device : device_names::Names)
    if (device_names::SameUpCased(word, device.Text)) return device.Kind;
  return Device::None;
}
