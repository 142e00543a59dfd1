#include "amc/local_pool.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "amc/code_list.h"
#include "amc/optimizer.h"
#include "codegen/function_context.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// Uses inside n enclosing loops count 8^n times, up to this bound.
constexpr long kLoopWeight = 8;
constexpr long kMostWeight = 4096;
// The weighted uses a variable needs: a local costs one cycle more per byte at entry and
// at exit than the frame byte it has anyway, a parameter also its load from the frame,
// and a use saves a cycle or two (the `movlw` of a distance, or a push and a pop), none
// at all for the top byte of the frame: a variable used only outside loops stays.
constexpr long kLocalThreshold = 4;
constexpr long kParameterThreshold = 8;

// The operations that take an operand's address: an object they name must keep one in
// the frame, where a pointer to it stays valid across calls.
bool takesAddress(int32_t opcode) {
  return opcode == op::PushAddr || opcode == op::MovAddrToR || opcode == op::MovAddrToP ||
         opcode == op::MovGlobAddrToGlob16;
}

// The instructions whose text is not a jump target.
bool namesNoTarget(int32_t opcode) {
  return opcode == op::PutLabel || opcode == op::PutComment || opcode == op::PutAsm ||
         opcode == op::PushBreakLabel || opcode == op::PushContinueLabel ||
         opcode == op::PushCaseLabel || opcode == op::PutCaseLabel || opcode == op::ExitFunction;
}

bool poolable(const Centity& e) {
  if (!e->type || e->type->isVolatile || e->type->isArray()) return false;
  if (!e->type->isInteger() && !e->type->isPointer()) return false;
  const int32_t size = e->sizeInBytes();
  return size == 1 || size == 2 || size == 4;
}

struct Candidate {
  Centity entity;
  long weight = 0;
  bool excluded = false;
  std::size_t firstUse = 0;  // ties go to the variable used first
};

// Frame bytes low .. high - 1 that one or more entities occupy.
struct Run {
  int32_t low = 0, high = 0;
  std::vector<Candidate*> members;
  long weight = 0;
  bool excluded = false;
  bool parameter = false;
  std::size_t firstUse = static_cast<std::size_t>(-1);
};

// The loop depth of each instruction: a jump back to a label defines the loop from the
// label to the jump.
std::vector<long> loopWeights(const CodeList& list) {
  std::map<std::string, std::size_t> labelAt;
  std::size_t count = 0;
  for (const AbstractInstr& in : list) {
    if (in.is(op::PutLabel)) labelAt.emplace(in.text, count);
    ++count;
  }
  std::vector<int> depthChange(count + 1, 0);
  std::size_t index = 0;
  for (const AbstractInstr& in : list) {
    if (!in.text.empty() && !namesNoTarget(in.opcode)) {
      const auto label = labelAt.find(in.text);
      if (label != labelAt.end() && label->second < index) {
        ++depthChange[label->second];
        --depthChange[index + 1];
      }
    }
    ++index;
  }
  std::vector<long> weights(count, 1);
  int depth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    depth += depthChange[i];
    long weight = 1;
    for (int d = 0; d < depth && weight < kMostWeight; ++d) weight *= kLoopWeight;
    weights[i] = std::min(weight, kMostWeight);
  }
  return weights;
}

}  // namespace

void placeLocalsInPool(CodeList& list, FunctionContext& context) {
  if (optimizerDisabled() || list.begin() == list.end()) return;
  if (!list.begin()->is(op::EnterFunction)) return;

  const std::vector<long> weights = loopWeights(list);
  std::map<entity*, Candidate> candidates;
  std::size_t index = 0;
  for (const AbstractInstr& in : list) {
    for (const Centity* operand : {&in.operand1, &in.operand2}) {
      if (operand->isNull() || !(*operand)->isOnStack()) continue;
      Candidate& c = candidates[operand->get()];
      if (c.entity.isNull()) {
        c.entity = *operand;
        c.firstUse = index;
        c.excluded = !poolable(*operand);
      }
      c.weight += weights[index];
      if (takesAddress(in.opcode)) c.excluded = true;
    }
    ++index;
  }

  // Entities may alias: a narrowed read or a bit-field's unit is a copy of the entity
  // at the same frame bytes, and the variables of blocks one after the other share
  // bytes. Each run of overlapping frame bytes moves as one, or stays.
  std::vector<Candidate*> byOffset;
  for (auto& entry : candidates) byOffset.push_back(&entry.second);
  std::sort(byOffset.begin(), byOffset.end(), [](const Candidate* x, const Candidate* y) {
    return x->entity->value < y->entity->value;
  });
  std::vector<Run> runs;
  for (Candidate* c : byOffset) {
    const int32_t low = c->entity->value;
    const int32_t high = low + std::max<int32_t>(c->entity->sizeInBytes(), 1);
    if (runs.empty() || low >= runs.back().high) {
      runs.emplace_back();
      runs.back().low = low;
      runs.back().high = high;
    }
    Run& run = runs.back();
    run.high = std::max(run.high, high);
    run.members.push_back(c);
    run.weight += c->weight;
    run.excluded = run.excluded || c->excluded;
    run.parameter = run.parameter || c->entity->entityKind == entityParameter;
    run.firstUse = std::min(run.firstUse, c->firstUse);
  }

  std::vector<Run*> order;
  for (Run& run : runs) {
    const long threshold = run.parameter ? kParameterThreshold : kLocalThreshold;
    if (!run.excluded && run.weight >= threshold) order.push_back(&run);
  }
  std::sort(order.begin(), order.end(), [](const Run* x, const Run* y) {
    return x->weight != y->weight ? x->weight > y->weight : x->firstUse < y->firstUse;
  });

  std::map<entity*, Centity> replacement;
  std::vector<int32_t> freed;  // the frame bytes of the locals moved into the pool
  int32_t poolBytes = 0;
  for (Run* run : order) {
    const int32_t size = run->high - run->low;
    if (poolBytes + size > kLocalPoolSize) continue;
    for (int32_t k = 0; k < size; ++k) {
      if (run->parameter) {
        context.poolLoads.push_back({poolBytes + k, run->low + k});
      } else {
        freed.push_back(run->low + k);
      }
    }
    for (Candidate* c : run->members) {
      const int32_t byte = poolBytes + c->entity->value - run->low;
      replacement[c->entity.get()] =
          Centity::make(kLocalPoolPrefix + decimalText(byte), entityGlobal, -1, c->entity->type);
    }
    poolBytes += size;
  }
  if (replacement.empty()) return;

  // The frame closes over the bytes it no longer needs: an entity above them moves down
  // by as many. The parameters lie below every local and keep their offsets.
  std::sort(freed.begin(), freed.end());
  const auto freedBelow = [&](int32_t offset) {
    return static_cast<int32_t>(std::lower_bound(freed.begin(), freed.end(), offset) - freed.begin());
  };
  const int32_t grown = poolBytes - static_cast<int32_t>(freed.size());
  std::set<entity*> moved;
  for (AbstractInstr& in : list) {
    for (Centity* operand : {&in.operand1, &in.operand2}) {
      if (operand->isNull()) continue;
      const auto found = replacement.find(operand->get());
      if (found != replacement.end()) {
        *operand = found->second;
      } else if ((*operand)->isOnStack() && moved.insert(operand->get()).second) {
        (*operand)->value -= freedBelow((*operand)->value);
      }
    }
    if (in.is(op::EnterFunction) || in.is(op::ExitFunction)) in.value += grown;
  }
  context.frameSize += grown;
  context.poolBytes = poolBytes;
}

}  // namespace vorn
