#include "QtDispatch.h"

#include <QWidget>

namespace Smt {

namespace {

// The innermost open scope of this thread; each scope links to the one it is
// nested in.
thread_local TDispatchScope* GInnermostScope = nullptr;

}  // namespace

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
