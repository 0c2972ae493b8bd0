// Sanitizer builds only: Mesa's driver is unloaded before the leak check runs, so its allocations
// would be reported as leaks. Keeping shared objects loaded lets the check see them as reachable.
extern "C" int dlclose(void*) { return 0; }

// The leak check of GCC 12's sanitizer runtime (with glibc 2.36) walks the dynamic TLS blocks it
// recorded through __tls_get_addr, and with Mesa's driver threads come and gone its tracer can
// crash on a stale entry (a SIGSEGV in "Processing thread", the run ending with exit 1 and no
// report). Whether it does depends on the program's layout: the game's screenshot runs did in
// 5 of 6 runs after an unrelated change. Not recording dynamic TLS avoids the walk; the leak
// check still scans every thread's stack, static TLS and the globals.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
