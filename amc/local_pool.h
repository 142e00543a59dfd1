// Locals and parameters in the pool of access-bank bytes instead of the frame.
//
// A scalar local or parameter whose address is never taken is reached most often of
// all the objects of a function, and in the frame each access costs a `movlw distance`
// and a PLUSW0 operand, or a push and a pop. The pool is kLocalPoolSize bytes at the
// fixed symbol VORN_LOCALS in the access bank (a module of the runtime library): a
// variable moved there is an operand like an access-bank global ("VORN_LOCALS+3"),
// which every translation reaches in one instruction.
//
// The pool is saved by the callee: a function pushes each pool byte it uses at its
// entry and pops it back at its exit, so the pool holds the caller's values again after
// every call, and recursion and interrupt functions keep working (an interrupt function
// saves what it uses like any other). A local's own frame byte is the slot its pool
// byte is saved in, so the frame keeps its size and offsets; a parameter's pool bytes
// are saved in slots added above the frame and then loaded from the parameter's bytes.
//
// A variable is moved only where it pays: its uses, counted eight times over in each
// enclosing loop, must outweigh the two or three extra cycles a byte of saving and
// loading costs at each call. Variables of more than four bytes, aggregates, volatile
// objects and any whose address the code takes stay in the frame, and so does a local
// that shares frame bytes with one already moved (blocks one after the other).
#pragma once

#include <cstdint>

namespace vorn {

class CodeList;
class FunctionContext;

// Bytes at VORN_LOCALS, and the prefix of the names of the entities that stand for them
// in a code list ("VORN_LOCALS+3": no C name holds a '+').
inline constexpr int32_t kLocalPoolSize = 16;
inline constexpr char kLocalPoolPrefix[] = "VORN_LOCALS+";

// Moves the function's eligible variables into the pool: rewrites their operands in the
// list, grows the frame and the entry and exit counts by the parameters' save slots, and
// records the saves and loads in the context for the entry and exit code.
void placeLocalsInPool(CodeList& list, FunctionContext& context);

}  // namespace vorn
