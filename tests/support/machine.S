// void call_on_xmm_machine(Machine*, Entry), and the same with ymm: loads the registers and the
// argument area from a Machine (see registers_test.cpp), calls, and stores the registers back.

#define STACK 512
#define STACK_BYTES 128
#define INTEGERS 640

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
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	move_vector out, \mov, \name, \n, %rbx
	.endr
	mov %rax, INTEGERS + 48(%rbx)
	mov %rsp, %rax
	sub %r12, %rax
	mov %rax, INTEGERS + 56(%rbx)
	mov -8(%rbp), %rbx
	mov -16(%rbp), %r12
	leave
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
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7
	move_vector out, \mov, \name, \n, %ebx
	.endr
	mov %eax, INTEGERS + 24(%ebx)
	mov %esp, %eax
	sub %esi, %eax
	mov %eax, INTEGERS + 28(%ebx)
	mov -4(%ebp), %ebx
	mov -8(%ebp), %esi
	leave
.endm

#endif

	.text
	caller call_on_xmm_machine, movups, xmm
	ret

	caller call_on_ymm_machine, vmovups, ymm
	vzeroupper
	ret

	.section .note.GNU-stack, "", @progbits
