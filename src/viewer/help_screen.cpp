/*
 * Showing help leaves the screen and the viewer's state as they are.
 */
#include "viewer/help_screen.h"

void ShowHelp(ViewerState&) {}
