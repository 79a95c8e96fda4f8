// The BIOS printer service's status bits (int 17h, AH), as the viewer
// reads them and as every machine that plays the PC reports them.
#pragma once

#include <stdint.h>

constexpr uint8_t PrinterNotBusy = 0x80;
constexpr uint8_t PrinterAcknowledge = 0x40;
constexpr uint8_t PrinterOutOfPaper = 0x20;
constexpr uint8_t PrinterSelected = 0x10;
constexpr uint8_t PrinterIoError = 0x08;
constexpr uint8_t PrinterReadyStatus = PrinterNotBusy | PrinterSelected;
// The bits that decide whether the printer is ready.
constexpr uint8_t PrinterReadyMask =
    PrinterNotBusy | PrinterOutOfPaper | PrinterSelected | PrinterIoError;
constexpr uint8_t PrinterNotReadyStatus = PrinterIoError;
static_assert(PrinterReadyMask == 0xB8 && PrinterReadyStatus == 0x90);
