// The image decoder's confinement: namespaces, Landlock and a seccomp allow-list.
#include "shell/decoder_confinement.h"

#include "kernel/unique_fd.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace win16 {

namespace {

// The folders (and files) a decoder reads below: Qt, its plugins and the libraries they load,
// fontconfig's configuration, the fonts and their caches. Nothing else of /etc, and no home folder:
// a drawing's text is set in the system's fonts.
constexpr const char* readableFolders[] = {
    "/usr", "/lib", "/lib64", "/etc/fonts", "/etc/ld.so.cache", "/etc/localtime", "/var/cache/fontconfig"};

void landlock(Confinement& confinement) {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return;
    // Everything the first version of Landlock can refuse; what later versions add (renaming
    // across folders, truncating) needs a write, which the filter refuses anyway.
    const std::uint64_t handled =
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
        LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
        LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
        LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
        LANDLOCK_ACCESS_FS_MAKE_SYM;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = handled;
    const UniqueFd ruleset(
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (!ruleset) return;
    for (const char* folder : readableFolders) {
        const UniqueFd below(open(folder, O_PATH | O_CLOEXEC));
        if (!below) continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        rule.parent_fd = below.Get();
        syscall(SYS_landlock_add_rule, ruleset.Get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    }
    confinement.landlock = syscall(SYS_landlock_restrict_self, ruleset.Get(), 0) == 0;
}

// What decoding needs: memory, reading what is open or opens for reading, pipes of its own (the
// sanitizers test memory with one), the time, signals to itself, threads (Qt's image conversions and scaling
// split large images over a pool). Anything else fails with EPERM, so that a library asking for more degrades
// rather than dies; ptrace ends the process.
bool filter(std::string& failure) {
    scmp_filter_ctx context = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (context == nullptr) {
        failure = "no seccomp context";
        return false;
    }
    const auto allow = [&](int call) { return seccomp_rule_add(context, SCMP_ACT_ALLOW, call, 0) == 0; };
    bool ok = seccomp_attr_set(context, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    for (const int call : {SCMP_SYS(read),
                           SCMP_SYS(pread64),
                           SCMP_SYS(readv),
                           SCMP_SYS(preadv),
                           SCMP_SYS(write),
                           SCMP_SYS(pwrite64),
                           SCMP_SYS(writev),
                           SCMP_SYS(recvmsg),
                           SCMP_SYS(recvfrom),
                           SCMP_SYS(sendmsg),
                           SCMP_SYS(sendto),
                           SCMP_SYS(close),
                           SCMP_SYS(fstat),
                           SCMP_SYS(newfstatat),
                           SCMP_SYS(statx),
                           SCMP_SYS(stat),
                           SCMP_SYS(lstat),
                           SCMP_SYS(fstatfs),
                           SCMP_SYS(statfs),
                           SCMP_SYS(lseek),
                           SCMP_SYS(getdents64),
                           SCMP_SYS(readlink),
                           SCMP_SYS(readlinkat),
                           SCMP_SYS(getcwd),
                           SCMP_SYS(fcntl),
                           SCMP_SYS(dup),
                           SCMP_SYS(access),
                           SCMP_SYS(faccessat),
                           SCMP_SYS(faccessat2),
                           SCMP_SYS(fadvise64),
                           SCMP_SYS(pipe),
                           SCMP_SYS(pipe2),
                           SCMP_SYS(poll),
                           SCMP_SYS(ppoll),
                           SCMP_SYS(eventfd2),
                           SCMP_SYS(mmap),
                           SCMP_SYS(munmap),
                           SCMP_SYS(mremap),
                           SCMP_SYS(mprotect),
                           SCMP_SYS(madvise),
                           SCMP_SYS(brk),
                           SCMP_SYS(futex),
                           SCMP_SYS(set_robust_list),
                           SCMP_SYS(get_robust_list),
                           SCMP_SYS(rseq),
                           SCMP_SYS(sched_yield),
                           SCMP_SYS(sched_getaffinity),
                           SCMP_SYS(membarrier),
                           SCMP_SYS(rt_sigaction),
                           SCMP_SYS(rt_sigprocmask),
                           SCMP_SYS(rt_sigreturn),
                           SCMP_SYS(sigaltstack),
                           SCMP_SYS(clock_gettime),
                           SCMP_SYS(clock_getres),
                           SCMP_SYS(clock_nanosleep),
                           SCMP_SYS(nanosleep),
                           SCMP_SYS(gettimeofday),
                           SCMP_SYS(timer_settime),
                           SCMP_SYS(timer_gettime),
                           SCMP_SYS(getpid),
                           SCMP_SYS(gettid),
                           SCMP_SYS(getuid),
                           SCMP_SYS(geteuid),
                           SCMP_SYS(getgid),
                           SCMP_SYS(getegid),
                           SCMP_SYS(getrandom),
                           SCMP_SYS(uname),
                           SCMP_SYS(sysinfo),
                           SCMP_SYS(getrusage),
                           SCMP_SYS(prlimit64),
                           SCMP_SYS(exit),
                           SCMP_SYS(exit_group),
                           SCMP_SYS(restart_syscall)})
        ok = ok && allow(call);
    // Opening, for reading only (O_TMPFILE holds O_DIRECTORY, which opens a folder to read it).
    constexpr scmp_datum_t writing =
        O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);
    ok = ok &&
         seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
                          SCMP_A2(SCMP_CMP_MASKED_EQ, writing, 0)) == 0 &&
         seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(open), 1,
                          SCMP_A1(SCMP_CMP_MASKED_EQ, writing, 0)) == 0;
    // Threads, never a process: a clone that shares everything a thread does. clone3 passes its
    // flags in memory, which a filter cannot read, so it is refused as unknown and the C library
    // falls back to clone.
    constexpr scmp_datum_t thread = CLONE_THREAD | CLONE_VM | CLONE_SIGHAND;
    ok = ok &&
         seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                          SCMP_A0(SCMP_CMP_MASKED_EQ, thread, thread)) == 0 &&
         seccomp_rule_add(context, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // A signal only to itself (abort, a thread's own), never to another process.
    const auto self = static_cast<scmp_datum_t>(getpid());
    ok = ok &&
         seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0 &&
         seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0 &&
         seccomp_rule_add(context, SCMP_ACT_KILL_PROCESS, SCMP_SYS(ptrace), 0) == 0 &&
         seccomp_rule_add(context, SCMP_ACT_KILL_PROCESS, SCMP_SYS(process_vm_writev), 0) == 0;
    ok = ok && seccomp_load(context) == 0;
    if (!ok) failure = "the system call filter could not be installed";
    seccomp_release(context);
    return ok;
}

} // namespace

void EnterNamespaces(Confinement& confinement) {
    // Where unprivileged namespaces are allowed: no network at all, and no user's rights over
    // other processes of the same user.
    confinement.namespaces = unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
}

void ConfineDecoder(Confinement& confinement) {
    // Nothing it starts or becomes can gain rights: required for an unprivileged filter.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        confinement.failure = "no new privileges could not be set";
        return;
    }
    landlock(confinement);
    confinement.seccomp = filter(confinement.failure);
}

} // namespace win16
