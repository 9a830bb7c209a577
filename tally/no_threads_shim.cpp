// Test-only: preloaded into a built program, it lets no thread start, as a
// system at its limit of threads does (pthread_create answers EAGAIN).
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}
