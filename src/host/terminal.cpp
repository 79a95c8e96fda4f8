// Placeholder until the curses front end lands: shows nothing, reads nothing.
#include "host/terminal.h"

Terminal::Terminal() = default;
Terminal::~Terminal() = default;
DisplayKind Terminal::ChooseDisplayKind() { return DisplayKind::EgaVga; }
void Terminal::Present(const Machine&) {}
void Terminal::Bell() {}
void Terminal::Collect(std::deque<uint16_t>& buffer, int) { buffer.push_back(0x011B); }
void Terminal::Restore() {}
std::string Terminal::LeftoverText(const Machine&) { return {}; }
