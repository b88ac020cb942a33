// The program's own icon, as .ico bytes in the ELF section ".icon" of the executable, where the
// icon extraction finds it in the program's file like any other program's icon. The symbols around
// the bytes are the platform's way to the same bytes in the running program's memory (its own icon
// costs no read of its file); the one at the start is also what the link asks for, so that a linker
// that drops unreferenced sections (--gc-sections) keeps it.
asm(".pushsection .icon,\"a\"\n"
    ".globl win16_module_icon\n"
    "win16_module_icon:\n"
    ".incbin \"" ZARVO_ICON_FILE "\"\n"
    ".globl win16_module_icon_end\n"
    "win16_module_icon_end:\n"
    ".popsection\n");
