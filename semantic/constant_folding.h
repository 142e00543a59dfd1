// The rewriting passes over typed expression trees: constant folding, simplification
// (address-of/indirection pairs, structure members of variables resolved to variables)
// and the rewriting of commutative operators and small constant increments. Each pass
// rewrites in place and returns the number of changes it made.
#pragma once

#include <string>
#include <vector>

#include "semantic/expr.h"

namespace vorn {

int foldConstants(Expr& tree);
int simplify(Expr& tree);
int rewriteAssignments(Expr& tree);
// foldConstants, simplify and rewriteAssignments once; the sum of their changes.
int simplifyTree(Expr& tree);
// True when the expression is an address constant: `text` gets its assembler
// expression ("(C18_a+6)") and `symbols` the symbols it refers to.
bool addressConstantText(const Expr& tree, std::string& text, std::vector<std::string>& symbols);

}  // namespace vorn
