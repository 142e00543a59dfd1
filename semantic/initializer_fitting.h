// The fitting of an initializer to the type of the object it initializes: the record is
// checked against the type, completed with the default image of what the source left
// out and sized, so that its image is the object's bytes in address order.
#pragma once

#include "semantic/initializer.h"
#include "semantic/symbol_table.h"

namespace vorn {

// On success the record's `type` is `t`. An array without dimension takes the one its
// initializer gives (the type object itself changes). String literals named by an
// array's initializer are found in the table's file scope.
Message fitToType(const SymbolTable& table, Initializer& record, const Ctype& t);

}  // namespace vorn
