/*
 * Passes the arguments after the program name and the viewer folders to RunPackCommand, and
 * returns its exit code.
 */
#include <iostream>

#include "builder/pack_command.h"
#include "builder/program_file.h"

int main(int argc, char** argv) {
  const PackPlaces places{ExecutableFolder(), SELFDOC_INSTALL_BINDIR, SELFDOC_INSTALL_DATADIR};
  return RunPackCommand(std::vector<std::string>(argv + 1, argv + argc), places, std::cout,
                        std::cerr);
}
