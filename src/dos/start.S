// Start-up of the program and the interrupt call. DOS loads a .COM at
// offset 0x100 of one segment with CS = DS = ES = SS; the compiler's
// 16-bit code addresses everything through 32-bit registers whose upper
// halves must stay zero, so the stack pointer is set here once. A book's
// .EXE holds the same image, which DOS loads at the same place and enters
// at the same offset of the prefix's segment, with a stack of its own in
// the segment after the prefix.
        .code16
        .section .start, "ax"
        .globl _start
_start:
        cld
        // SS unlike DS (the prefix's in both) tells the .EXE.
        movw    %ss, %ax
        movw    %ds, %bx
        cmpw    %ax, %bx
        je      entered
        movb    $1, EnteredAsExe
entered:
        // Everything up to the stack's set-up runs on any PC, so that an
        // older one is told instead of hanging. FLAGS bits 12-15 tell: an
        // 8086 or 186 keeps them all set, a 286 in real mode all clear.
        pushfw
        popw    %cx                     // the flags as they came
        movw    %cx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      too_old
        movw    %cx, %ax
        orw     $0xF000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   $0xF000, %ax
        jnz     fast_enough
too_old:
        movw    $no_386, %dx
        jmp     refuse
fast_enough:
        // A .COM gets all free memory, however little. The stack moves to
        // the end of what the program needs once that much is known to be
        // there, and the rest goes back to DOS.
        movw    %cs, %ax
        movw    0x0002, %bx             // PSP: first segment past our memory
        subw    %ax, %bx
        cmpw    $__memory_paragraphs, %bx
        jb      short_of_memory
        movw    %ax, %ss                // an .EXE stacked in the load segment; no
                                        // interrupt comes before the next move
        movl    $__stack_top, %esp
        movw    $__memory_paragraphs, %bx
        movb    $0x4A, %ah              // resize the block at ES, our PSP
        int     $0x21
        jnc     enough
short_of_memory:
        movw    $no_memory, %dx
refuse:
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
enough:
        xorl    %ebp, %ebp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep     stosb
        calll   DosMain
        movw    $0x4C00, %ax
        int     $0x21

no_memory:
        .ascii  "Not enough memory\r\n$"
no_386:
        .ascii  "This program needs a 386 or later\r\n$"

// void RaiseInterrupt(uint8_t number, Registers& regs): loads the record's
// AX, BX, CX, DX, BP, SI, DI, DS and ES, raises the interrupt and stores all
// of them and the flags back. Only the interrupts the program uses have a
// gate.
        .text
        .globl  _Z14RaiseInterrupthR9Registers
_Z14RaiseInterrupthR9Registers:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movb    24(%esp), %al           // number
        movl    28(%esp), %ebx          // &regs
        movw    $gates, %si
find_gate:
        cmpw    $gates_end, %si
        je      no_gate
        cmpb    %al, (%si)
        je      found_gate
        addw    $3, %si
        jmp     find_gate
found_gate:
        movw    1(%si), %si
        movw    %si, gate_target
        pushl   %ebx
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %bp
        movw    10(%bx), %si
        movw    12(%bx), %di
        movw    16(%bx), %es
        pushw   14(%bx)
        movw    2(%bx), %bx
        popw    %ds
        call    *%cs:gate_target
        pushw   %ds
        pushw   %bx
        pushfw
        movw    %cs, %bx
        movw    %bx, %ds
        movl    6(%esp), %ebx           // &regs
        popw    18(%bx)
        popw    2(%bx)
        popw    14(%bx)
        movw    %ax, 0(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %bp, 8(%bx)
        movw    %si, 10(%bx)
        movw    %di, 12(%bx)
        movw    %es, 16(%bx)
        popl    %ebx
no_gate:
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

gate10: int     $0x10
        ret
gate15: int     $0x15
        ret
gate16: int     $0x16
        ret
gate17: int     $0x17
        ret
gate21: int     $0x21
        ret
gate28: int     $0x28
        ret
gate2f: int     $0x2F
        ret

// DOS's critical-error interrupt (24h) while the program runs: the DOS call
// fails instead of DOS asking Abort, Retry, Fail over the viewer, and the
// file service learns that it did. Where DOS offers no Fail, Ignore; the
// error seen still fails the call. DS is DOS's here, CS is ours.
        .globl  CriticalErrorHandler
CriticalErrorHandler:
        movb    $1, %cs:CriticalErrorSeen
        testb   $0x08, %ah              // Fail allowed
        movb    $3, %al
        jnz     answered
        movb    $0, %al
answered:
        iret

// DOS's Ctrl-Break interrupt (23h): kept for the next key read, which ends
// the program through its shutdown; DOS goes on with its call.
        .globl  BreakHandler
BreakHandler:
        movb    $1, %cs:BreakSeen
        iret

        .section .rodata
gates:
        .byte   0x10
        .word   gate10
        .byte   0x15
        .word   gate15
        .byte   0x16
        .word   gate16
        .byte   0x17
        .word   gate17
        .byte   0x21
        .word   gate21
        .byte   0x28
        .word   gate28
        .byte   0x2F
        .word   gate2f
gates_end:

        .data
        .globl  EnteredAsExe
EnteredAsExe:
        .byte   0

        .bss
gate_target:
        .word   0
        .globl  CriticalErrorSeen, BreakSeen
CriticalErrorSeen:
        .byte   0
BreakSeen:
        .byte   0

// The block moves the compiler emits. ES = DS throughout the program.
        .text
        .globl  memcpy, memmove, memset, memcmp

// Saves ESI and EDI and loads them and ECX from (first, second, count).
        .macro  two_areas first, second
        pushl   %esi
        pushl   %edi
        movl    12(%esp), \first
        movl    16(%esp), \second
        movl    20(%esp), %ecx
        .endm

memcpy:
memmove:
        two_areas %edi, %esi
        movl    %edi, %eax
        cmpl    %esi, %edi
        jbe     forward
        leal    -1(%esi,%ecx), %esi
        leal    -1(%edi,%ecx), %edi
        std
        rep     movsb (%esi), %es:(%edi)
        cld
        jmp     moved
forward:
        rep     movsb (%esi), %es:(%edi)
moved:
        popl    %edi
        popl    %esi
        retl

memset:
        pushl   %edi
        movl    8(%esp), %edi
        movb    12(%esp), %al
        movl    16(%esp), %ecx
        movl    %edi, %edx
        rep     stosb %al, %es:(%edi)
        movl    %edx, %eax
        popl    %edi
        retl

memcmp:
        two_areas %esi, %edi
        xorl    %eax, %eax
        jecxz   compared
        repe    cmpsb %es:(%edi), (%esi)
        je      compared
        movzbl  -1(%esi), %eax
        movzbl  -1(%edi), %ecx
        subl    %ecx, %eax
compared:
        popl    %edi
        popl    %esi
        retl
        .section .note.GNU-stack, "", @progbits
