// tinted.scheme: tab 2, dark page
	int x = 0x1F;
