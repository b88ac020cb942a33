// The program's own icon, as .ico bytes in the ELF section ".icon" of the executable. Nothing in the
// program refers to it: the symbol at its start is what the link asks for, so that a linker that
// drops unreferenced sections (--gc-sections) keeps it.
asm(".pushsection .icon,\"a\"\n"
    ".globl zarvo_program_icon\n"
    "zarvo_program_icon:\n"
    ".incbin \"" ZARVO_ICON_FILE "\"\n"
    ".popsection\n");
