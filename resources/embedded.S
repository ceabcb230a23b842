/* The formula picture, embedded as raw bytes; tools/formula_image remakes formula.dib. */
    .section .rodata
    .global toneria_formula_dib
    .global toneria_formula_dib_end
    .balign 16
toneria_formula_dib:
    .incbin "formula.dib"
toneria_formula_dib_end:
    .byte 0
#ifdef __ELF__
    /* No executable stack; PE files have no such note. */
    .section .note.GNU-stack,"",@progbits
#endif
