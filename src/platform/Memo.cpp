// The memo: a line list kept exactly, shown with visible control characters.
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "ComponentKind.h"
#include "ControlsQt.h"
#include "FreedMemory.h"
#include "MemoText.h"
#include "PasteGuard.h"
#include "StdCtrls.h"
#include "SysUtils.h"

// Tests link a definition of this to make appending a line fail; the program
// itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace {

// Shows the lines still waiting before the user's input lands, so that the
// input comes after them in the list.
class TQtMemo : public QPlainTextEdit {
 public:
  std::function<void()> BeforeInput;

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    BeforeInput();
    TypePlain();
    CrossPieces(*Event);
    // Shift+Return would break the line inside its block; it starts a line
    // as Return does.
    const bool Return = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (Return && Event->modifiers().testFlag(Qt::ShiftModifier)) {
      QKeyEvent Plain(Event->type(), Event->key(), Event->modifiers() & ~Qt::ShiftModifier,
                      Event->text(), Event->isAutoRepeat(), Event->count());
      QPlainTextEdit::keyPressEvent(&Plain);
      return;
    }
    QPlainTextEdit::keyPressEvent(Event);
  }
  void inputMethodEvent(QInputMethodEvent* Event) override {
    BeforeInput();
    TypePlain();
    QPlainTextEdit::inputMethodEvent(Event);
  }
  // Every paste and drop comes here; only text is taken, shown as the lines
  // added by the program are.
  bool canInsertFromMimeData(const QMimeData* Source) const override {
    return !PastedText(Source).isEmpty();
  }
  void insertFromMimeData(const QMimeData* Source) override {
    const QString Text = PastedText(Source);
    if (Text.isEmpty()) {
      return;
    }
    BeforeInput();
    TShownBlocks Blocks;
    Blocks.AddPasted(Text);
    QTextCursor Cursor = textCursor();
    const int Position = Cursor.selectionStart();
    Cursor.beginEditBlock();
    Cursor.insertText(Blocks.Text(), QTextCharFormat());
    Blocks.Mark(*document(), Position);
    Cursor.endEditBlock();
    setTextCursor(Cursor);
    ensureCursorVisible();
  }
  // Copy, cut, drag and the selection all take the characters the lines
  // hold, long lines whole, not in their pieces.
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor Cursor = textCursor();
    auto* Data = new QMimeData;
    Data->setText(CopiedBetween(*document(), Cursor.selectionStart(), Cursor.selectionEnd()));
    return Data;
  }

 private:
  // A key that moves or deletes by characters or words steps over the place
  // where two pieces of a long line meet, as the user sees no place there.
  void CrossPieces(const QKeyEvent& Event) {
    using Keys = QKeySequence;
    const auto Any = [&Event](std::initializer_list<Keys::StandardKey> Sequences) {
      return std::any_of(Sequences.begin(), Sequences.end(),
                         [&Event](Keys::StandardKey Key) { return Event.matches(Key); });
    };
    const bool Selects = Any({Keys::SelectNextChar, Keys::SelectNextWord, Keys::SelectPreviousChar,
                              Keys::SelectPreviousWord});
    const bool Forward = Any({Keys::MoveToNextChar, Keys::MoveToNextWord, Keys::SelectNextChar,
                              Keys::SelectNextWord, Keys::Delete, Keys::DeleteEndOfWord});
    const bool Backward =
        Event.key() == Qt::Key_Backspace ||
        Any({Keys::MoveToPreviousChar, Keys::MoveToPreviousWord, Keys::SelectPreviousChar,
             Keys::SelectPreviousWord, Keys::DeleteStartOfWord});
    QTextCursor Caret = textCursor();
    // Without Shift a key acts on the selection, not at the caret.
    if ((!Forward && !Backward) || (Caret.hasSelection() && !Selects)) {
      return;
    }
    const int Across = AcrossPieces(*document(), Caret.position(), Forward);
    if (Across != Caret.position()) {
      Caret.setPosition(Across, Selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
      setTextCursor(Caret);
    }
  }

  void TypePlain() {
    QTextCursor Caret = textCursor();
    if (DropStandInMark(Caret)) {
      setTextCursor(Caret);
    }
  }
};

}  // namespace

