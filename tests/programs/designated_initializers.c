/* Designated initializers of arrays, structures and unions: indexes and member names,
   chains of them, mixed with positional elements (which go on after the subobject a
   designation names), in any order, later ones replacing earlier ones; an array without
   dimension takes the highest index plus one; braces left out around subobjects;
   command tables of function pointers; the same in static data, in automatic objects
   (set each time the declaration is reached) and in static locals. */
#include "vorn_test.h"

enum { CMD_NONE, CMD_READ, CMD_WRITE, CMD_RESET, CMD_COUNT };

struct cfg {
  u16 baud;
  u8 mode;
  u8 parity;
};
struct point {
  s8 x, y;
};
struct seg {
  struct point a, b;
  u8 tag[3];
};
struct port {
  u8 mode;
  u8 parity;
  u16 speed;
};
union word {
  u16 v;
  u8 b[2];
};
struct framed {
  union word w;
  u8 kind, flags;
  u8 data[2][2];
};

/* Static data, one case a line: what each designation does. */
u8 d_after[6] = {1, [3] = 7, 8};                          /* positional after an index */
struct cfg d_cfg = {.baud = 9600L, .mode = 2};            /* members by name */
struct cfg d_order = {.parity = 4, .baud = 300L, 5};      /* any order; 5 follows baud */
struct seg d_seg = {.b.y = 9, .a = {1, 2}};               /* a chain and a nested list */
struct seg d_chain = {.b.y = 9, 10, 11};                  /* after b.y: tag[0], tag[1] */
struct port d_ports[2] = {[1] = {.parity = 5}, [0].mode = 3};
u8 d_unsized[] = {[4] = 1, [2] = 3, 4};                   /* 5 elements */
u8 d_over[4] = {1, 2, 3, 4, [1] = 9};                     /* a later one replaces */
struct point d_again = {.x = 1, .y = 2, .x = 3};
struct point d_points[] = {1, 2, [2].y = 6, 7, 8};        /* braces left out: 4 points */
union word d_union = {.b = {0x34, 0x12}};                 /* a union's other member */
union word d_union_last = {.v = 0x5678L, .b[1] = 0x9a};  /* the last member initialized */
struct framed d_framed = {.w.b[1] = 0x12, .data[1] = {5, 6}, .kind = 1};
u8 d_grid[3][3] = {[2] = {[2] = 9}, [0][1] = 1, 2, [1] = {4}};
struct seg d_whole = {.a = {1, 2}, .a = {3}};             /* a list replaces the whole point */
struct seg d_part = {.a = {1, 2}, .a.y = 5};              /* a designation only its member */
u8 d_sizes[3] = {sizeof d_unsized, sizeof d_points, sizeof d_grid};
/* Data only an initializer refers to is linked too. */
const void *const d_all[] = {d_after, &d_cfg, &d_order, &d_seg, &d_chain, d_ports, d_unsized, d_over, &d_again,
                             d_points, &d_union, &d_union_last, &d_framed, d_grid, &d_whole, &d_part, d_sizes};
u8 r_data;

/* A command table: the handler of each command at its index. */
u8 r_ran[CMD_COUNT];
void do_read(void) { r_ran[CMD_READ] += 1; }
void do_write(void) { r_ran[CMD_WRITE] += 2; }
void do_reset(void) { r_ran[CMD_RESET] += 3; }
void (*const handlers[CMD_COUNT])(void) = {[CMD_WRITE] = do_write, [CMD_RESET] = do_reset, [CMD_READ] = do_read};
const u8 cmd_names[][6] = {[CMD_RESET] = "reset", [CMD_NONE] = "none", [CMD_WRITE] = "write", [CMD_READ] = "read"};

/* The same in automatic objects, and static locals. */
u8 l_after[6];
struct cfg l_cfg;
struct seg l_seg;
struct seg l_chain;
struct port l_ports[2];
u8 l_unsized[6];
struct point l_points[4];
union word l_union;
struct framed l_framed;
u8 l_grid[3][3];
u8 l_sizes[2];
u8 l_passes[3];
struct cfg l_static;
u8 r_names;

void locals(void) {
  u8 after[6] = {1, [3] = 7, 8};
  struct cfg cfg = {.parity = 4, .baud = 300L, 5};
  struct seg seg = {.b.y = 9, .a = {1, 2}};
  struct seg chain = {.b.y = 9, 10, 11};
  struct port ports[2] = {[1] = {.parity = 5}, [0].mode = 3};
  u8 unsized[] = {[4] = 1, [2] = 3, 4, [5] = 2};
  struct point points[] = {1, 2, [2].y = 6, 7, 8};
  union word u = {.v = 0x5678L, .b[1] = 0x9a};
  struct framed framed = {.w.b[1] = 0x12, .data[1] = {5, 6}, .kind = 1};
  u8 grid[3][3] = {[2] = {[2] = 9}, [0][1] = 1, 2, [1] = {4}};
  for (u8 k = 0; k < 6u; k++) l_after[k] = after[k] + unsized[k];
  l_cfg = cfg;
  l_seg = seg;
  l_chain = chain;
  l_ports[0] = ports[0];
  l_ports[1] = ports[1];
  for (u8 k = 0; k < 6u; k++) l_unsized[k] = unsized[k];
  for (u8 k = 0; k < 4u; k++) l_points[k] = points[k];
  l_union = u;
  l_framed = framed;
  for (u8 k = 0; k < 3u; k++)
    for (u8 j = 0; j < 3u; j++) l_grid[k][j] = grid[k][j];
  l_sizes[0] = sizeof unsized;
  l_sizes[1] = sizeof points;
  /* Set afresh at every pass: the change of one pass is gone at the next. */
  for (u8 k = 0; k < 3u; k++) {
    u8 pass[3] = {[2] = 30, [0] = 10};
    pass[k] += k + 1;
    l_passes[k] = pass[0] + pass[1] + pass[2];
  }
  static struct cfg once = {.mode = 7, .baud = 1200L};
  once.mode += 1;
  l_static = once;
}

void main(void) {
  r_data = d_all[16] != 0;
  for (u8 c = 0; c < CMD_COUNT; c++)
    if (handlers[c]) handlers[c]();
  r_names = cmd_names[CMD_READ][0] + cmd_names[CMD_RESET][4] + cmd_names[CMD_WRITE][5] + sizeof cmd_names;
  locals();
  locals();
}

#ifdef HOST
void report(void) {
  REPORT(d_after); REPORT(d_cfg); REPORT(d_order); REPORT(d_seg); REPORT(d_chain); REPORT(d_ports);
  REPORT(d_unsized); REPORT(d_over); REPORT(d_again); REPORT(d_points); REPORT(d_union); REPORT(d_union_last);
  REPORT(d_framed); REPORT(d_grid); REPORT(d_whole); REPORT(d_part); REPORT(d_sizes);
  REPORT(r_data); REPORT(r_ran); REPORT(r_names);
  REPORT(l_after); REPORT(l_cfg); REPORT(l_seg); REPORT(l_chain); REPORT(l_ports); REPORT(l_unsized);
  REPORT(l_points); REPORT(l_union); REPORT(l_framed); REPORT(l_grid); REPORT(l_sizes); REPORT(l_passes);
  REPORT(l_static);
}
#endif
