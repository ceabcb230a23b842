/* The formula picture and the glyph atlas, embedded as raw bytes; tools/formula_image remakes
   formula.dib, tools/glyph_atlas remakes glyphs.atlas. */
#if defined(__wasm__)
/* The browser build: a WebAssembly object wants a data section of its own and a size per symbol. The
   formula picture is not in it: the page holds it apart and hands it in when its screen first asks,
   so that the start neither inflates nor compiles it. */
    .section .rodata.toneria_glyphs_atlas,"",@
    .globl toneria_glyphs_atlas
    .globl toneria_glyphs_atlas_end
    .p2align 4
toneria_glyphs_atlas:
    .incbin "glyphs.atlas"
toneria_glyphs_atlas_end:
    .int8 0
    .size toneria_glyphs_atlas, toneria_glyphs_atlas_end - toneria_glyphs_atlas
    .size toneria_glyphs_atlas_end, 1
#else
/* Read-only in both desktop formats: in PE a section without flags is read-write data. */
#ifdef __ELF__
    .section .rodata,"a",@progbits
#else
    .section .rdata,"dr"
#endif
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
#if defined(__CET__) && defined(__x86_64__)
    /* Built with -fcf-protection: the linker keeps the program's control-flow marks only when every
       object carries them, this one too (it holds no code to mark). */
#include <cet.h>
#endif
#endif
#endif
