// The test build's thread-creation seam: with SMT_FAIL_THREAD_CREATE=EAGAIN in
// the environment every thread creation fails as the system would refuse it.
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int SmtSeamThreadCreateError() {
  const char* Fail = std::getenv("SMT_FAIL_THREAD_CREATE");
  return Fail != nullptr && std::strcmp(Fail, "EAGAIN") == 0 ? EAGAIN : 0;
}
