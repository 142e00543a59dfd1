// The checks every expression goes through before it is lowered: types computed and
// the operator rules of this dialect checked, void values and assignment targets
// checked, implicit conversions made explicit as CAST nodes, with the folding and
// simplification passes in between. Each check returns nothing or one message; a
// message that begins with a tab is a warning.
#pragma once

#include "driver/message.h"
#include "semantic/expr.h"

namespace vorn {

// The whole sequence, on the root of a statement's expression.
Message checkExpression(Expr& root);
// Sets valueType of every node, bottom-up, and checks the operator rules.
Message computeTypes(Expr& tree);
// A call of a void function whose value is used; topLevel for the root of a statement.
Message checkVoidUse(Expr& tree, bool topLevel);
// The targets of assignments, increments and decrements, marked as targets.
Message checkLvalues(Expr& tree);
// Implicit conversions made explicit; the arguments of calls checked.
Message insertConversions(Expr& tree);
// Reports the warning of an integer constant whose value is lost on its way into the
// integer type `to` (char c = 300;), or a bit-field of `to` of fieldBits bits; nothing
// for any other value.
void warnOfLostConstant(const Expr& value, const Ctype& to, int32_t fieldBits = 0);
// C's integer model: the typed expression in the slot promoted to int when it is
// narrower, by a CAST marked as a promotion; nothing otherwise, and nothing in the
// dialect.
void promoteInPlace(ExprPtr& slot);

}  // namespace vorn
