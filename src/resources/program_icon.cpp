// The program's own icon, as .ico bytes in the ELF section ".icon" of the executable.
asm(".pushsection .icon,\"a\"\n"
    ".incbin \"" ZARVO_ICON_FILE "\"\n"
    ".popsection\n");
