; golden prologue
	radix dec
R0	equ 0x00
