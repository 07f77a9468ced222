#include "Dispatch.h"

#include <cstdio>
#include <exception>

#include "Forms.h"
#include "SysUtils.h"

namespace {

void Report(const Exception& E) {
  if (Application != nullptr) {
    Application->ShowException(E);
  } else {
    std::fprintf(stderr, "%s\n", ErrorBoxText(E.Message()).c_str());
  }
}

}  // namespace

void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender) {
  if (!Handler) {
    return;
  }
  // The handler may destroy the sender and with it the function object it
  // runs from, so a copy runs.
  const TNotifyEvent Run = Handler;
  try {
    Run(Sender);
  } catch (const Exception& E) {
    Report(E);
  } catch (const std::exception& E) {
    Report(Exception(E.what()));
  } catch (...) {
    Report(Exception("Unknown exception"));
  }
}
