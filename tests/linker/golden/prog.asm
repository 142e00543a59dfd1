;
; vorn C compiler V0.5.3 - an open C toolchain for PIC18
; Linked program: prologue, code, data areas and start-up table
;
	PROCESSOR  p18f452
	include "p18f452.inc"
; golden prologue
	radix dec
R0	equ 0x00
C18_msg
	db 0x48,0x69
cstart
	call C18___udata_clear
	call C18___static_loader
	call C18_main
	bra $
C18_hi_pri_ISR
	retfie 1
C18_lo_pri_ISR
	retfie 0
C18_main
	movlb HIGH ( C18_c )
	movf C18_c, W, 1
	movwf C18_u, 1
	return 0
;
__static_init_table
;
	db LOW(1), HIGH(1-1)+1
	dw _IDATA_BEGIN
	db 0x05,0x0
;
	dw 0x0
C18___static_loader
	; walks __static_init_table
	return 0
C18___udata_clear
	; clears _UDATA_SIZE bytes from _UDATA_BEGIN
	return 0
	CBLOCK
	_UDATA_BEGIN:0
	ENDC
	CBLOCK
	C18_u:1
	ENDC
	CBLOCK
	_UDATA_END:0
	ENDC
_UDATA_SIZE equ _UDATA_END-_UDATA_BEGIN
	CBLOCK
	_IDATA_BEGIN:0
	ENDC
	CBLOCK
	C18_c:1
	ENDC
	CBLOCK
	soft_stack_start:1
	ENDC
	end
