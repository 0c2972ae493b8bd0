// Sanitizer builds only: Mesa's driver is unloaded before the leak check runs, so its allocations
// would be reported as leaks. Keeping shared objects loaded lets the check see them as reachable.
extern "C" int dlclose(void*) { return 0; }