const std::pair<const char*, TScrollStyle> kScrollStyleNames[] = {{"ssNone", ssNone},
                                                                  {"ssHorizontal", ssHorizontal},
                                                                  {"ssVertical", ssVertical},
                                                                  {"ssBoth", ssBoth}};

SMT_REGISTER_KIND(TMemo,
                  {PropertyOf<&TMemo::SetScrollBars, ToEnumOf<kScrollStyleNames>>("ScrollBars"),
                   PropertyOf<&TMemo::SetWordWrap, ToBool>("WordWrap"),
                   ListPropertyOf<&TMemo::Lines>("Lines")});

// The document holds the lines; the list reads them back from it. A line the
// document would not give back exactly (bytes that are not UTF-8, characters
// the screen shows as others) is kept beside it as given. Lines added in a
// row reach the document in one insertion when the loop next comes round,
// since the document's cost is per insertion, not per line. Once the user
// edits the document, its lines are what the list holds.
class TMemoLines : public TStrings {
 public:
  explicit TMemoLines(TMemo& Memo) : FMemo(Memo), FDocument(new QTextDocument) {
    FDocument->setDocumentLayout(new QPlainTextDocumentLayout(FDocument));
    FDocument->setUndoRedoEnabled(false);
  }
  ~TMemoLines() override {
    if (FDocument != nullptr && FDocument->parent() == nullptr) {
      delete FDocument.data();
    }
  }

  QTextDocument& Document() { return *FDocument; }
  // A widget that is deleted after the list takes the document along.
  void LeaveDocumentTo(QObject* Widget) { FDocument->setParent(Widget); }

  void Add(const std::string& S) override {
    if (SmtSeamMemoAddError && SmtSeamMemoAddError() != 0) {
      throw Exception("Out of memory");
    }
    Sync();
    if (FPendingLines.empty()) {
      QMetaObject::invokeMethod(
          &FFlushes, [this] { Flush(); }, Qt::QueuedConnection);
    }
    const TAddedLine Added = FPending.AddLine(S);
    if (!Added.ReadsBack) {
      FKept.emplace(Count(), S);
    }
    FPendingLines.push_back({S, Added.Blocks});
  }

