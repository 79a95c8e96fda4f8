/*
 * Gives each caller its own copy of the block as delivered.
 */
#include "document/document_block.h"

#include "document/stored_values.h"

DocumentBlock DeliveredBlock() {
  return MakeDeliveredBlock();
}
