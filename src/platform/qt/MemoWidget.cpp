// The memo's widget: its layout, scrolling and painting. Input is in
// MemoInput.cpp.
#include "MemoWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>

#include "MemoChars.h"
#include "MemoWords.h"
#include "MemoWrap.h"

namespace Smt {

namespace {

// Laid-out lines kept between paints; a screenful is far fewer.
constexpr std::size_t kLayoutsKept = 1024;

}  // namespace

TMemoWidget::TMemoWidget(std::shared_ptr<TMemoText> Text)
    : FShared(std::move(Text)), FText(*FShared), FWidths(0x10000, -1) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  changeEvent(nullptr);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int Line) {
    if (!FSyncing) {
      ScrollTo({Line, 0});
    }
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int Left) {
    if (!FSyncing) {
      FLeft = Left;
      Repaint();
    }
  });
}

void TMemoWidget::changeEvent(QEvent* Event) {
  if (Event == nullptr || Event->type() == QEvent::FontChange) {
    const QFontMetrics Metrics(font());
    FLineHeight = std::max(1, Metrics.lineSpacing());
    FAscent = Metrics.ascent();
    std::fill(FWidths.begin(), FWidths.end(), -1);
    FLayouts.clear();
    if (Event != nullptr) {
      Relayout();
    }
  }
  if (Event != nullptr) {
    QAbstractScrollArea::changeEvent(Event);
  }
}

int TMemoWidget::CharWidth(const QString& Shown) {
  const bool Single = Shown.size() == 1;
  if (Single && FWidths[Shown[0].unicode()] >= 0) {
    return FWidths[Shown[0].unicode()];
  }
  const int Width = std::max(1, QFontMetrics(font()).horizontalAdvance(Shown));
  if (Single) {
    FWidths[Shown[0].unicode()] = Width;
  }
  return Width;
}

int TMemoWidget::WrapWidth() const {
  return std::max(1, viewport()->width() - 2 * FMargin);
}

int TMemoWidget::VisibleRows() const {
  return std::max(1, (viewport()->height() - FMargin) / FLineHeight);
}

const TMemoWidget::TLayout& TMemoWidget::Layout(int Line) {
  if (const auto Found = FLayouts.find(Line); Found != FLayouts.end()) {
    return Found->second;
  }
  if (FLayouts.size() >= kLayoutsKept) {
    FLayouts.clear();
  }
  TLayout Made;
  const std::string_view Text = FText.Row(Line);
  Made.Bytes = Text.size();
  std::vector<TWrapCell> Wrap;
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Next = NextChar(Text, At);
    const QString Shown = ShownCharQt(Text.substr(At, Next - At));
    const int Width = CharWidth(Shown);
    Made.Cells.push_back({At, static_cast<int>(Made.Shown.size()), 0, Width});
    Wrap.push_back({Width, Shown == u" "});
    Made.Shown += Shown;
    At = Next;
  }
  Made.RowStarts = FWordWrap ? WrapRows(Wrap, WrapWidth()) : std::vector<std::size_t>{0};
  std::size_t Row = 0;
  int X = 0;
  for (std::size_t Cell = 0; Cell < Made.Cells.size(); ++Cell) {
    if (Row + 1 < Made.RowStarts.size() && Made.RowStarts[Row + 1] == Cell) {
      ++Row;
      X = 0;
    }
    Made.Cells[Cell].X = X;
    X += Made.Cells[Cell].Width;
  }
  FWidest = std::max(FWidest, FWordWrap ? 0 : X);
  return FLayouts.emplace(Line, std::move(Made)).first->second;
}

TMemoWidget::TRowPos TMemoWidget::Advanced(TRowPos From, int Rows) {
  while (Rows > 0) {
    const int Left = RowCount(From.Line) - 1 - From.Row;
    if (Rows <= Left) {
      From.Row += Rows;
      return From;
    }
    if (From.Line + 1 >= FText.Rows()) {
      From.Row = RowCount(From.Line) - 1;
      return From;
    }
    Rows -= Left + 1;
    From = {From.Line + 1, 0};
  }
  while (Rows < 0) {
    if (-Rows <= From.Row) {
      From.Row += Rows;
      return From;
    }
    if (From.Line == 0) {
      return {0, 0};
    }
    Rows += From.Row + 1;
    From = {From.Line - 1, RowCount(From.Line - 1) - 1};
  }
  return From;
}

TMemoWidget::TRowPos TMemoWidget::MaxTop() {
  const int Last = FText.Rows() - 1;
  return Advanced({Last, RowCount(Last) - 1}, -(VisibleRows() - 1));
}

