/* The formula picture and the glyph atlas, embedded as raw bytes; tools/formula_image remakes
   formula.dib, tools/glyph_atlas remakes glyphs.atlas. */
    .section .rodata
    .global toneria_formula_dib
    .global toneria_formula_dib_end
    .balign 16
toneria_formula_dib:
    .incbin "formula.dib"
toneria_formula_dib_end:
    .byte 0
    .global toneria_glyphs_atlas
    .global toneria_glyphs_atlas_end
    .balign 16
toneria_glyphs_atlas:
    .incbin "glyphs.atlas"
toneria_glyphs_atlas_end:
    .byte 0
#ifdef __ELF__
    /* No executable stack; PE files have no such note. */
    .section .note.GNU-stack,"",@progbits
#endif
