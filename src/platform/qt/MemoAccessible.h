// What a screen reader is told of a memo: the text its lines hold, a long
// line one line. Only the platform's .cpp files include this.
#pragma once

class QAccessibleInterface;
class QObject;
class QPlainTextEdit;
class TMemoLines;

namespace Smt {

// The account of a memo's widget, or nullptr for any other object (Memo.cpp).
QAccessibleInterface* AccessibleMemo(QObject* Object);
// Forgets an account of Edit made before the memo's own could be, while the
// widget was being built.
void DropEarlyAccount(QPlainTextEdit* Edit);
// The account of a widget that shows Lines.
QAccessibleInterface* NewAccessibleMemo(QPlainTextEdit* Edit, TMemoLines& Lines);

}  // namespace Smt
