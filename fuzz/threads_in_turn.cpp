// Threads started one at a time, in the fuzzers' programs only: pthread_create returns once the
// new thread runs its own code. A new thread's start under AddressSanitizer allocates (the C
// library's pthread_getattr_np, for the thread's stack) and so takes a batch of small blocks from
// the allocator for itself; the scheduler decided whether that came before or after the next
// batch of the thread that started it, and every later block of that size lay 128 blocks further
// on in one run than in the other. libFuzzer starts such a thread (its memory watch) while it
// reads the seeds, and the fuzzer mutates with the values it sees compared, addresses among them,
// so two runs from the same seed wrote different bytes into their inputs from a few thousand
// inputs on, and now and then one of those inputs reached code the other did not. Here the
// starting thread waits, so the new thread's start comes at the same point of the starting
// thread's work in every run.
//
// This file is built without coverage: the new thread passes through it, and coverage counted
// there would be counted at a moment the scheduler sets.
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>

// AddressSanitizer's own pthread_create, which the program's would otherwise be.
extern "C" int __interceptor_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                            void* (*routine)(void*), void* argument);

namespace {

struct Start {
  void* (*routine)(void*);
  void* argument;
  sem_t running;
};

void* run_started(void* start_pointer) {
  auto* start = static_cast<Start*>(start_pointer);
  void* (*const routine)(void*) = start->routine;
  void* const argument = start->argument;
  sem_post(&start->running);  // start lies on the starting thread's stack: not used after this
  return routine(argument);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
  Start start{routine, argument, {}};
  if (sem_init(&start.running, 0, 0) != 0) return errno;
  const int result = __interceptor_pthread_create(thread, attributes, run_started, &start);
  if (result == 0) {
    while (sem_wait(&start.running) != 0 && errno == EINTR) {
    }
  }
  sem_destroy(&start.running);
  return result;
}
