// The key reader, which hands idle time to DOS while it waits, and the
// display's own cursor.
#pragma once

#include <stdint.h>

// True when the code that the last GetKey returned is the second code of a
// two-byte key.
extern bool ExtendedKey;
extern uint8_t NormalCursorStart;

// Runs once at start-up, after the screen writer's.
void StartCursor();

uint8_t GetKey();
void SetCursorPos(uint8_t column, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();
void SetCursorShape(uint8_t start, uint8_t end);
void CursorOn();
void CursorOff();
