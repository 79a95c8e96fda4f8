// The BIOS services the program calls, and DOS's idle and multiplex calls:
// the interrupts, and their functions by the value of AH (AX where the
// subfunction in AL belongs to the call).
#pragma once

#include <stdint.h>

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint8_t SystemInterrupt = 0x15;
constexpr uint8_t KeyboardInterrupt = 0x16;
constexpr uint8_t PrinterInterrupt = 0x17;
// The program waits for a key and has nothing else to do.
constexpr uint8_t DosIdleInterrupt = 0x28;
constexpr uint8_t MultiplexInterrupt = 0x2F;

// Int 10h. The mode in AL (bit 7 keeps the screen); the cursor's first and
// last scan lines in CH and CL; its row and column in DH and DL, from 0.
constexpr uint8_t VideoSetMode = 0x00;
constexpr uint8_t VideoSetCursorShape = 0x01;
constexpr uint8_t VideoSetCursor = 0x02;
constexpr uint8_t VideoGetCursor = 0x03;
// The character in AL written as a teletype would: 7 rings the bell.
constexpr uint8_t VideoTeletype = 0x0E;
// The mode back in AL, the columns in AH.
constexpr uint8_t VideoGetMode = 0x0F;
// The palette call with AL 03h: BL chooses bit 7 of an attribute, 1 blinks
// and 0 brightens the background.
constexpr uint8_t VideoPalette = 0x10;
constexpr uint8_t PaletteBlink = 0x03;
// Asked of the EGA and later only: the alternate select call with BL 10h
// (EGA information, in BX and CX) or with AL 00h and BL 32h (a VGA answers
// 12h in AL), and the state call with AL 00h, the buffer's size (a VGA
// answers 1Ch in AL).
constexpr uint8_t VideoAlternateSelect = 0x12;
constexpr uint8_t AlternateEgaInfo = 0x10;
constexpr uint8_t AlternateVideoAccess = 0x32;
constexpr uint8_t VideoState = 0x1C;
constexpr uint8_t StateBufferSize = 0x00;

// Int 15h: a wait of CX:DX microseconds; the carry set where there is none.
constexpr uint8_t SystemWait = 0x86;

// Int 16h: the next key word, waiting for it; whether one waits, without
// taking it (the zero flag set when none).
constexpr uint8_t KeyboardRead = 0x00;
constexpr uint8_t KeyboardPeek = 0x01;
// The same calls for a 101-key keyboard (KeyboardRead or KeyboardPeek with
// this bit): they also give the keys the first two drop, Alt-PgDn among
// them, and a grey key with E0 where the first give 00. The BIOS says the
// keyboard is one in its data area.
constexpr uint8_t KeyboardEnhanced = 0x10;
constexpr uint16_t KeyboardFlags3 = 0x0096;
constexpr uint8_t EnhancedKeyboardFitted = 0x10;
constexpr uint8_t GreyKeyMark = 0xE0;

// Int 17h, the port in DX: its initialise line pulsed, and its status, each
// with the status back in AH.
constexpr uint8_t PrinterInitialise = 0x01;
constexpr uint8_t PrinterGetStatus = 0x02;

// Int 2Fh: the rest of the time slice given away.
constexpr uint16_t ReleaseTimeSlice = 0x1680;
