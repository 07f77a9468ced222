// A memo's text on the accessibility bus: the text its lines hold, a control
// character as itself, in the offsets of that text (a line break is one).
#include "MemoAccessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MemoChars.h"
#include "MemoWidget.h"
#include "MemoWords.h"

namespace Smt {

namespace {

// UTF-16 units of a line's characters, as they are read out.
QString ReadOut(std::string_view Line) {
  const std::u16string Text = CopiedText({Line});
  return QtText(Text);
}

// The offsets a reader uses count UTF-16 units of the text read out, one more for each line break,
// while the memo's positions are a row and a byte offset. OffsetOf and PosOf convert between the
// two over the row starts kept in FStarts. The hooks put on the memo trim that list before an edit
// and report the edit after it.
class TAccessibleMemo : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TAccessibleMemo(TMemoWidget* Memo) : QAccessibleWidget(Memo, QAccessible::EditableText) {
    Memo->BeforeEdit = [this] { EditBegins(); };
    Memo->AfterEdit = [this] { EditEnds(); };
    // An empty list is a valid state: StartsThrough puts the first row's 0 back when it is next
    // asked.
    Memo->WasCleared = [this] { FStarts.clear(); };
    Memo->CaretMoved = [this] {
      // Working out the caret's offset may read out every row above it, so it is not done when
      // nobody listens.
      if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent Moved(widget(), cursorPosition());
        QAccessible::updateAccessibility(&Moved);
      }
    };
  }

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface) {
      // Each interface is a base at its own address within the object, and the caller turns the
      // void* straight back into that interface, so the cast to the exact base has to come first.
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (Type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(Type);
  }

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.multiLine = true;
    State.editable = true;
    State.selectableText = true;
    return State;
  }

  // Text.
  QString text(int Start, int End) const override {
    // A negative End stands for the end of the text.
    if (End < 0) {
      End = characterCount();
    }
    const TMemoPos From = PosOf(Start);
    // An End before Start gives an empty text: text(5, 2) reads from 5 to 5.
    const TMemoPos To = PosOf(std::max(Start, End));
    QString Text;
    // The first and last rows are cut and those between are taken whole. With rows "ab" and "cd",
    // text(1, 4) runs from {0, 1} to {1, 1} and gives "b", a break and "c": three units, as 4 - 1
    // asks.
    for (int Line = From.Line; Line <= To.Line; ++Line) {
      const std::string_view Row = Memo().Text().Row(Line);
      const std::size_t First = Line == From.Line ? From.Offset : 0;
      const std::size_t Last = Line == To.Line ? To.Offset : Row.size();
      if (Line > From.Line) {
        Text += u'\n';
      }
      Text += ReadOut(Row.substr(First, Last - First));
    }
    return Text;
  }
  int characterCount() const override {
    const int Last = Memo().Text().Rows() - 1;
    // No break follows the last row, so "ab" and "cd" count 5, not 6.
    return OffsetOf({Last, Memo().Text().Row(Last).size()});
  }

  int cursorPosition() const override { return OffsetOf(Memo().Text().Caret()); }
  void setCursorPosition(int At) override {
    const TMemoPos Pos = PosOf(At);
    Memo().Select(Pos, Pos);
  }

  int selectionCount() const override { return Memo().Text().HasSelection() ? 1 : 0; }
  void selection(int Index, int* Start, int* End) const override {
    if (Index != 0 || !Memo().Text().HasSelection()) {
      *Start = *End = 0;
      return;
    }
    *Start = OffsetOf(Memo().Text().SelStart());
    *End = OffsetOf(Memo().Text().SelEnd());
  }
  void addSelection(int Start, int End) override { setSelection(0, Start, End); }
  void removeSelection(int Index) override {
    if (Index == 0) {
      const TMemoPos Caret = Memo().Text().Caret();
      Memo().Select(Caret, Caret);
    }
  }
  void setSelection(int Index, int Start, int End) override {
    if (Index == 0) {
      Memo().Select(PosOf(Start), PosOf(End));
    }
  }

  // The line and the character are found here rather than in the whole
  // text, which may be millions of characters.
  QString textAtOffset(int At, QAccessible::TextBoundaryType Boundary, int* Start,
                       int* End) const override {
    const int Count = characterCount();
    if (Boundary == QAccessible::LineBoundary || Boundary == QAccessible::ParagraphBoundary) {
      // A line includes the break after it, and the last line, having none, is held to the count.
      // For "ab" and "cd" the lines are 0 to 3 and 3 to 5.
      const int Line = PosOf(std::clamp(At, 0, Count)).Line;
      *Start = OffsetOf({Line, 0});
      *End = std::min(OffsetOf({Line, Memo().Text().Row(Line).size()}) + 1, Count);
      return text(*Start, *End);
    }
    if (Boundary == QAccessible::CharBoundary) {
      if (At < 0 || At >= Count) {
        *Start = *End = -1;
        return {};
      }
      const TMemoPos Pos = PosOf(At);
      // At the row's end the character is the break, one unit long. Elsewhere the end goes through
      // OffsetOf, since NextChar steps in bytes and a character's bytes and units differ: "é" is
      // two bytes and one unit.
      const std::string_view Row = Memo().Text().Row(Pos.Line);
      *Start = OffsetOf(Pos);
      *End = Pos.Offset < Row.size() ? OffsetOf({Pos.Line, NextChar(Row, Pos.Offset)}) : *Start + 1;
      return text(*Start, *End);
    }
    // Qt's own version takes the whole text and finds the other boundaries, such as words, in
    // that.
    return QAccessibleTextInterface::textAtOffset(At, Boundary, Start, End);
  }

  QRect characterRect(int At) const override {
    const TMemoPos Pos = PosOf(At);
    QRect Rect = Memo().CaretRect(Pos);
    const std::string_view Row = Memo().Text().Row(Pos.Line);
    if (Pos.Offset < Row.size()) {
      const QRect Next = Memo().CaretRect({Pos.Line, NextChar(Row, Pos.Offset)});
      // The caret's rectangle is widened up to the next caret place. QRect's right edge is
      // inclusive, so carets at 10 and 18 give 10 to 17. Where the next place is on another visual
      // row, the rectangle keeps the caret's width.
      if (Next.top() == Rect.top() && Next.left() > Rect.left()) {
        Rect.setRight(Next.left() - 1);
      }
    }
    return QRect(Memo().viewport()->mapToGlobal(Rect.topLeft()), Rect.size());
  }
  int offsetAtPoint(const QPoint& Point) const override {
    const QPoint At = Memo().viewport()->mapFromGlobal(Point);
    if (!Memo().viewport()->rect().contains(At)) {
      return -1;
    }
    return OffsetOf(Memo().PosAt(At));
  }
  void scrollToSubstring(int Start, int End) override {
    // Its end in sight, then its start.
    Memo().Select(PosOf(End), PosOf(End));
    // This leaves the caret at Start and nothing selected.
    Memo().Select(PosOf(Start), PosOf(Start));
  }
  QString attributes(int At, int* Start, int* End) const override {
    *Start = At;
    *End = At;
    return {};
  }

  // Editing, as typing and pasting do it.
  void deleteText(int Start, int End) override { replaceText(Start, End, {}); }
  void insertText(int At, const QString& Text) override { replaceText(At, At, Text); }
  void replaceText(int Start, int End, const QString& Text) override {
    // ReplaceSelection works on the selection, so the stretch is selected first. With Start equal
    // to End, as from insertText, nothing is selected and the text goes in at the caret.
    Memo().Select(PosOf(Start), PosOf(End));
    const std::vector<std::string> Lines = PastedLines(std::u16string_view(
        reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())));
    Memo().ReplaceSelection(Text.isEmpty() ? std::vector<std::string>{} : Lines);
  }

 private:
  TMemoWidget& Memo() const { return *static_cast<TMemoWidget*>(widget()); }

  // Where each row starts in the text, worked out as far as asked and kept
  // until an edit changes the rows it comes to.
  void StartsThrough(int Line) const {
    if (FStarts.empty()) {
      FStarts.push_back(0);
    }
    while (static_cast<int>(FStarts.size()) <= Line) {
      const int Before = static_cast<int>(FStarts.size()) - 1;
      // The 1 is the row's break: rows "ab", "cde" and "f" start at 0, 3 and 7.
      FStarts.push_back(FStarts.back() + ReadOut(Memo().Text().Row(Before)).size() + 1);
    }
  }
  int OffsetOf(TMemoPos Pos) const {
    // The row is read by index below, so a position outside the text has to be brought into it
    // first.
    Pos = Memo().Text().Clamped(Pos);
    StartsThrough(Pos.Line);
    const std::string_view Row = Memo().Text().Row(Pos.Line);
    return static_cast<int>(FStarts[static_cast<std::size_t>(Pos.Line)] +
                            ReadOut(Row.substr(0, Pos.Offset)).size());
  }
  TMemoPos PosOf(int At) const {
    const TMemoText& Text = Memo().Text();
    At = std::max(At, 0);
    StartsThrough(0);
    // Rows are read out no further than the first start past At, so a place near the top costs
    // little in a long list.
    while (static_cast<int>(FStarts.size()) < Text.Rows() && FStarts.back() <= At) {
      StartsThrough(static_cast<int>(FStarts.size()));
    }
    // The row is the one before the first start greater than At. With starts 0 and 3, At 3 is row
    // 1, and At 2 is row 0 at its end, where the break stands.
    const int Line = std::min(
        static_cast<int>(std::upper_bound(FStarts.begin(), FStarts.end(), std::int64_t{At}) -
                         FStarts.begin()) -
            1,
        Text.Rows() - 1);
    const std::string_view Row = Text.Row(Line);
    std::int64_t Units = FStarts[static_cast<std::size_t>(Line)];
    std::size_t Offset = 0;
    // An offset inside a character of two units gives the character's start. One past the end of
    // the text stops at the last row's end.
    while (Offset < Row.size()) {
      const std::size_t Next = NextChar(Row, Offset);
      Units += ReadOut(Row.substr(Offset, Next - Offset)).size();
      if (Units > At) {
        break;
      }
      Offset = Next;
    }
    return {Line, Offset};
  }

  // Runs while the old text and its selection are still there, as the selection is what the edit
  // takes out. Its text is read before FStarts is cut, because reading it extends FStarts. The
  // start of the edit's first row is kept, since it depends on the rows above alone.
  void EditBegins() {
    const TMemoPos From = Memo().Text().SelStart();
    // Only a listener needs the text taken out, which may be the whole list.
    FListened = QAccessible::isActive();
    if (FListened) {
      FEditAt = OffsetOf(From);
      FRemoved = Memo().Text().HasSelection() ? text(FEditAt, OffsetOf(Memo().Text().SelEnd()))
                                              : QString();
    }
    // Rows after the edit's first may move or go.
    FStarts.resize(std::min<std::size_t>(FStarts.size(), static_cast<std::size_t>(From.Line) + 1));
  }
  void EditEnds() {
    // What EditBegins found is used, not asked anew: if a reader came in between, FEditAt and
    // FRemoved would be those of an earlier edit.
    if (!FListened) {
      return;
    }
    if (!FRemoved.isEmpty()) {
      QAccessibleTextRemoveEvent Removed(widget(), FEditAt, FRemoved);
      QAccessible::updateAccessibility(&Removed);
    }
    // What was put in lies between the edit's place and the caret, which stands at its end after
    // the edit. The removal is told first, so a listener can apply the two events in order at one
    // offset.
    const QString Inserted = text(FEditAt, cursorPosition());
    if (!Inserted.isEmpty()) {
      QAccessibleTextInsertEvent Added(widget(), FEditAt, Inserted);
      QAccessible::updateAccessibility(&Added);
    }
  }

  // The entry at index N is the offset of row N. The list covers the first rows without gaps and
  // may be empty; it is mutable because the const queries fill it.
  mutable std::vector<std::int64_t> FStarts;
  bool FListened = false;
  int FEditAt = 0;
  QString FRemoved;
};

}  // namespace

QAccessibleInterface* AccessibleMemo(QObject* Object) {
  // A null Object gives nullptr as well.
  auto* Memo = dynamic_cast<TMemoWidget*>(Object);
  return Memo != nullptr ? new TAccessibleMemo(Memo) : nullptr;
}

}  // namespace Smt
