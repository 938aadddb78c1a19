// void call_on_xmm_machine(Machine*, Entry), and the same with ymm: loads the registers and the
// argument area from a Machine (see registers_test.cpp), calls, and stores the registers back.
// If asked, it also reads which parts of the register state are in use right after the call.
//
// void single_stepped(void (*body)(void*), void* context): calls body(context) with the trap flag
// set, so that the processor stops after each instruction.

#define STACK 512
#define STACK_BYTES 128
#define INTEGERS 640
#define TRAP_FLAG 0x100
#ifdef __x86_64__
#define STATE (INTEGERS + 64)
#else
#define STATE (INTEGERS + 32)
#endif

// XGETBV with ECX = 1 faults where the processor lacks it, so the caller asks only where it is.
.macro read_state_in_use machine, result
	cmpl $0, STATE(\machine)
	je 1f
	mov $1, %ecx
	xgetbv
	mov \result, STATE(\machine)
1:
.endm

// Sets or clears the trap flag; a single step ends after the instruction that follows.
.macro trap_flag operation, stack
	pushf
.ifc \operation, set
	orl $TRAP_FLAG, (\stack)
.else
	andl $~TRAP_FLAG, (\stack)
.endif
	popf
.endm

.macro move_vector direction, mov, name, n, machine
.ifc \direction, in
	\mov 32 * \n(\machine), %\name\n
.else
	\mov %\name\n, 32 * \n(\machine)
.endif
.endm

#ifdef __x86_64__

.macro caller function, mov, name
	.globl \function
\function:
	push %rbp
	mov %rsp, %rbp
	push %rbx
	push %r12
	mov %rdi, %rbx
	mov %rsi, %rax
	and $-32, %rsp
	mov $STACK_BYTES, %ecx
1:	push STACK - 8(%rbx, %rcx)
	sub $8, %ecx
	jnz 1b
	mov %rsp, %r12
	mov INTEGERS(%rbx), %rdi
	mov INTEGERS + 8(%rbx), %rsi
	mov INTEGERS + 16(%rbx), %rdx
	mov INTEGERS + 24(%rbx), %rcx
	mov INTEGERS + 32(%rbx), %r8
	mov INTEGERS + 40(%rbx), %r9
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	move_vector in, \mov, \name, \n, %rbx
	.endr
	call *%rax
	mov %rax, INTEGERS + 48(%rbx)
	read_state_in_use %rbx, %rax
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	move_vector out, \mov, \name, \n, %rbx
	.endr
	mov %rsp, %rax
	sub %r12, %rax
	mov %rax, INTEGERS + 56(%rbx)
	mov -8(%rbp), %rbx
	mov -16(%rbp), %r12
	leave
.endm

.macro stepper
	.globl single_stepped
single_stepped:
	push %rbp
	mov %rsp, %rbp
	mov %rdi, %rax
	mov %rsi, %rdi
	trap_flag set, %rsp
	call *%rax
	trap_flag clear, %rsp
	pop %rbp
	ret
.endm

#else

.macro caller function, mov, name
	.globl \function
\function:
	push %ebp
	mov %esp, %ebp
	push %ebx
	push %esi
	mov 8(%ebp), %ebx
	and $-32, %esp
	mov $STACK_BYTES, %ecx
1:	push STACK - 4(%ebx, %ecx)
	sub $4, %ecx
	jnz 1b
	mov %esp, %esi
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7
	move_vector in, \mov, \name, \n, %ebx
	.endr
	call *12(%ebp)
	mov %eax, INTEGERS + 24(%ebx)
	read_state_in_use %ebx, %eax
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7
	move_vector out, \mov, \name, \n, %ebx
	.endr
	mov %esp, %eax
	sub %esi, %eax
	mov %eax, INTEGERS + 28(%ebx)
	mov -4(%ebp), %ebx
	mov -8(%ebp), %esi
	leave
.endm

.macro stepper
	.globl single_stepped
single_stepped:
	push %ebp
	mov %esp, %ebp
	sub $4, %esp
	push 12(%ebp)
	trap_flag set, %esp
	call *8(%ebp)
	trap_flag clear, %esp
	leave
	ret
.endm

#endif

	.text
	caller call_on_xmm_machine, movups, xmm
	ret

	caller call_on_ymm_machine, vmovups, ymm
	vzeroupper
	ret

	stepper

	.section .note.GNU-stack, "", @progbits
