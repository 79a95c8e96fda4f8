// The calls from the program into its page (page/run_control.js). Waits are
// awaited by the page, so the program suspends and the page keeps running.
#pragma once

#include <stdint.h>

extern "C" {
// Shows the 4,000 bytes of Cells with the cursor at (Column, Row), 1-based.
void PageShow(const uint8_t* cells, int column, int row, int cursorVisible, int blink);
void PageBell();
// The next key word the reader typed, or -1 when none is waiting.
int PageTakeKey();
// Suspends until a key is waiting or TimeoutMs have passed.
void PageWaitForKey(int timeoutMs)
    __attribute__((import_module("env"), import_name("__asyncjs__PageWaitForKey")));
// Suspends for Milliseconds; 0 only lets the page handle its events.
void PageSleep(int milliseconds)
    __attribute__((import_module("env"), import_name("__asyncjs__PageSleep")));
double PageNowMs();
// The colour scheme asked for after "#" in the page's address; the length
// written to Text, -1 when the address asks for none.
int PageParam(uint8_t* text, int capacity);
// The size of the book's file the page carries, 0 for none.
uint32_t PageBookSize();
// Copies Length bytes of that file from Offset to To; 0 when the page
// cannot unpack them. Suspends while the page unpacks a part.
int PageReadBook(uint32_t offset, uint8_t* to, int length)
    __attribute__((import_module("env"), import_name("__asyncjs__PageReadBook")));
// Output streams: the printer (Printer 1) or a download named Name. The
// page gives a handle of 1 or more.
int PageOpenOutput(int printer, const uint8_t* name, int length);
void PageWrite(int handle, const uint8_t* data, int count);
// The stream ends: the page shows or saves what it got.
void PageCloseOutput(int handle);
}
