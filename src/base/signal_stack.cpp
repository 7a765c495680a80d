#include "base/signal_stack.h"

#include <signal.h>
#include <sys/mman.h>

namespace brellow {

ThreadSignalStack::ThreadSignalStack() {
  // A mapping of its own rather than heap memory: a crash that corrupted the heap must not
  // take the handler's stack with it.
  void* memory = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kSize;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, kSize);
    return;
  }
  memory_ = memory;
  installed_ = true;
}

ThreadSignalStack::~ThreadSignalStack() {
  if (!installed_) return;
  stack_t disable{};
  disable.ss_flags = SS_DISABLE;
  ::sigaltstack(&disable, nullptr);
  ::munmap(memory_, kSize);
}

}  // namespace brellow
