// Faults of the system for a save, made with a seccomp filter: what a file system or kernel may
// lack, and what a crash may interrupt.
#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace reporttest {

enum Fault : unsigned {
    kNoFaults = 0,
    kNoUnnamedFiles = 1u << 0,    // openat() refuses O_TMPFILE, as on a file system without it
    kNoRenameNoReplace = 1u << 1, // renameat2() answers RENAME_NOREPLACE with EINVAL (FUSE)
    kPlainRenameKills = 1u << 2,  // a rename that would replace a file ends the process
    kRenameKills = 1u << 3,       // every rename ends the process: a crash just before it
    kNoOwnerOrMode = 1u << 4,     // fchown() and fchmod() answer ENOSYS (a FUSE FAT mount)
    kNoAttributes = 1u << 5,      // setting extended attributes answers EOPNOTSUPP
    kNoReservations = 1u << 6,    // fallocate() answers EOPNOTSUPP, as FUSE and NFS may
    kSyncFails = 1u << 7,         // fsync() and fdatasync() answer EIO: the disk lost the write
    kSyncfsFails = 1u << 8,       // syncfs() answers EIO
};

// Installs a filter with the faults for the rest of the calling process. False where this
// cannot be done here.
inline bool InstallFaults(unsigned faults) {
#if defined(__x86_64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    enum class Args { Any, Set, Zero };
    struct Rule {
        long call;
        Args test;
        int arg;
        unsigned bits;
        unsigned action;
    };
    const unsigned kill = SECCOMP_RET_KILL_PROCESS;
    const auto error = [](int value) {
        return SECCOMP_RET_ERRNO | (static_cast<unsigned>(value) & SECCOMP_RET_DATA);
    };
    std::vector<Rule> rules;
    if (faults & kNoUnnamedFiles) {
        rules.push_back({SYS_openat, Args::Set, 2, O_TMPFILE & ~O_DIRECTORY, error(EOPNOTSUPP)});
    }
    if (faults & kRenameKills) {
        for (const long call : {long{SYS_rename}, long{SYS_renameat}, long{SYS_renameat2}}) {
            rules.push_back({call, Args::Any, 0, 0, kill});
        }
    }
    if (faults & kNoRenameNoReplace) {
        rules.push_back({SYS_renameat2, Args::Set, 4, RENAME_NOREPLACE, error(EINVAL)});
    }
    if (faults & kPlainRenameKills) {
        rules.push_back({SYS_rename, Args::Any, 0, 0, kill});
        rules.push_back({SYS_renameat, Args::Any, 0, 0, kill});
        rules.push_back({SYS_renameat2, Args::Zero, 4, 0, kill});
    }
    if (faults & kNoOwnerOrMode) {
        // 452: fchmodat2
        for (const long call :
             {long{SYS_fchown}, long{SYS_fchownat}, long{SYS_fchmod}, long{SYS_fchmodat}, 452L}) {
            rules.push_back({call, Args::Any, 0, 0, error(ENOSYS)});
        }
    }
    if (faults & kNoAttributes) {
        // 463: setxattrat
        for (const long call :
             {long{SYS_fsetxattr}, long{SYS_setxattr}, long{SYS_lsetxattr}, 463L}) {
            rules.push_back({call, Args::Any, 0, 0, error(EOPNOTSUPP)});
        }
    }
    if (faults & kNoReservations) {
        rules.push_back({SYS_fallocate, Args::Any, 0, 0, error(EOPNOTSUPP)});
    }
    if (faults & kSyncfsFails) {
        rules.push_back({SYS_syncfs, Args::Any, 0, 0, error(EIO)});
    }
    if (faults & kSyncFails) {
        for (const long call : {long{SYS_fsync}, long{SYS_fdatasync}}) {
            rules.push_back({call, Args::Any, 0, 0, error(EIO)});
        }
    }
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    for (const Rule& rule : rules) {
        const unsigned char rest = rule.test == Args::Any ? 1 : 3;
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        filter.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(rule.call), 0, rest));
        if (rule.test != Args::Any) {
            filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                      static_cast<unsigned>(offsetof(seccomp_data, args) +
                                                            8 * static_cast<unsigned>(rule.arg))));
            const unsigned short test =
                rule.test == Args::Set ? BPF_JMP | BPF_JSET | BPF_K : BPF_JMP | BPF_JEQ | BPF_K;
            filter.push_back(BPF_JUMP(test, rule.test == Args::Set ? rule.bits : 0u, 0, 1));
        }
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, rule.action));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return faults == kNoFaults;
#endif
}

} // namespace reporttest
