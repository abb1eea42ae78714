// Preloaded into the real viewer by the start-up tests: the system reports one free page, so
// the memory check sees almost nothing free, as on a machine that has run out.
#include <dlfcn.h>
#include <unistd.h>

extern "C" long sysconf(int name) {
  if (name == _SC_AVPHYS_PAGES) return 1;
  using Sysconf = long (*)(int);
  static auto real = reinterpret_cast<Sysconf>(dlsym(RTLD_NEXT, "sysconf"));
  return real(name);
}
