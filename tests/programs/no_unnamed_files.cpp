// Runs a program on a host whose file systems have no unnamed files: every
// open with O_TMPFILE fails as on a file system without them (EOPNOTSUPP),
// or, with --full, as on a full one (ENOSPC: no space, or no inode left).
//
// usage: no_unnamed_files [--full] PROGRAM [ARGUMENT ...]
//
// The filter is installed in this process and kept across the exec, so the
// program meets it from its first open on.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr unsigned kArchitecture = AUDIT_ARCH_I386;
#elif defined(__arm__)
constexpr unsigned kArchitecture = AUDIT_ARCH_ARM;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned kArchitecture = AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
constexpr unsigned kArchitecture = AUDIT_ARCH_S390X;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr unsigned kArchitecture = AUDIT_ARCH_RISCV64;
#else
// cppcheck-suppress preprocessorErrorDirective
#error "no seccomp architecture for this machine"
#endif

// The flag that tells O_TMPFILE from O_DIRECTORY alone.
constexpr unsigned kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;

constexpr unsigned kArgumentLow(int index) {
  return static_cast<unsigned>(offsetof(seccomp_data, args) + index * sizeof(__u64));
}

}  // namespace

int main(int argc, char* argv[]) {
  int error = EOPNOTSUPP;
  if (argc > 1 && std::strcmp(argv[1], "--full") == 0) {
    error = ENOSPC;
    --argc;
    ++argv;
  }
  if (argc < 2) {
    (void)std::fputs("usage: no_unnamed_files [--full] PROGRAM [ARGUMENT ...]\n", stderr);
    return 2;
  }
  // openat(dirfd, path, flags, mode): the flags are its third argument.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgumentLow(2)),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("no_unnamed_files: seccomp");
    return 2;
  }
  execv(argv[1], argv + 1);
  std::perror("no_unnamed_files: exec");
  return 2;
}
