// Console services: the text window, the cursor, writes at the cursor in
// CurrentAttr, line insert and delete, the keyboard and the delay. They sit
// on the BIOS (int 10h, 16h, 15h) and the video text buffer, so they are the
// same code on every target.
#pragma once

#include <stdint.h>

#include "console/short_string.h"

// The console's current attribute: its own writes and the rows that line
// insert and delete free take it.
extern uint8_t CurrentAttr;

// Leaves the display in a text mode (7 and 0..3 kept, others become 3), the
// window on the whole screen, CurrentAttr the attribute under the cursor
// less bit 7. Runs before every other module.
void StartConsole();

// 80 x 25 colour text: the screen cleared, the window reset, CurrentAttr
// back to its start-up value.
void TextModeColour80();

// 1-based screen coordinates; a window outside the screen is ignored.
void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Window-relative; a position outside the window leaves the cursor alone.
void GotoXY(uint8_t column, uint8_t row);
uint8_t WhereX();
uint8_t WhereY();

// From the cursor's row to the window's bottom, rows move down (insert) or up
// (delete) by one; the freed row is blanked in CurrentAttr.
void InsertLine();
void DeleteLine();

// Writes at the cursor in CurrentAttr. CR, LF and backspace move the cursor;
// character 7 only rings the bell.
void WriteChar(uint8_t ch);
void WriteText(TextRef text);
// Right-aligned in Width columns; wider numbers take what they need.
void WriteNumber(int32_t value, uint8_t width);
void WriteLineEnd();

// The code ReadKey gives for Esc.
constexpr uint8_t EscKey = 27;

// Never waits.
bool KeyPressed();
// Waits. A two-byte key gives 0, then its extended code at the next call.
// Ctrl-Break and Ctrl-C are no keys: they end the program, through the
// action that OnBreak gave.
uint8_t ReadKey();
void OnBreak(void (*action)());

// Gives the time of a wait for a key to DOS's idle call, and to whoever
// hooks it: whoever polls KeyPressed while idle calls it between two looks.
void Idle();

void Delay(uint16_t milliseconds);
