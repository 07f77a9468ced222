// The modal box that shows an exception which escaped a handler.
#include <QMessageBox>

#include "ControlsQt.h"
#include "Forms.h"

std::string ErrorBoxText(const std::string& Message) {
  // Bytes of a multi-byte character are all above '.', as the character's
  // single-byte code would be.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') {
    return Message + ".";
  }
  return Message;
}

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
