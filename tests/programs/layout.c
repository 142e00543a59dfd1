/* The sizes of this target's types and the layout of structures and unions: int is one
   byte, long two, long32 four, pointers two; members follow each other without gaps and
   every member of a union starts at its first byte. */

struct mixed { char c; long32 l; int i; };
struct later { long a; char b; };
union choice { char c; long32 l; };
enum level { LOW, HIGH };

struct mixed m;
struct later t;
unsigned char size_char, size_int, size_long, size_long32, size_pointer, size_function_pointer;
unsigned char size_enum, size_mixed, size_later, size_union, size_array;
unsigned char offset_l, offset_i, offset_b, far_member;

void main(void) {
  long32 *p;
  void (*f)(void);
  long table[10];
  unsigned char* base;
  size_char = sizeof(char);
  size_int = sizeof(int);
  size_long = sizeof(long);
  size_long32 = sizeof(long32);
  size_pointer = sizeof p;
  size_function_pointer = sizeof f;
  size_enum = sizeof(enum level);
  size_mixed = sizeof(struct mixed);
  size_later = sizeof t;
  size_union = sizeof(union choice);
  size_array = sizeof table;
  base = (unsigned char*)&m;
  offset_l = (unsigned char*)&m.l - base;
  offset_i = (unsigned char*)&m.i - base;
  offset_b = (unsigned char*)&t.b - (unsigned char*)&t;
  m.l = 0x11223344;
  far_member = base[2];          /* the second byte of l, right behind c */
}
