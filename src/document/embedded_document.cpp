// The viewer's own block, as delivered: no document yet. It is constant
// data in the program file, where selfdoc-pack finds it and fills it in.
#include "document/document_block.h"
#include "document/stored_values.h"

constinit DocumentBlock EmbeddedDocument = MakeDeliveredBlock();
