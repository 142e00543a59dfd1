/* The host side of a test program: its main (renamed prog_main), then its report. */
#undef main
void prog_main(void);
void report(void);

int main(void) {
  prog_main();
  report();
  return 0;
}
