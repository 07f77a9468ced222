#include "MemoLines.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "MemoViewPlace.h"
#include "SysUtils.h"
#include "SystemServices.h"

using Smt::LastBlockIsLine;
using Smt::LineAt;
using Smt::MarkEdited;
using Smt::ReleaseFreedMemory;
using Smt::TAddedLine;
using Smt::TShownBlocks;
using Smt::TViewPlace;

// Tests link a definition of this to make appending a line fail; the program
// itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace {

// A text this long leaves megabytes freed when it goes.
constexpr qsizetype kLargeText = 1 << 18;

}  // namespace

TMemoLines::TMemoLines() : FDocument(new QTextDocument) {
  FDocument->setDocumentLayout(new QPlainTextDocumentLayout(FDocument));
  FDocument->setUndoRedoEnabled(false);
}

TMemoLines::~TMemoLines() {
  if (FDocument != nullptr && FDocument->parent() == nullptr) {
    delete FDocument.data();
  }
}

void TMemoLines::ShowIn(QPlainTextEdit* View) {
  FView = View;
  View->setDocument(FDocument);
}

void TMemoLines::LeaveDocumentTo(QObject* Widget) {
  FDocument->setParent(Widget);
}

void TMemoLines::Add(const std::string& S) {
  if (SmtSeamMemoAddError && SmtSeamMemoAddError() != 0) {
    throw Exception("Out of memory");
  }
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

void TMemoLines::Clear() {
  const bool Large = FDocument->characterCount() + FPending.Text().size() >= kLargeText;
  FPending.Clear();
  FPendingLines.clear();
  FProgrammatic = true;
  if (QPlainTextEdit* Edit = FView.data()) {
    Edit->clear();
  } else {
    FDocument->clear();
  }
  FDocument->firstBlock().setUserState(-1);
  FProgrammatic = false;
  FIndex.Clear();
  FIndexedBlocks = FDocument->blockCount();
  FKept.clear();
  if (Large) {
    ReleaseFreedMemory();
  }
}

int TMemoLines::Count() const {
  return FIndex.Count() + static_cast<int>(FPendingLines.size());
}

std::string TMemoLines::Strings(int Index) const {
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

void TMemoLines::DocumentChanged(int Position, int, int Added) {
  if (FProgrammatic) {
    return;
  }
  FKept.clear();
  // An edit inside one block leaves every line where it was, but may make the
  // last block a line or leave it none.
  const QTextBlock First = FDocument->findBlock(Position);
  const QTextBlock Last = FDocument->findBlock(Position + Added);
  if (FDocument->blockCount() == FIndexedBlocks && First.isValid() && First == Last) {
    if (!First.next().isValid()) {
      FIndex.LastBlockEdited(*FDocument);
    }
    return;
  }
  // Breaks went or came. The document gives a merged block the mark of its
  // last part, and a split one's new block no mark of its own, so the marks
  // of the blocks the edit touched are set anew from the index as it was.
  if (First.isValid()) {
    const int LastNumber = Last.isValid() ? Last.blockNumber() : FDocument->blockCount() - 1;
    MarkEdited(*FDocument, First.blockNumber(), LastNumber, FIndex.Continues(First.blockNumber()));
  }
  ReadIndex();
}

void TMemoLines::InsertPasted(QTextCursor& Cursor, const QString& Text) {
  TShownBlocks Blocks;
  Blocks.AddPasted(Text);
  const int Position = Cursor.selectionStart();
  const bool FirstContinues = FIndex.Continues(FDocument->findBlock(Position).blockNumber());
  FProgrammatic = true;
  Cursor.beginEditBlock();
  Cursor.insertText(Blocks.Text(), QTextCharFormat());
  Blocks.Mark(*FDocument, Position, FirstContinues);
  Cursor.endEditBlock();
  FProgrammatic = false;
  FKept.clear();
  ReadIndex();
}

int TMemoLines::HeldOffset(int Position) const {
  return Position - FIndex.ContinuingThrough(FDocument->findBlock(Position).blockNumber());
}

int TMemoLines::DocumentPosition(int Offset) const {
  // The least place whose held offset is Offset: each round adds the pieces'
  // breaks before the place the round before found.
  const int End = FDocument->characterCount() - 1;
  int Position = std::min(Offset, End);
  for (;;) {
    const int Next = std::min(
        Offset + FIndex.ContinuingThrough(FDocument->findBlock(Position).blockNumber()), End);
    if (Next == Position) {
      return Position;
    }
    Position = Next;
  }
}

int TMemoLines::HeldLength() const {
  return HeldOffset(FDocument->characterCount() - 1);
}

void TMemoLines::ReadIndex() {
  FIndex.Read(*FDocument);
  FIndexedBlocks = FDocument->blockCount();
}

void TMemoLines::Flush() {
  if (FPendingLines.empty()) {
    return;
  }
  FProgrammatic = true;
  QPlainTextEdit* Edit = FView.data();
  QTextDocument& Document = *FDocument;
  QTextCursor Cursor(&Document);
  Cursor.movePosition(QTextCursor::End);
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
  FPending.Mark(Document, Position, false);
  Cursor.endEditBlock();
  for (const TPendingLine& Line : FPendingLines) {
    FIndex.Append(Line.Blocks);
  }
  FIndexedBlocks = Document.blockCount();

  if (Edit != nullptr) {
    Place.Restore(*Edit);
  }
  FProgrammatic = false;
  FPending.Clear();
  FPendingLines.clear();
}
