// Start-up options of the address sanitizer, linked into the sanitizer
// build's program and test binary. ASAN_OPTIONS still overrides them flag by
// flag, so ./test.sh and a plain ctest run get the same defaults.
//
// intercept_tls_get_addr=0: the compiler's sanitizer guesses the bounds of a
// library's dynamic thread-local block from a header that the C library no
// longer writes, whenever the block happens to sit 16 bytes past a page
// boundary. The leak check at exit then reads the made-up range and crashes
// (seen after the GL driver was loaded). Without the guess the blocks are
// still found through the thread's own pointers to them, so no leak goes
// unseen and none is reported falsely.
//
// malloc_context_size=10: the allocation and free stacks that a report
// shows are ten frames deep instead of thirty, enough to pass the standard
// library's allocator frames and reach the code that asked; recording
// thirty frames at every allocation and free was a sixth of the tests' time.
//
// allocator_release_to_os_interval_ms=-1: freed memory stays with the
// process instead of going back to the system every few seconds. Handing it
// back made every core flush its address translations and the next
// allocation fault the pages in again: a tenth of the tests' time, for
// memory that the next test allocates anyway. Leaks and overflows are found
// as before: the quarantine and the shadow are unchanged.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:malloc_context_size=10:allocator_release_to_os_interval_ms=-1";
}
