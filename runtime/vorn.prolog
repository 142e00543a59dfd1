; vorn prologue
	radix dec
