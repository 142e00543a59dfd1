	radix dec
; ---------------------------------------------------------------------------
; vorn prologue: read by the assembler right after the PROCESSOR and include
; lines of every linked program.  Numbers are decimal from here on (the
; generated code writes "movlw -56", PLUSW distances and table counts in
; decimal); hexadecimal is always written 0x...
;
; Nothing in this file may name a jump macro followed by a blank unless the
; line defines it: the jump optimiser numbers every such use in the file.
; ---------------------------------------------------------------------------

; RAM of the machine model, in the access bank (below 0x60 on every PIC18),
; reached by the generated code and the runtime with access bit 0.
; The linker's data areas continue after this block.
	CBLOCK 0x00
	R0:32		; pseudo register R: 2- and 4-byte values, results, blocks up to 32 bytes
	IT_MASK:1	; INTCON enable bits a non-interruptible section sets besides those it found on
	RTL_TMP:8	; scratch of the runtime routines, not kept across calls
	ENDC
R0L	equ	R0
R0H	equ	R0+1
R0_SIZE	equ	32

; Load FSR1 (P) or FSR2 with an address; W and STATUS are left alone.
ILFSR1	macro	address
	lfsr	1, address
	endm
ILFSR2	macro	address
	lfsr	2, address
	endm

	ifdef JUMP_OPTIMIZING
; The forms the jump optimiser chooses from, with their length in words:
; _NEAR 1 word (bra/rcall reach +-1023 words, conditional branches +-127),
; _MID  2 words (conditional: skip over a bra; unconditional: goto/call),
; _FAR  2 words unconditional, 3 words conditional (skip over a goto).
IBRA_NEAR	macro	dest
	bra	dest
	endm
IBRA_MID	macro	dest
	goto	dest
	endm
IBRA_FAR	macro	dest
	goto	dest
	endm
ICALL_NEAR	macro	dest
	rcall	dest
	endm
ICALL_MID	macro	dest
	call	dest, 0
	endm
ICALL_FAR	macro	dest
	call	dest, 0
	endm
IBZ_NEAR	macro	dest
	bz	dest
	endm
IBZ_MID	macro	dest
	bnz	$+4
	bra	dest
	endm
IBZ_FAR	macro	dest
	bnz	$+6
	goto	dest
	endm
IBNZ_NEAR	macro	dest
	bnz	dest
	endm
IBNZ_MID	macro	dest
	bz	$+4
	bra	dest
	endm
IBNZ_FAR	macro	dest
	bz	$+6
	goto	dest
	endm
IBC_NEAR	macro	dest
	bc	dest
	endm
IBC_MID	macro	dest
	bnc	$+4
	bra	dest
	endm
IBC_FAR	macro	dest
	bnc	$+6
	goto	dest
	endm
IBNC_NEAR	macro	dest
	bnc	dest
	endm
IBNC_MID	macro	dest
	bc	$+4
	bra	dest
	endm
IBNC_FAR	macro	dest
	bc	$+6
	goto	dest
	endm
	else
; Without the optimiser every jump and call takes the form that reaches the
; whole program memory.
IBRA	macro	dest
	goto	dest
	endm
ICALL	macro	dest
	call	dest, 0
	endm
IBZ	macro	dest
	bnz	$+6
	goto	dest
	endm
IBNZ	macro	dest
	bz	$+6
	goto	dest
	endm
IBC	macro	dest
	bnc	$+6
	goto	dest
	endm
IBNC	macro	dest
	bc	$+6
	goto	dest
	endm
	endif

; Reset and interrupt vectors.  The linked code follows the low-priority
; vector, from 0x001c on.
	org	0x0000
	goto	cstart
	org	0x0008
	goto	C18_hi_pri_ISR
	org	0x0018
	goto	C18_lo_pri_ISR
; --- end of the vorn prologue ---
