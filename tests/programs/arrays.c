/* Arrays: global and local ones of 1-, 2- and 4-byte elements, 2-D and 3-D arrays indexed by
   variables, rows taken as pointers and passed to functions, a pointer to a row stepped
   over the rows, array parameters, and sizeof of arrays and of their rows. */
#include "vorn_test.h"

s16 grid[3][4];
u32 cube[2][3][2];
u8 line[40];
s16 g_corner, g_row_sum, g_col_sum, g_by_row_pointer, g_param;
u32 c_sum, c_elem;
u8 l_sum, l_diag, l_row2, line_last;
u16 size_grid, size_row, size_cube, size_local, size_line;

s16 sum_row(s16* row, u8 n) {
  s16 s;
  s = 0;
  while (n--) s = s + *row++;
  return s;
}

s16 column(s16 m[][4], u8 c) {
  u8 r;
  s16 s;
  s = 0;
  for (r = 0; r < 3u; r++) s = s + m[r][c];
  return s;
}

u8 trace(u8 m[5][5]) {
  u8 k, t;
  t = 0;
  for (k = 0; k < 5u; k++) t = t + m[k][k];
  return t;
}

void main(void) {
  u8 i, j, k;
  u8 local[5][5];
  s16 (*rows)[4];
  for (i = 0; i < 3u; i++)
    for (j = 0; j < 4u; j++) grid[i][j] = (s16)i * 1000 - (s16)j * 7 - 500;
  g_corner = grid[2][3];
  g_row_sum = sum_row(grid[1], 4);
  g_col_sum = column(grid, 2);
  rows = grid;
  rows++;
  rows++;
  g_by_row_pointer = (*rows)[1] + rows[-1][0];
  g_param = sum_row(&grid[0][1], 3);

  for (i = 0; i < 2u; i++)
    for (j = 0; j < 3u; j++)
      for (k = 0; k < 2u; k++) cube[i][j][k] = (u32)(i + 1) << (j * 8 + k);
  c_sum = 0;
  for (i = 0; i < 2u; i++)
    for (j = 0; j < 3u; j++) c_sum = c_sum + cube[i][j][0] + cube[i][j][1] * 3;
  i = 1; j = 2; k = 1;
  c_elem = cube[i][j][k];

  for (i = 0; i < 5u; i++)
    for (j = 0; j < 5u; j++) local[i][j] = i * 16 + j;
  l_sum = 0;
  for (i = 0; i < 5u; i++) l_sum = l_sum + local[4 - i][i];
  l_diag = trace(local);
  l_row2 = *(local[2] + 3);

  for (i = 0; i < sizeof(line); i++) line[i] = i ^ 0x55;
  line_last = line[sizeof(line) - 1];
  size_grid = sizeof(grid);
  size_row = sizeof(grid[0]);
  size_cube = sizeof(cube) + sizeof cube[1][2];
  size_local = sizeof(local);
  size_line = sizeof line / sizeof line[0];
}

#ifdef HOST
void report(void) {
  REPORT(g_corner); REPORT(g_row_sum); REPORT(g_col_sum); REPORT(g_by_row_pointer);
  REPORT(g_param); REPORT(c_sum); REPORT(c_elem); REPORT(l_sum); REPORT(l_diag); REPORT(l_row2);
  REPORT(line_last); REPORT(size_grid); REPORT(size_row); REPORT(size_cube); REPORT(size_local);
  REPORT(size_line);
}
#endif
