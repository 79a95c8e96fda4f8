/* One segment from offset 0x100: code, constants, initialised data (the
   document block among them), then the zeroed data (the viewer's state and
   its line table), then the stack; the program keeps that much memory of
   DOS's and gives back the rest. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x2000;

/* The program segment prefix that DOS puts before the program. */
ProgramSegmentPrefix = 0;

SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __file_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  __stack_top = ALIGN(__bss_end + STACK_SIZE, 16);
  /* What the program asks DOS for, counted from its prefix. */
  __memory_paragraphs = __stack_top / 16;

  /* Nothing may run before the program's entry: no constructors at all. */
  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.* .preinit_array)) }
  ASSERT(SIZEOF(.init_array) == 0, "the program has static constructors; a .COM runs none")
  ASSERT(__stack_top <= 0xFFF0, "the program, its data and its stack need more than a segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.*) }
}
