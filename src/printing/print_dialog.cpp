#include "printing/print_dialog.h"

void PrintDocument(ViewerState&) {}
