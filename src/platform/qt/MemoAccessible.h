// What a screen reader is told of a memo: the text its lines hold, a long
// line one line. Only the platform's .cpp files include this.
#pragma once

class QAccessibleInterface;
class QObject;

namespace Smt {

// The account of a memo's widget, or nullptr for any other object.
QAccessibleInterface* AccessibleMemo(QObject* Object);

}  // namespace Smt
