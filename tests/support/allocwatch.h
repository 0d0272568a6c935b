// The largest single allocation made while a watch is armed: tests that
// feed announced sizes from a peer show that nothing of that size was
// allocated. It sees the sanitizer's allocator, so it watches only in
// sanitizer builds (which is how the tests are built); elsewhere
// available() is false.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FW_ALLOCWATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_ALLOCWATCH 1
#endif
#endif

#ifdef FW_ALLOCWATCH
// The sanitizer runtime's hook registry (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
#endif

namespace fw::testing {

class allocwatch {
  public:
    allocwatch() {
        largestseen() = 0;
        armedflag() = true;
    }
    ~allocwatch() { armedflag() = false; }
    allocwatch(const allocwatch&) = delete;
    allocwatch& operator=(const allocwatch&) = delete;

    // The largest allocation since the watch began, in bytes.
    size_t largest() const { return largestseen(); }
    // Whether allocations are seen at all in this build.
    static bool available() {
#ifdef FW_ALLOCWATCH
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(seen, freed) != 0;
        return installed;
#else
        return false;
#endif
    }

  private:
    static std::atomic<size_t>& largestseen() {
        static std::atomic<size_t> n{0};
        return n;
    }
    static std::atomic<bool>& armedflag() {
        static std::atomic<bool> a{false};
        return a;
    }
    static void seen(const volatile void*, size_t size) {
        if (!armedflag()) return;
        size_t was = largestseen();
        while (size > was && !largestseen().compare_exchange_weak(was, size)) {
        }
    }
    static void freed(const volatile void*) {}
};

} // namespace fw::testing
