#include "Dispatch.h"

#include <QWidget>
#include <cstdio>
#include <exception>
#include <utility>

namespace Smt {

namespace {

// The innermost open scope of this thread; each scope links to the one it is
// nested in.
thread_local TDispatchScope* GInnermostScope = nullptr;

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

TDispatchScope::TDispatchScope(QObject* Object) : FObject(Object), FOuter(GInnermostScope) {
  GInnermostScope = this;
}

TDispatchScope::~TDispatchScope() {
  GInnermostScope = FOuter;
}

bool TDispatchScope::Covers(const QObject* Object) {
  for (const TDispatchScope* Scope = GInnermostScope; Scope != nullptr; Scope = Scope->FOuter) {
    for (const QObject* Inner = Scope->FObject.data(); Inner != nullptr; Inner = Inner->parent()) {
      if (Inner == Object) {
        return true;
      }
    }
  }
  return false;
}

void DispatchWidgetEvent(QObject* Object, const TNotifyEvent& Handler, TObject* Sender) {
  const TDispatchScope Scope(Object);
  DispatchEvent(Handler, Sender);
}

void DeleteQtObject(QObject* Object) {
  if (Object == nullptr) {
    return;
  }
  if (TDispatchScope::Covers(Object)) {
    // Until it goes, what it or a child of it still emits would reach the
    // handlers of controls that are gone already.
    Object->blockSignals(true);
    for (QObject* Child : Object->findChildren<QObject*>()) {
      Child->blockSignals(true);
    }
    if (auto* Widget = qobject_cast<QWidget*>(Object)) {
      Widget->hide();
    }
    Object->deleteLater();
  } else {
    delete Object;
  }
}

}  // namespace Smt