  void Clear() override {
    const bool Large = FDocument->characterCount() + FPending.Text().size() >= kLargeText;
    FPending.Clear();
    FPendingLines.clear();
    FProgrammatic = true;
    if (QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo)) {
      Edit->clear();
    } else {
      FDocument->clear();
    }
    FDocument->firstBlock().setUserState(-1);
    FProgrammatic = false;
    FIndex.Clear();
    FKept.clear();
    FStale = false;
    if (Large) {
      ReleaseFreedMemory();
    }
  }

  int Count() const override {
    Sync();
    return FIndex.Count() + static_cast<int>(FPendingLines.size());
  }

  std::string Strings(int Index) const override {
    Sync();
    if (Index < 0 || Index >= Count()) {
      throw Exception("List index out of bounds (" + IntToStr(Index) + ")");
    }
    if (Index >= FIndex.Count()) {
      return FPendingLines[static_cast<std::size_t>(Index - FIndex.Count())].Text;
    }
    if (const auto Kept = FKept.find(Index); Kept != FKept.end()) {
      return Kept->second;
    }
    return LineAt(*FDocument, FIndex.FirstBlock(Index));
  }

  void DocumentChanged() {
    if (!FProgrammatic) {
      FStale = true;
    }
  }

  // Puts the lines added since the last flush into the document.
  void Flush() const {
    if (FPendingLines.empty()) {
      return;
    }
    FProgrammatic = true;
    QPlainTextEdit* Edit = WidgetAs<QPlainTextEdit>(FMemo);
    QTextDocument& Document = *FDocument;
    QTextCursor Cursor(&Document);
    Cursor.movePosition(QTextCursor::End);
    // The view follows new lines only from the bottom; the caret and the
    // selection stay where the user put them.
    TViewPlace Place;
    if (Edit != nullptr) {
      Place = TViewPlace::Of(*Edit, Cursor);
    }

    // After the user's last line break the next line takes the empty place.
    // One edit, so that the view takes in the change once.
    Cursor.beginEditBlock();
    if (LastBlockIsLine(Document)) {
      Cursor.insertBlock();
    }
    const int Position = Cursor.position();
    Cursor.insertText(FPending.Text(), QTextCharFormat());
    FPending.Mark(Document, Position);
    Cursor.endEditBlock();
    for (const TPendingLine& Line : FPendingLines) {
      FIndex.Append(Line.Blocks);
    }

    if (Edit != nullptr) {
      Place.Restore(*Edit);
    }
    FProgrammatic = false;
    FPending.Clear();
    FPendingLines.clear();
  }

 private:
  // A text this long leaves megabytes freed when it goes.
  static constexpr int kLargeText = 1 << 18;

  struct TPendingLine {
    std::string Text;
    int Blocks;
  };

  // Where the user had the view, the caret and the selection.
  struct TViewPlace {
    bool AtBottom = false;
    int Top = 0;
    int Left = 0;
    int Anchor = 0;
    int Position = 0;

    static TViewPlace Of(QPlainTextEdit& Edit, const QTextCursor& End) {
      const QScrollBar* Vertical = Edit.verticalScrollBar();
      const QTextCursor Caret = Edit.textCursor();
      return {Vertical->value() >= Vertical->maximum() ||
                  Edit.cursorRect(End).top() < Edit.viewport()->height(),
              Vertical->value(), Edit.horizontalScrollBar()->value(), Caret.anchor(),
              Caret.position()};
    }

    void Restore(QPlainTextEdit& Edit) const {
      const QTextCursor Moved = Edit.textCursor();
      if (Moved.anchor() != Anchor || Moved.position() != Position) {
        QTextCursor Kept(Edit.document());
        Kept.setPosition(Anchor);
        Kept.setPosition(Position, QTextCursor::KeepAnchor);
        Edit.setTextCursor(Kept);
      }
      Edit.horizontalScrollBar()->setValue(Left);
      QScrollBar* Vertical = Edit.verticalScrollBar();
      Vertical->setValue(AtBottom ? Vertical->maximum() : Top);
    }
  };

  void Sync() const {
    if (!FStale) {
      return;
    }
    Flush();
    FStale = false;
    FIndex.Read(*FDocument);
    FKept.clear();
  }

  TMemo& FMemo;
  QPointer<QTextDocument> FDocument;
  QObject FFlushes;  // the context of the queued flush, gone with the list
  mutable TLineIndex FIndex;
  mutable std::unordered_map<int, std::string> FKept;  // by line
  mutable bool FStale = false;
  mutable bool FProgrammatic = false;
  mutable TShownBlocks FPending;
  mutable std::vector<TPendingLine> FPendingLines;
};

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {
  auto Lines = std::make_unique<TMemoLines>(*this);
  TMemoLines* LinesView = Lines.get();
  FLines = std::move(Lines);
  auto* Edit = new TQtMemo;
  // The lines' document outlives the widget.
  Edit->setDocument(&LinesView->Document());
  Edit->BeforeInput = [LinesView] { LinesView->Flush(); };
  // Tab moves the focus on; the list of a hundred thousand lines keeps no undo.
  Edit->setTabChangesFocus(true);
  Edit->setUndoRedoEnabled(false);
  Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QObject::connect(Edit->document(), &QTextDocument::contentsChange, Edit,
                   [LinesView](int, int, int) { LinesView->DocumentChanged(); });
  FPeer->Widget = Edit;
  WidgetAttached();
  SetScrollBars(ssNone);
}

TMemo::~TMemo() {
  if (QWidget* Edit = WidgetOf(*this)) {
    static_cast<TMemoLines&>(*FLines).LeaveDocumentTo(Edit);
  }
  DestroyWidget();
}

void TMemo::Clear() {
  FLines->Clear();
}

void TMemo::SetScrollBars(TScrollStyle ScrollBars) {
  FScrollBars = ScrollBars;
  auto* Edit = WidgetAs<QPlainTextEdit>(*this);
  if (Edit == nullptr) {
    return;
  }
  const bool Vertical = ScrollBars == ssVertical || ScrollBars == ssBoth;
  const bool Horizontal = ScrollBars == ssHorizontal || ScrollBars == ssBoth;
  Edit->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Edit->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  if (auto* Edit = WidgetAs<QPlainTextEdit>(*this)) {
    Edit->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
}
