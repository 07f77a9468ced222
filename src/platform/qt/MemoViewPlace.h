// Where the user has a memo's view, caret and selection, kept across lines
// the program adds. Only the platform's .cpp files include this.
#pragma once

class QPlainTextEdit;
class QTextCursor;

namespace Smt {

// The view follows new lines only from the bottom; the caret and the
// selection stay where the user put them.
struct TViewPlace {
  bool AtBottom = false;
  int Top = 0;
  int Left = 0;
  int Anchor = 0;
  int Position = 0;

  // The place before lines go in at End, the end of the document.
  static TViewPlace Of(const QPlainTextEdit& Edit, const QTextCursor& End);
  void Restore(QPlainTextEdit& Edit) const;
};

}  // namespace Smt
