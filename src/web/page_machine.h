// The stand-in PC wired to the page: its screen, keyboard and clock, the
// printer (the page's print view, always ready) and the files (downloads;
// nothing can be read back, so no file exists).
#pragma once

#include <string>
#include <vector>

// Runs the viewer on the document block until it ends; the exit code.
int RunViewerOnPage(std::vector<std::string> params);
