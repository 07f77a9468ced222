#include "Dispatch.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace Smt {

namespace {

// Read and written on the main thread only.
TErrorSink& Sink() {
  static TErrorSink Installed;
  return Installed;
}

void Report(const Exception& E) {
  if (Sink()) {
    Sink()(E);
  } else {
    std::fprintf(stderr, "%s\n", ErrorBoxText(E.Message()).c_str());
  }
}

}  // namespace

std::string ErrorBoxText(const std::string& Message) {
  // Bytes of a multi-byte character are all above '.', as the character's
  // single-byte code would be.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') {
    return Message + ".";
  }
  return Message;
}

void SetErrorSink(TErrorSink NewSink) {
  Sink() = std::move(NewSink);
}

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

}  // namespace Smt
