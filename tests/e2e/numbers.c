/* Numbers: every base, exponent and suffix. */
int n[] = { 0, 42, 0777, 089, 0b101, 0x1Fu, 10ULL, 10i64, 10lL };
double f[] = { 1e5, 1.5e-3L, .5f, 1., 0x1.8p3f, 0x1p3 };
int m = 0xg + 1.5e x;
