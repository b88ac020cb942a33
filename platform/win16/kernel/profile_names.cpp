// KERNEL: which section names the profile functions write, asked before a write is made.
#include "kernel/codepage.h"
#include "kernel/profile_document.h"
#include "win16.h"

namespace win16 {

/***********************************************************************
 *  IsProfileSection
 *
 * Not a Windows service: the rule by which WritePrivateProfileString refuses a section name, for a
 * program that must refuse it before it acts rather than learn of it after the write.
 */
BOOL IsProfileSection(std::string_view section) {
    return profile::AcceptsSection(section, ActiveCodePage()) ? TRUE : FALSE;
}

} // namespace win16