bool TMemoWidget::AtBottom() {
  return FTop >= MaxTop();
}

TMemoWidget::TRowPos TMemoWidget::RowOf(TMemoPos Pos, int* X) {
  const TLayout& Lines = Layout(Pos.Line);
  const auto Cell =
      std::lower_bound(Lines.Cells.begin(), Lines.Cells.end(), Pos.Offset,
                       [](const TCell& Each, std::size_t Offset) { return Each.Offset < Offset; });
  const std::size_t Index = static_cast<std::size_t>(Cell - Lines.Cells.begin());
  const auto Row = std::upper_bound(Lines.RowStarts.begin(), Lines.RowStarts.end(), Index) - 1;
  if (Index < Lines.Cells.size()) {
    *X = Cell->X;
  } else {
    *X = Lines.Cells.empty() ? 0 : Lines.Cells.back().X + Lines.Cells.back().Width;
  }
  return {Pos.Line, static_cast<int>(Row - Lines.RowStarts.begin())};
}

TMemoPos TMemoWidget::RowEnd(TRowPos Row) {
  const TLayout& Lines = Layout(Row.Line);
  if (static_cast<std::size_t>(Row.Row) + 1 >= Lines.RowStarts.size()) {
    return {Row.Line, Lines.Bytes};
  }
  // Before the last character of a wrapped row: its end is the next row's
  // start, where the caret would show on the next row.
  const std::size_t Last = Lines.RowStarts[Row.Row + 1] - 1;
  return {Row.Line, Lines.Cells[Last].Offset};
}

TMemoPos TMemoWidget::PosInRow(TRowPos Row, int X) {
  const TLayout& Lines = Layout(Row.Line);
  const std::size_t First = Lines.RowStarts[Row.Row];
  const std::size_t End = static_cast<std::size_t>(Row.Row) + 1 < Lines.RowStarts.size()
                              ? Lines.RowStarts[Row.Row + 1]
                              : Lines.Cells.size();
  const auto Cell =
      std::partition_point(Lines.Cells.begin() + static_cast<std::ptrdiff_t>(First),
                           Lines.Cells.begin() + static_cast<std::ptrdiff_t>(End),
                           // Past a character's middle is after it.
                           [X](const TCell& Each) { return 2 * X > 2 * Each.X + Each.Width; });
  if (Cell != Lines.Cells.begin() + static_cast<std::ptrdiff_t>(End)) {
    return {Row.Line, Cell->Offset};
  }
  return RowEnd(Row);
}

TMemoWidget::TRowPos TMemoWidget::RowAtY(int Y) {
  Y -= FMargin;
  const int Rows = Y >= 0 ? Y / FLineHeight : -((-Y + FLineHeight - 1) / FLineHeight);
  return Advanced(FTop, Rows);
}

TMemoPos TMemoWidget::PosAt(QPoint Point) {
  return PosInRow(RowAtY(Point.y()), Point.x() - FMargin + FLeft);
}

int TMemoWidget::RowsFromTop(TRowPos Row) {
  if (Row < FTop) {
    return -1;
  }
  TRowPos At = FTop;
  for (int Index = 0; Index <= VisibleRows(); ++Index) {
    if (At == Row) {
      return Index;
    }
    const TRowPos Next = Advanced(At, 1);
    if (Next == At) {
      break;
    }
    At = Next;
  }
  return -1;
}

QRect TMemoWidget::CaretRect(TMemoPos Pos) {
  int X = 0;
  const TRowPos Row = RowOf(FText.Clamped(Pos), &X);
  const int Index = RowsFromTop(Row);
  // Out of sight: above the view, or below it.
  const int Y = Index >= 0 ? FMargin + Index * FLineHeight
                           : (Row < FTop ? -2 * FLineHeight : viewport()->height() + FLineHeight);
  return QRect(X + FMargin - FLeft, Y, 1, FLineHeight);
}

std::vector<QString> TMemoWidget::ShownRows() {
  std::vector<QString> Rows;
  TRowPos At = FTop;
  for (int Y = FMargin; Y < viewport()->height(); Y += FLineHeight) {
    const TLayout& Lines = Layout(At.Line);
    const std::size_t First = Lines.RowStarts[At.Row];
    const std::size_t End = static_cast<std::size_t>(At.Row) + 1 < Lines.RowStarts.size()
                                ? Lines.RowStarts[At.Row + 1]
                                : Lines.Cells.size();
    const int From = First < Lines.Cells.size() ? Lines.Cells[First].Shown : 0;
    const int To =
        End < Lines.Cells.size() ? Lines.Cells[End].Shown : static_cast<int>(Lines.Shown.size());
    Rows.push_back(Lines.Shown.mid(From, To - From));
    const TRowPos Next = Advanced(At, 1);
    if (Next == At) {
      break;
    }
    At = Next;
  }
  return Rows;
}

