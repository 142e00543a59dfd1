// The operations and condition codes of the abstract stack machine.
//
// Each list below is the one place an operation or condition is defined: the enum and
// the names printed by the dumps are both generated from it, so the number, the
// identifier and the printed text of a row can never drift apart. The printed names are
// the machine's own and are kept exactly, odd ones included: "PopN to " ends with a
// blank, and the byte-moving shifts write a capital S (LShiftN8U) beside the small s of
// the bit shifts (LshiftNU).
//
// Registers named in the comments: TOS the value on top of the software stack, R the
// value register (W for one byte, R0 and up for more), RL the byte R0, P the pointer
// register FSR1, Z the zero flag. N = size, E1/E2 = operands, K = value, T = text,
// I = immediate. The bit operations number the bits of E1 (of *P when E1 is null) from
// its first byte: K = byte offset * 8 + bit, and touch that one bit only.
// GotoLabelIfCompare compares N-byte operands by condition K: E1 null is the value on
// top of the stack (popped), E2 null the value in R; for the zero conditions E1 is the
// value tested (R when null) and E2 is unused.
#pragma once

namespace vorn {

//  identifier            printed name                fields    effect
#define VORN_OPCODES(X)                                                                      \
  X(None,                 "None")                  /* -         not produced */              \
  X(Deleted,              "Deleted")               /* -         removed by optimiser */      \
  X(PutComment,           "PutComment")            /* T         comment lines */             \
  X(PutAsm,               "PutAsm")                /* T         inline assembly */           \
  X(EnterFunction,        "EnterFunction")         /* E1 K      entry, K locals */           \
  X(ExitFunction,         "ExitFunction")          /* E1 K T    exit at label T */           \
  X(MakeLocal,            "MakeLocal")             /* E1        not produced */              \
  X(RemoveLocals,         "RemoveLocals")          /* K         not produced */              \
  X(TouchStack,           "TouchStack")            /* K         depth += K, no code */       \
  X(CleanStack,           "CleanStack")            /* -         pop what is left */          \
  X(Return0,              "Return0")               /* T         jump to exit */              \
  X(PutLabel,             "PutLabel")              /* T         define T */                  \
  X(GotoLabel,            "GotoLabel")             /* T         jump to T */                 \
  X(TestN,                "TestN")                 /* N E1|K    Z := value == 0 */           \
  X(PopTestN,             "PopTestN")              /* N         pop, Z := all 0 */           \
  X(GotoLabelIf,          "GotoLabelIf")           /* T K       K=0: if Z, 1: if !Z */       \
  X(CallFunction,         "CallFunction")          /* E1 K      call, drop K args */         \
  X(PushBreakLabel,       "PushBreakLabel")        /* T         break stack += T */          \
  X(PopBreakLabel,        "PopBreakLabel")         /* -         pop break stack */           \
  X(GotoBreakLabel,       "GotoBreakLabel")        /* -         jump to innermost break */   \
  X(PushContinueLabel,    "PushContinueLabel")     /* T         continue stack += T */       \
  X(PopContinueLabel,     "PopContinueLabel")      /* -         pop continue stack */        \
  X(GotoContinueLabel,    "GotoContinueLabel")     /* -         jump to innermost continue */ \
  X(PushCaseLabel,        "PushCaseLabel")         /* T         case label base */           \
  X(PopCaseLabel,         "PopCaseLabel")          /* -         pop case stack */            \
  X(GotoCaseLabel,        "GotoCaseLabel")         /* T K       dispatch, K 1: never falls */ \
  X(PutCaseLabel,         "PutCaseLabel")          /* T         base_T */                    \
  X(CallTos,              "CallTos")               /* K         pop address, call */         \
  X(PushN,                "PushN")                 /* N E1|K    push */                      \
  X(PushNR,               "PushNR")                /* N         push R */                    \
  X(PushP,                "PushP")                 /* -         push P */                    \
  X(PopNto,               "PopN to ")              /* N E1      pop into E1 */               \
  X(PopNR,                "PopNR")                 /* N         pop into R */                \
  X(PopP,                 "PopP")                  /* -         pop into P */                \
  X(Push8RL,              "Push8RL")               /* -         push RL */                   \
  X(Pop8RL,               "Pop8RL")                /* -         pop into RL */               \
  X(Pop8R,                "Pop8R")                 /* -         pop into W */                \
  X(Mov8RLtoTos,          "Mov8RLtoTos")           /* -         top byte := RL */            \
  X(MovNRtoTos,           "MovNRtoTos")            /* N         top N := R */                \
  X(AddN,                 "AddN")                  /* N         TOS += R */                  \
  X(Add16scale2,          "Add16scale2")           /* -         TOS += 2R */                 \
  X(Add16scale4,          "Add16scale4")           /* -         not produced */              \
  X(SubN,                 "SubN")                  /* N         TOS -= R */                  \
  X(Sub16scale2,          "Sub16scale2")           /* -         TOS -= 2R */                 \
  X(SubPtrScale2,         "SubPtrScale2")          /* -         (TOS - R) / 2 */             \
  X(IndirectN,            "IndirectN")             /* N         pop address, push *a */      \
  X(Mov8toR,              "Mov8toR")               /* E1|K      W := byte */                 \
  X(Mov8toRL,             "Mov8toRL")              /* E1|K      RL := byte */                \
  X(ExtendRL,             "ExtendRL")              /* K         R := RL widened */           \
  X(MovNtoR,              "MovNtoR")               /* N E1      R := E1 */                   \
  X(MovRLto8,             "MovRLto8")              /* E1        E1 := RL */                  \
  X(MovRtoN,              "MovRtoN")               /* N E1      E1 := R */                   \
  X(Mov8RLtoR,            "Mov8RLtoR")             /* -         W := RL */                   \
  X(MovAddrToR,           "MovAddrToR")            /* E1 K      R := &E1 + K */              \
  X(MovGlobAddrToGlob16,  "MovGlobAddrToGlob16")   /* E1 K E2   E2 := &E1 + K */             \
  X(PushPtrIndirectN,     "PushPtrIndirectN")      /* N         push *P */                   \
  X(PtrIndirectNtoR,      "PtrIndirectNtoR")       /* N         R := *P */                   \
  X(MovToP,               "MovToP")                /* E1 K      P := E1 + K */               \
  X(MovAddrToP,           "MovAddrToP")            /* E1 K      P := &E1 + K */              \
  X(MovTosToN,            "MovTosToN")             /* N E1      E1 := TOS, kept */           \
  X(Cast8_16,             "Cast8_16")              /* -         not produced */              \
  X(Cast8_16U,            "Cast8_16U")             /* -         not produced */              \
  X(Cast16_8,             "Cast16_8")              /* -         not produced */              \
  X(CastN_N,              "CastN_N")               /* N K       K bytes -> N, signed */      \
  X(CastN_NU,             "CastN_NU")              /* N K       the same, unsigned */        \
  X(MovN,                 "MovN")                  /* N E1|K E2 E2 := E1 */                  \
  X(MovConst8toR,         "MovConst8toR")          /* K         not produced */              \
  X(MovConst16toR,        "MovConst16toR")         /* K         R := K */                    \
  X(MulN,                 "MulN")                  /* N         TOS *= R */                  \
  X(DivN,                 "DivN")                  /* N         TOS /= R signed */           \
  X(DivNU,                "DivNU")                 /* N         TOS /= R unsigned */         \
  X(ModN,                 "ModN")                  /* N         TOS %= R signed */           \
  X(ModNU,                "ModNU")                 /* N         TOS %= R unsigned */         \
  X(PopPtrIndirectN,      "PopPtrIndirectN")       /* N         pop into *P */               \
  X(MovTosToPtrIndirectN, "MovTosToPtrIndirectN")  /* N         *P := TOS, kept */           \
  X(MovPtrIndirectNto,    "MovPtrIndirectNto")     /* N E1      E1 := *P */                  \
  X(IndirectPopNR,        "IndirectPopNR")         /* N         pop address, R := *a */      \
  X(IndirectPop8RL,       "IndirectPop8RL")        /* -         pop address, RL := *a */     \
  X(NegN,                 "NegN")                  /* N         TOS := -TOS */               \
  X(PushAddr,             "PushAddr")              /* E1 K      push &E1 + K */              \
  X(LNot8xxx,             "LNot8xxx")              /* -         not produced */              \
  X(LNot16xxx,            "LNot16xxx")             /* -         not produced */              \
  X(LNotN,                "LNotN")                 /* N         TOS := !TOS */               \
  X(BNotN,                "BNotN")                 /* N         TOS := ~TOS */               \
  X(IncN,                 "IncN")                  /* N E1|K    E1 or *P += 1 */             \
  X(DecN,                 "DecN")                  /* N E1|K    E1 or *P -= 1 */             \
  X(Inc16x2,              "Inc16x2")               /* E1|K      not produced */              \
  X(Dec16x2,              "Dec16x2")               /* E1|K      not produced */              \
  X(Inc8TOS,              "Inc8TOS")               /* -         top byte += 1 */             \
  X(Dec8TOS,              "Dec8TOS")               /* -         top byte -= 1 */             \
  X(Inc16TOS,             "Inc16TOS")              /* -         top word += 1 */             \
  X(Dec16TOS,             "Dec16TOS")              /* -         top word -= 1 */             \
  X(Double8R,             "Double8R")              /* -         not produced */              \
  X(Double16R,            "Double16R")             /* -         R *= 2 */                    \
  X(Quad16R,              "Quad16R")               /* -         R *= 4 */                    \
  X(IPAddN,               "IPAddN")                /* N E1 K I  in place += */               \
  X(IPSubN,               "IPSubN")                /* N E1 K I  in place -= */               \
  X(IPMulN,               "IPMulN")                /* N E1 K I  in place *= */               \
  X(IPDivN,               "IPDivN")                /* N E1 K I  in place /= signed */        \
  X(IPDivNU,              "IPDivNU")               /* N E1 K I  in place /= unsigned */      \
  X(IPModN,               "IPModN")                /* N E1 K I  in place %= signed */        \
  X(IPModNU,              "IPModNU")               /* N E1 K I  in place %= unsigned */      \
  X(CompareN,             "CompareN")              /* N K       push condition K */          \
  X(LshiftNU,             "LshiftNU")              /* N K       TOS <<= K (R if 0) */        \
  X(RshiftNU,             "RshiftNU")              /* N K       TOS >>= K logical */         \
  X(RshiftN,              "RshiftN")               /* N K       TOS >>= K arithmetic */      \
  X(LShiftN8U,            "LShiftN8U")             /* N K       by moving bytes */           \
  X(RShiftN8U,            "RShiftN8U")             /* N K       by moving bytes */           \
  X(RShiftN8,             "RShiftN8")              /* N K       by moving bytes */           \
  X(IPLshiftNU,           "IPLshiftNU")            /* N E1 K I  in place <<= */              \
  X(IPRshiftNU,           "IPRshiftNU")            /* N E1 K I  in place >>= logical */      \
  X(IPRshiftN,            "IPRshiftN")             /* N E1 K I  in place >>= arithmetic */   \
  X(BAndN,                "BAndN")                 /* N K I     TOS &= K or R */             \
  X(BOrN,                 "BOrN")                  /* N K I     TOS |= K or R */             \
  X(BXorN,                "BXorN")                 /* N K I     TOS ^= K or R */             \
  X(IPBAndN,              "IPBAndN")               /* N E1 K I  in place &= */               \
  X(IPBOrN,               "IPBOrN")                /* N E1 K I  in place |= */               \
  X(IPBXorN,              "IPBXorN")               /* N E1 K I  in place ^= */               \
  X(PushPtr,              "PushPtr")               /* K         push pointer reg K */        \
  X(PopPtr,               "PopPtr")                /* K         not produced */              \
  X(AddCst16PtrIndirect,  "AddCst16PtrIndirect")   /* N K       *(reg K) += N */             \
  X(AddCst16Ptr,          "AddCst16Ptr")           /* K         P += K */                    \
  X(AddCst8TOS16,         "AddCst8TOS16")          /* K         TOS += byte K */             \
  X(AddCst16TOS16,        "AddCst16TOS16")         /* K         TOS += word K */             \
  X(MovPtrIndirectToPtr,  "MovPtrIndirectToPtr")   /* -         P := *P */                   \
  X(MovPTo2,              "MovPTo2")               /* E1        E1 := P */                   \
  X(MovCstNTOPtrIndirect, "MovCstNTOPtrIndirect")  /* N K       *P := K */                   \
  X(IBAndTest8,           "IBAndTest8")            /* E1 K      W := byte & K, Z */          \
  X(IBIorTest8,           "IBIorTest8")            /* E1 K      W := byte | K, Z */          \
  X(IBXorTest8,           "IBXorTest8")            /* E1 K      W := byte ^ K, Z */          \
  X(DiscardR,             "DiscardR")              /* -         not produced */              \
  X(SetBit8,              "SetBit8")               /* E1|P K    bit K of E1 or *P := 1 */    \
  X(ClearBit8,            "ClearBit8")             /* E1|P K    bit K of E1 or *P := 0 */    \
  X(GotoLabelIfBitSet,    "GotoLabelIfBitSet")     /* E1|P K T  jump to T if bit K is 1 */   \
  X(GotoLabelIfBitClear,  "GotoLabelIfBitClear")   /* E1|P K T  jump to T if bit K is 0 */   \
  X(DelayCycles,          "DelayCycles")           /* K         spend K cycles (unsigned) */ \
  X(ToggleBit8,           "ToggleBit8")            /* E1|P K    bit K of E1 or *P flipped */ \
  X(GotoLabelIfCompare,   "GotoLabelIfCompare")    /* N E1 E2 K T  jump to T if E1 K E2 */  \
  X(LshiftConstNU,        "LshiftConstNU")         /* N K       TOS <<= K, inline */         \
  X(RshiftConstNU,        "RshiftConstNU")         /* N K       TOS >>= K logical, inline */ \
  X(RshiftConstN,         "RshiftConstN")          /* N K       TOS >>= K arith., inline */  \
  X(IPLshiftConstNU,      "IPLshiftConstNU")       /* N E1|P K  E1 <<= K, inline */          \
  X(IPRshiftConstNU,      "IPRshiftConstNU")       /* N E1|P K  E1 >>= K logical, inline */  \
  X(IPRshiftConstN,       "IPRshiftConstN")        /* N E1|P K  E1 >>= K arith., inline */ \
  X(MovDivResultNto,      "MovDivResultNto")       /* N E1 K    E1 := R0+K.., a division's result */ \
  X(CountDown8,           "CountDown8")            /* E1 T      E1 -= 1, jump to T if not 0 */  \
  X(PopAddRToP,           "PopAddRToP")            /* K         P := TOS + K * R, popped */  \
  X(AddIndexToP,          "AddIndexToP")           /* N E1 K I  P += K * E1, I: signed */    \
  X(PtrIndirect8toRL,     "PtrIndirect8toRL")      /* -         RL := *P */                  \
  X(IPAddDirectN,         "IPAddDirectN")          /* N E1 K I  E1 += K or R, P lost */     \
  X(IPSubDirectN,         "IPSubDirectN")          /* N E1 K I  E1 -= K or R, P lost */     \
  X(IPBAndDirectN,        "IPBAndDirectN")         /* N E1 K I  E1 &= K or R, P lost */     \
  X(IPBOrDirectN,         "IPBOrDirectN")          /* N E1 K I  E1 |= K or R, P lost */     \
  X(IPBXorDirectN,        "IPBXorDirectN")         /* N E1 K I  E1 ^= K or R, P lost */     \
  X(MovNtoPtrIndirect,    "MovNtoPtrIndirect")     /* N E1      *P := E1 */                  \
  X(AddByteSumToP,        "AddByteSumToP")         /* E1 K      P += (unsigned char)(E1 + K) */ \
  X(MulWideN,             "MulWideN")              /* N K       TOS (N/2) *= R (N/2), N bytes */

// The operations, numbered 0 to 156 in list order: op::PushN, op::PopNto, ...
namespace op {
enum Opcode : int {
#define VORN_OPCODE_ENUM(identifier, name) identifier,
  VORN_OPCODES(VORN_OPCODE_ENUM)
#undef VORN_OPCODE_ENUM
  OpcodeCount
};
}  // namespace op

//      identifier  printed   true when (TOS compared with R; the zero forms test R alone)
#define VORN_CONDITIONS(X)                               \
  X(Ueq,    "Ueq")     /* TOS == R, unsigned */          \
  X(Une,    "Une")     /* TOS != R, unsigned */          \
  X(Ule,    "Ule")     /* TOS <= R, unsigned */          \
  X(Uge,    "Uge")     /* TOS >= R, unsigned */          \
  X(Ult,    "Ult")     /* TOS <  R, unsigned */          \
  X(Ugt,    "Ugt")     /* TOS >  R, unsigned */          \
  X(Eq,     "Eq")      /* TOS == R, signed operands */   \
  X(Ne,     "Ne")      /* TOS != R, signed operands */   \
  X(Le,     "Le")      /* TOS <= R, signed */            \
  X(Ge,     "Ge")      /* TOS >= R, signed */            \
  X(Lt,     "Lt")      /* TOS <  R, signed */            \
  X(Gt,     "Gt")      /* TOS >  R, signed */            \
  X(EqZero, "EqZero")  /* R == 0 */                      \
  X(NeZero, "NeZero")  /* R != 0 */                      \
  X(LeZero, "LeZero")  /* R <= 0, signed */              \
  X(GtZero, "GtZero")  /* R >  0, signed */              \
  X(RTL,    "RTL")     /* not produced */                \
  X(True,   "True")    /* always */                      \
  X(False,  "False")   /* never */                       \
  X(LtZero, "LtZero")  /* R <  0, signed */              \
  X(GeZero, "GeZero")  /* R >= 0, signed              */

// The conditions of CompareN, numbered 0 to 20: cond::Lt, cond::EqZero, ...
namespace cond {
enum Condition : int {
#define VORN_CONDITION_ENUM(identifier, name) identifier,
  VORN_CONDITIONS(VORN_CONDITION_ENUM)
#undef VORN_CONDITION_ENUM
  ConditionCount
};
}  // namespace cond

// The printed name of an operation, or nullptr when the number is none of them.
const char* opcodeName(int opcode);
// The printed name of a condition, or nullptr when the number is none of them.
const char* conditionName(int condition);

}  // namespace vorn
