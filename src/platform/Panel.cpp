// The panel: a raised frame holding child controls, its caption centred.
#include <QFrame>
#include <QPainter>

#include "ComponentKind.h"
#include "ControlsQt.h"
#include "ExtCtrls.h"

using Smt::FromQt;
using Smt::ToQt;
using Smt::WidgetAs;

namespace {

class TQtPanel : public QFrame {
 public:
  QString Caption;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    QFrame::paintEvent(Event);
    if (!Caption.isEmpty()) {
      QPainter Painter(this);
      Painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
  }
};

}  // namespace

SMT_REGISTER_KIND(TPanel, {PropertyOf<&TPanel::SetCaption>("Caption")});

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) {
  auto* Panel = new TQtPanel;
  Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel->setLineWidth(1);
  Panel->setFocusPolicy(Qt::NoFocus);
  FPeer->Widget = Panel;
  WidgetAttached();
}

std::string TPanel::Caption() const {
  auto* Panel = WidgetAs<TQtPanel>(*this);
  return Panel != nullptr ? FromQt(Panel->Caption) : std::string();
}

void TPanel::SetCaption(const std::string& Caption) {
  if (auto* Panel = WidgetAs<TQtPanel>(*this)) {
    Panel->Caption = ToQt(Caption);
    Panel->update();
  }
}