void TMemoWidget::BeforeAdd() {
  if (!FPending) {
    FFollow = AtBottom();
    FPending = true;
    QTimer::singleShot(0, this, [this] { ShowAdded(); });
  }
  // The line may go into the last row, where the user's last line break left
  // it empty.
  FLayouts.erase(FText.Rows() - 1);
}

void TMemoWidget::ShowAdded() {
  FPending = false;
  if (FFollow) {
    FTop = MaxTop();
  }
  UpdateScrollBars();
  Repaint();
}

void TMemoWidget::Cleared() {
  FLayouts.clear();
  FTop = {};
  FLeft = 0;
  FWidest = 0;
  FDesiredX = -1;
  Relayout();
  if (WasCleared) {
    WasCleared();
  }
}

void TMemoWidget::SetWordWrap(bool WordWrap) {
  FWordWrap = WordWrap;
  FLayouts.clear();
  FLeft = 0;
  ScrollTo(FTop);
}

void TMemoWidget::UpdateScrollBars() {
  FSyncing = true;
  // In lines: the rows of a million lines are never all laid out.
  QScrollBar* Vertical = verticalScrollBar();
  Vertical->setRange(0, MaxTop().Line);
  Vertical->setPageStep(VisibleRows());
  Vertical->setSingleStep(1);
  Vertical->setValue(FTop.Line);
  QScrollBar* Horizontal = horizontalScrollBar();
  Horizontal->setRange(0, FWordWrap ? 0 : std::max(0, FWidest + 2 * FMargin - viewport()->width()));
  Horizontal->setPageStep(viewport()->width());
  Horizontal->setSingleStep(FLineHeight);
  Horizontal->setValue(FLeft);
  FSyncing = false;
}

void TMemoWidget::ScrollTo(TRowPos Top) {
  Top.Line = std::clamp(Top.Line, 0, FText.Rows() - 1);
  Top.Row = std::clamp(Top.Row, 0, RowCount(Top.Line) - 1);
  FTop = std::min(Top, MaxTop());
  FLeft = FWordWrap ? 0 : std::clamp(FLeft, 0, std::max(0, FWidest + 2 * FMargin - WrapWidth()));
  UpdateScrollBars();
  Repaint();
}

void TMemoWidget::ScrollBy(int Rows) {
  ScrollTo(Advanced(FTop, Rows));
}

void TMemoWidget::scrollContentsBy(int /*Dx*/, int /*Dy*/) {
  // The bars' own signals move the view; nothing is scrolled by pixels.
}

void TMemoWidget::EnsureCaretVisible() {
  int X = 0;
  const TRowPos Row = RowOf(FText.Caret(), &X);
  if (Row < FTop) {
    FTop = Row;
  } else if (Advanced(FTop, VisibleRows() - 1) < Row) {
    FTop = Advanced(Row, -(VisibleRows() - 1));
  }
  if (!FWordWrap) {
    const int Width = WrapWidth();
    if (X < FLeft) {
      FLeft = std::max(0, X - Width / 4);
    } else if (X >= FLeft + Width) {
      FLeft = X - Width + Width / 4;
    }
  }
  ScrollTo(FTop);
}

void TMemoWidget::Repaint() {
  viewport()->update();
  updateMicroFocus();
}

void TMemoWidget::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FLayouts.clear();
  ScrollTo(FTop);
}

void TMemoWidget::paintEvent(QPaintEvent* Event) {
  QPainter Painter(viewport());
  Painter.setFont(font());
  const int Bottom = Event->rect().bottom();
  TRowPos At = FTop;
  for (int Y = FMargin; Y <= Bottom; Y += FLineHeight) {
    if (Y + FLineHeight > Event->rect().top()) {
      PaintRow(Painter, At.Line, Layout(At.Line), static_cast<std::size_t>(At.Row), Y);
    }
    const TRowPos Next = Advanced(At, 1);
    if (Next == At) {
      break;
    }
    At = Next;
  }
  if (hasFocus() && (FCaretOn || !FPreedit.isEmpty())) {
    const QRect Caret = CaretRect();
    if (!FPreedit.isEmpty()) {
      // What the input method is composing, at the caret, underlined.
      const int Width = QFontMetrics(font()).horizontalAdvance(FPreedit);
      Painter.fillRect(QRect(Caret.left(), Caret.top(), Width, FLineHeight),
                       palette().brush(QPalette::Base));
      Painter.setPen(palette().color(QPalette::Text));
      Painter.drawText(QPoint(Caret.left(), Caret.top() + FAscent), FPreedit);
      Painter.drawLine(Caret.left(), Caret.bottom(), Caret.left() + Width, Caret.bottom());
    } else {
      Painter.fillRect(Caret, palette().color(QPalette::Text));
    }
  }
}

