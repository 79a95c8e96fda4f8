/*
 * Buffered text output to files and devices over the platform's handle calls, with one error code
 * shared by every file. AssignFile prepares the record, an open call gives it a handle and a mode,
 * and writes gather in its buffer until it fills, the file closes or, for a device, the statement
 * ends. A failure is kept in Pending, and writes to any file do nothing until IOResult collects
 * it.
 */
#include "console/text_file.h"

#include "console/device_names.h"
#include "console/numbers.h"

namespace {

constinit uint16_t Pending = 0;

void Fail(uint16_t code) {
  // The first failure wins, so a later one cannot hide its cause.
  if (Pending == 0) Pending = code;
}

void Flush(TextFile& file) {
  if (file.Count == 0) return;
  uint16_t written = 0;
  const uint16_t code = PlatformWrite(file.Handle, file.Buffer, file.Count, written);
  // DOS can report success with a short count, as on a full disk, so the count is checked too.
  if (code != 0)
    Fail(code);
  else if (written < file.Count)
    Fail(DiskWriteError);
  // What did not get out is lost, as with any failed write.
  file.Count = 0;
}

// Whether a write statement may go ahead; records why not.
bool CanWrite(const TextFile& file) {
  if (Pending != 0) return false;
  if (file.Mode == FileMode::Output) return true;
  Fail(file.Mode == FileMode::Closed ? FileNotOpen : FileNotOpenForOutput);
  return false;
}

void Put(TextFile& file, uint8_t ch) {
  file.Buffer[file.Count++] = ch;
  // Flushing as soon as the buffer fills, even on failure, leaves room for the next byte.
  if (file.Count == FileBufferSize) Flush(file);
}

void EndStatement(TextFile& file) {
  if (file.Device) Flush(file);
}

// A wildcard names no one file: DOS would take the first that matches.
bool HasWildcard(TextRef name) {
  for (uint8_t i = 0; i < name.Length; ++i)
    if (name[i] == '*' || name[i] == '?') return true;
  return false;
}

// A device goes to the platform by its bare name, so that no platform reads
// "prn.txt" or "LPT1:" by rules of its own.
TextRef PlatformName(const TextFile& file) {
  switch (DeviceOfName(file.Name)) {
    case Device::Printer:
      return "LPT1";
    case Device::Null:
      return "NUL";
    default:
      return file.Name;
  }
}

void Open(TextFile& file, FileMode mode) {
  if (file.Mode != FileMode::Closed) {
    PlatformClose(file.Handle);
    file.Mode = FileMode::Closed;
  }
  file.Count = 0;
  file.Handle = NoFile;
  // Refused before the platform is called: "con.txt" gives DosFileNotFound and the file stays
  // Closed.
  if (!DeviceFitted(DeviceOfName(file.Name)) || HasWildcard(file.Name)) {
    Pending = DosFileNotFound;
    return;
  }
  FileHandle handle = NoFile;
  const TextRef name = PlatformName(file);
  const uint16_t code =
      mode == FileMode::Input ? PlatformOpenRead(name, handle) : PlatformCreate(name, handle);
  if (code != 0) {
    Pending = code;
    return;
  }
  file.Handle = handle;
  file.Mode = mode;
}

}  // namespace

void AssignFile(TextFile& file, TextRef name) {
  file.Name.Assign(name);
  file.Device = DeviceOfName(file.Name) != Device::None;
  file.Handle = NoFile;
  file.Mode = FileMode::Closed;
  file.Count = 0;
}

void OpenForReading(TextFile& file) {
  Open(file, FileMode::Input);
}
void OpenForWriting(TextFile& file) {
  Open(file, FileMode::Output);
}

void CloseFile(TextFile& file) {
  if (file.Mode == FileMode::Closed) {
    Pending = FileNotOpen;
    return;
  }
  // With an error pending, the buffered bytes are dropped, but the handle is still closed.
  if (file.Mode == FileMode::Output && Pending == 0) Flush(file);
  file.Count = 0;
  const uint16_t code = PlatformClose(file.Handle);
  file.Handle = NoFile;
  file.Mode = FileMode::Closed;
  if (code != 0) Pending = code;
}

void FileWriteChar(TextFile& file, uint8_t ch) {
  if (!CanWrite(file)) return;
  Put(file, ch);
  EndStatement(file);
}

void FileWriteText(TextFile& file, TextRef text) {
  if (!CanWrite(file)) return;
  // A failed flush inside Put sets Pending, which ends the loop and drops the rest of the text.
  for (uint8_t i = 0; i < text.Length && Pending == 0; ++i) Put(file, text[i]);
  EndStatement(file);
}

void FileWriteNumber(TextFile& file, int32_t value, uint8_t width) {
  FileWriteText(file, NumberToText(value, width));
}

void FileWriteLineEnd(TextFile& file) {
  FileWriteText(file, "\r\n");
}

uint16_t IOResult() {
  const uint16_t code = Pending;
  // Reading the code clears it, so a second call gives 0 and writes work again.
  Pending = 0;
  return code;
}
