// Preloaded into ThreadSanitizer runs: GLib's mutexes (not its recursive ones, which are
// pthread mutexes) lock with futexes that the sanitizer cannot see, so every hand-off through a
// GStreamer queue would look like a race. These wrappers tell it about the happens-before edges
// GLib's locks make.

#include <glib.h>

#include <dlfcn.h>

extern "C" {
void __tsan_acquire(void* address);
void __tsan_release(void* address);
}

namespace {

template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void g_mutex_lock(GMutex* mutex) {
    static const auto next = real<void (*)(GMutex*)>("g_mutex_lock");
    next(mutex);
    __tsan_acquire(mutex);
}

gboolean g_mutex_trylock(GMutex* mutex) {
    static const auto next = real<gboolean (*)(GMutex*)>("g_mutex_trylock");
    const gboolean locked = next(mutex);
    if (locked)
        __tsan_acquire(mutex);
    return locked;
}

void g_mutex_unlock(GMutex* mutex) {
    static const auto next = real<void (*)(GMutex*)>("g_mutex_unlock");
    __tsan_release(mutex);
    next(mutex);
}

void g_cond_wait(GCond* cond, GMutex* mutex) {
    static const auto next = real<void (*)(GCond*, GMutex*)>("g_cond_wait");
    __tsan_release(mutex);
    next(cond, mutex);
    __tsan_acquire(mutex);
}

gboolean g_cond_wait_until(GCond* cond, GMutex* mutex, gint64 end) {
    static const auto next = real<gboolean (*)(GCond*, GMutex*, gint64)>("g_cond_wait_until");
    __tsan_release(mutex);
    const gboolean signalled = next(cond, mutex, end);
    __tsan_acquire(mutex);
    return signalled;
}

} // extern "C"
