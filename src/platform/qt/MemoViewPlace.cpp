/*
 * Records a text edit's scroll offsets, caret and anchor, then puts them back, so Of has to run
 * before lines are added and Restore after.
 */
#include "MemoViewPlace.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace Smt {

TViewPlace TViewPlace::Of(const QPlainTextEdit& Edit, const QTextCursor& End) {
  const QScrollBar* Vertical = Edit.verticalScrollBar();
  const QTextCursor Caret = Edit.textCursor();
  return {Vertical->value() >= Vertical->maximum() ||
              Edit.cursorRect(End).top() < Edit.viewport()->height(),
          Vertical->value(), Edit.horizontalScrollBar()->value(), Caret.anchor(), Caret.position()};
}

void TViewPlace::Restore(QPlainTextEdit& Edit) const {
  const QTextCursor Moved = Edit.textCursor();
  if (Moved.anchor() != Anchor || Moved.position() != Position) {
    QTextCursor Kept(Edit.document());
    // The anchor goes first to keep the selection's direction: anchor 9, position 4 leaves the
    // caret at 4.
    Kept.setPosition(Anchor);
    Kept.setPosition(Position, QTextCursor::KeepAnchor);
    Edit.setTextCursor(Kept);
  }
  // Scrolling comes last, since setting the cursor can itself move the view.
  Edit.horizontalScrollBar()->setValue(Left);
  QScrollBar* Vertical = Edit.verticalScrollBar();
  Vertical->setValue(AtBottom ? Vertical->maximum() : Top);
}

}  // namespace Smt
