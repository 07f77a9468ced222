// The modal box that shows an exception which escaped a handler.
#include <QMessageBox>

#include "ControlsQt.h"
#include "Dispatch.h"
#include "Forms.h"

using Smt::ErrorBoxText;
using Smt::ToQt;
using Smt::WidgetOf;

void TApplication::ShowException(const Exception& E) {
  QWidget* Parent = FMainForm != nullptr ? WidgetOf(*FMainForm) : nullptr;
  QMessageBox Box(QMessageBox::Critical, ToQt(FTitle), ToQt(ErrorBoxText(E.Message())),
                  QMessageBox::Ok, Parent);
  Box.setTextFormat(Qt::PlainText);
  // So that the user can copy the message; keyboard selection would take the
  // focus, and with it Return, from the OK button.
  Box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  Box.exec();
}
