// The Qt side of a control. Only the platform's .cpp files include this.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "Classes.h"
#include "Controls.h"

namespace Smt {

struct TWidgetPeer {
  // Qt deletes child widgets with their parent, so the control may outlive
  // its widget.
  QPointer<QWidget> Widget;
};

TWidgetPeer& PeerOf(const TControl& Control);

inline QWidget* WidgetOf(const TControl& Control) {
  return PeerOf(Control).Widget.data();
}

template <class W>
W* WidgetAs(const TControl& Control) {
  return static_cast<W*>(WidgetOf(Control));
}

inline QString ToQt(const std::string& Text) {
  return QString::fromUtf8(Text);
}
inline std::string FromQt(const QString& Text) {
  return Text.toUtf8().toStdString();
}

// Makes forms and editable lists known to screen readers as what they are.
void InstallAccessibleControls();

}  // namespace Smt
