// Text files with I/O checking off: every open, write and close leaves a
// result code that the caller reads with IOResult; a failure never ends the
// program. Built on the platform's file primitives.
#pragma once

#include <stdint.h>

#include "console/platform.h"
#include "console/short_string.h"

constexpr uint8_t FileNameCapacity = 79;
constexpr uint8_t FileBufferSize = 128;

// Result codes of the layer itself; the platform's DOS codes pass through.
constexpr uint16_t DiskWriteError = 101;
constexpr uint16_t FileNotOpen = 103;
constexpr uint16_t FileNotOpenForOutput = 105;

enum class FileMode : uint8_t { Closed, Input, Output };

struct TextFile {
  ShortString<FileNameCapacity> Name;
  FileHandle Handle = NoFile;
  FileMode Mode = FileMode::Closed;
  // A device takes each write statement's text at once; a disk file fills
  // the buffer and gets it when it is full and at close.
  bool Device = false;
  uint8_t Count = 0;
  uint8_t Buffer[FileBufferSize] = {};
};

// A device such as "LPT1", a file name, or an empty name (which the
// platform answers as it can: the host has no console stream to give it).
void AssignFile(TextFile& file, TextRef name);
// Result 0 means the file exists. An open file is closed first.
void OpenForReading(TextFile& file);
// Creates the file or empties it.
void OpenForWriting(TextFile& file);
void CloseFile(TextFile& file);

// While a result code is pending, these do nothing.
void FileWriteChar(TextFile& file, uint8_t ch);
void FileWriteText(TextFile& file, TextRef text);
// Right-aligned in Width columns.
void FileWriteNumber(TextFile& file, int32_t value, uint8_t width);
// CR LF.
void FileWriteLineEnd(TextFile& file);

// The pending failure code, 0 if none; reading it clears it.
uint16_t IOResult();
