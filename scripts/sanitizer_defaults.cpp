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
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