void TMemoWidget::PaintRow(QPainter& Painter, int Line, const TLayout& Lines, std::size_t Row,
                           int Y) {
  const std::size_t First = Lines.RowStarts[Row];
  const bool LastRow = Row + 1 >= Lines.RowStarts.size();
  const std::size_t End = LastRow ? Lines.Cells.size() : Lines.RowStarts[Row + 1];
  const TMemoPos From = FText.SelStart();
  const TMemoPos To = FText.SelEnd();
  const auto Selected = [&](std::size_t Cell) {
    const TMemoPos Pos{Line, Lines.Cells[Cell].Offset};
    return From <= Pos && Pos < To;
  };
  const QPalette::ColorGroup Group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QColor Text = palette().color(Group, QPalette::Text);
  const QColor MarkText = palette().color(Group, QPalette::HighlightedText);
  const QBrush MarkBack = palette().brush(Group, QPalette::Highlight);
  const int Width = viewport()->width();
  for (std::size_t Cell = First; Cell < End; ++Cell) {
    const TCell& Each = Lines.Cells[Cell];
    const int X = FMargin - FLeft + Each.X;
    if (X + Each.Width < 0) {
      continue;
    }
    if (X > Width) {
      break;
    }
    const bool Marked = Selected(Cell);
    if (Marked) {
      Painter.fillRect(QRect(X, Y, Each.Width, FLineHeight), MarkBack);
    }
    const int Units = (Cell + 1 < Lines.Cells.size() ? Lines.Cells[Cell + 1].Shown
                                                     : static_cast<int>(Lines.Shown.size())) -
                      Each.Shown;
    // Each character in its own cell, where the caret and the clicks find it.
    Painter.setPen(Marked ? MarkText : Text);
    Painter.drawText(QPoint(X, Y + FAscent), Lines.Shown.mid(Each.Shown, Units));
  }
  // A selected line break shows as a narrow mark after the line.
  if (LastRow && Line + 1 < FText.Rows() && From <= TMemoPos{Line, Lines.Bytes} &&
      TMemoPos{Line, Lines.Bytes} < To) {
    const int X =
        FMargin - FLeft + (End > First ? Lines.Cells[End - 1].X + Lines.Cells[End - 1].Width : 0);
    Painter.fillRect(QRect(X, Y, std::max(2, FLineHeight / 3), FLineHeight), MarkBack);
  }
}

void TMemoWidget::RestartBlink() {
  FCaretOn = true;
  const int Flash = QApplication::cursorFlashTime();
  if (hasFocus() && Flash > 0) {
    FBlink.start(Flash / 2, this);
  } else {
    FBlink.stop();
  }
}

void TMemoWidget::timerEvent(QTimerEvent* Event) {
  if (Event->timerId() == FBlink.timerId()) {
    FCaretOn = !FCaretOn;
    viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
    return;
  }
  QAbstractScrollArea::timerEvent(Event);
}

void TMemoWidget::Relayout() {
  // An edit may change any line's layout at or after it, and the count.
  FLayouts.clear();
  FDesiredX = -1;
  ScrollTo(FTop);
}

void TMemoWidget::ReplaceSelection(const std::vector<std::string>& Lines) {
  if (Lines.empty() && !FText.HasSelection()) {
    return;
  }
  if (BeforeEdit) {
    BeforeEdit();
  }
  FText.Insert(Lines);
  Relayout();
  EnsureCaretVisible();
  if (AfterEdit) {
    AfterEdit();
  }
  SelectionMoved();
}

void TMemoWidget::SelectionMoved() {
  RestartBlink();
  Repaint();
  if (CaretMoved) {
    CaretMoved();
  }
}

void TMemoWidget::Select(TMemoPos Anchor, TMemoPos Caret) {
  FText.Select(Anchor, Caret);
  FDesiredX = -1;
  EnsureCaretVisible();
  SelectionMoved();
}

}  // namespace Smt
