// The rewriting passes over typed expression trees: constant folding, simplification
// (address-of/indirection pairs, structure members of variables resolved to variables)
// and the rewriting of commutative operators and small constant increments. Each pass
// rewrites in place and returns the number of changes it made.
#pragma once

#include <cstdint>
#include <optional>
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

// The integer constant a typed tree folds to, with its type, found on a copy (the tree
// itself is left as it is); false when it is no integer constant.
bool foldedConstant(const Expr& tree, int32_t& value, Ctype& t);
// The value an integer constant of type `from` stands for in C: what was written, an
// unsigned type's wrapped negative value read back in that type (-1 of type unsigned
// long is 65535).
int64_t writtenValue(int32_t value, const Ctype& from);
// The warning (a text beginning with a tab) for an integer constant whose value is lost
// when it is converted to the integer type `to`: a value outside both the signed and
// the unsigned range of `to`'s width, as GCC's -Woverflow sees it (-1 into an unsigned
// type and 200 into a char keep their bits, 300 into either does not). Nothing when
// the value survives or a type is no integer type. With `fieldBits` (1 and up), `to`
// is the type of a bit-field of that many bits, written "unsigned char:3".
std::optional<std::string> lostConstantWarning(int32_t value, const Ctype& from, const Ctype& to,
                                               int32_t fieldBits = 0);

}  // namespace vorn
