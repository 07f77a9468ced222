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

// Cells are measured in 64ths of a pixel, so that a run of them drawn at
// once ends where their widths add up to.
constexpr int kUnits = 64;

int Pixels(int Units) {
  return (Units + kUnits / 2) / kUnits;
}

}  // namespace

TMemoWidget::TMemoWidget(std::shared_ptr<TMemoText> Text)
    : FShared(std::move(Text)),
      FText(*FShared),
      FRows(FText, ShownForQt, [this](std::u16string_view Shown) { return CharWidth(Shown); }) {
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
    // Without kerning a run of characters is as wide as their cells.
    FDrawn = font();
    FDrawn.setKerning(false);
    const QFontMetrics Metrics(FDrawn);
    FLineHeight = std::max(1, Metrics.lineSpacing());
    FAscent = Metrics.ascent();
    for (auto& Page : FWidths) {
      Page.reset();
    }
    FRows.Forget();
    if (Event != nullptr) {
      Relayout();
    }
  }
  if (Event != nullptr) {
    QAbstractScrollArea::changeEvent(Event);
  }
}

int TMemoWidget::CharWidth(std::u16string_view Shown) {
  int* Known = nullptr;
  if (Shown.size() == 1) {
    auto& Page = FWidths[Shown[0] >> 8];
    if (!Page) {
      Page = std::make_unique<std::array<int, 256>>();
      Page->fill(-1);
    }
    Known = &(*Page)[Shown[0] & 0xFF];
    if (*Known >= 0) {
      return *Known;
    }
  }
  const int Width =
      std::max(1, qRound(QFontMetricsF(FDrawn).horizontalAdvance(QtText(Shown)) * kUnits));
  if (Known != nullptr) {
    *Known = Width;
  }
  return Width;
}

int TMemoWidget::WrapWidth() const {
  return std::max(1, viewport()->width() - 2 * FMargin) * kUnits;
}

int TMemoWidget::VisibleRows() const {
  return std::max(1, (viewport()->height() - FMargin) / FLineHeight);
}

TMemoWidget::TRowPos TMemoWidget::MaxTop() {
  return FRows.MaxTop(VisibleRows());
}

bool TMemoWidget::AtBottom() {
  return FTop >= MaxTop();
}

TMemoWidget::TRowPos TMemoWidget::RowAtY(int Y) {
  if (Y >= 0) {
    // The margin above the first row is the first row's.
    return FRows.Advanced(FTop, std::max(0, Y - FMargin) / FLineHeight);
  }
  // Above the view: the rows above the top, a row's height each.
  return FRows.Advanced(FTop, -((-Y + FLineHeight - 1) / FLineHeight));
}

TMemoPos TMemoWidget::PosAt(QPoint Point) {
  return FRows.PosInRow(RowAtY(Point.y()), (Point.x() - FMargin + FLeft) * kUnits);
}

QRect TMemoWidget::CaretRect(TMemoPos Pos) {
  int X = 0;
  const TRowPos Row = FRows.RowOf(FText.Clamped(Pos), &X);
  const int Index = FRows.RowsBelow(FTop, Row, VisibleRows());
  // Out of sight: above the view, or below it.
  const int Y = Index >= 0 ? FMargin + Index * FLineHeight
                           : (Row < FTop ? -2 * FLineHeight : viewport()->height() + FLineHeight);
  return QRect(Pixels(X) + FMargin - FLeft, Y, 1, FLineHeight);
}

std::vector<QString> TMemoWidget::ShownRows() {
  std::vector<QString> Rows;
  TRowPos At = FTop;
  for (int Y = FMargin; Y < viewport()->height(); Y += FLineHeight) {
    const TLayout& Lines = FRows.Layout(At.Line);
    const auto Row = static_cast<std::size_t>(At.Row);
    const std::size_t From = Lines.ShownAt(Lines.First(Row));
    const std::size_t To = Lines.ShownAt(Lines.End(Row));
    Rows.push_back(QtText(std::u16string_view(Lines.Shown).substr(From, To - From)));
    const TRowPos Next = FRows.Advanced(At, 1);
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
    FAddedFrom = FText.Rows() - 1;
    QTimer::singleShot(0, this, [this] { ShowAdded(); });
  }
  // The line may go into the last row, where the user's last line break left
  // it empty.
  FRows.ForgetLine(FText.Rows() - 1);
}

void TMemoWidget::ShowAdded() {
  FPending = false;
  const TRowPos Before = FTop;
  if (FFollow) {
    FTop = MaxTop();
  }
  UpdateScrollBars();
  updateMicroFocus();
  // The rows above the lines added are drawn already: scrolled up with the
  // view, only the rows from the first line added on need drawing.
  const int Visible = VisibleRows();
  const int Moved = FRows.RowsBelow(Before, FTop, Visible);
  const TRowPos Added{FAddedFrom, 0};
  const int FirstAdded = FRows.RowsBelow(FTop, Added, Visible);
  if (Moved < 0 || Moved >= Visible || (FirstAdded < 0 && Added < FTop)) {
    viewport()->update();
    return;
  }
  const QRect Text(0, FMargin, viewport()->width(), viewport()->height() - FMargin);
  if (Moved > 0) {
    viewport()->scroll(0, -Moved * FLineHeight, Text);
  }
  if (FirstAdded >= 0) {
    viewport()->update(Text.adjusted(0, FirstAdded * FLineHeight, 0, 0));
  }
}

void TMemoWidget::Cleared() {
  FRows.Forget();
  FRows.ForgetWidest();
  FTop = {};
  FLeft = 0;
  FDesiredX = -1;
  Relayout();
  if (WasCleared) {
    WasCleared();
  }
}

void TMemoWidget::SetWordWrap(bool WordWrap) {
  FRows.SetWrap(WordWrap, WrapWidth());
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
  Horizontal->setRange(
      0, FRows.WordWrap() ? 0 : std::max(0, Widest() + 2 * FMargin - viewport()->width()));
  Horizontal->setPageStep(viewport()->width());
  Horizontal->setSingleStep(FLineHeight);
  Horizontal->setValue(FLeft);
  FSyncing = false;
}

void TMemoWidget::ScrollTo(TRowPos Top) {
  Top.Line = std::clamp(Top.Line, 0, FText.Rows() - 1);
  Top.Row = std::clamp(Top.Row, 0, FRows.RowCount(Top.Line) - 1);
  FTop = std::min(Top, MaxTop());
  FLeft = FRows.WordWrap()
              ? 0
              : std::clamp(FLeft, 0, std::max(0, Widest() + 2 * FMargin - viewport()->width()));
  UpdateScrollBars();
  Repaint();
}

void TMemoWidget::ScrollBy(int Rows) {
  ScrollTo(FRows.Advanced(FTop, Rows));
}

int TMemoWidget::Widest() {
  return Pixels(FRows.Widest());
}

void TMemoWidget::scrollContentsBy(int /*Dx*/, int /*Dy*/) {
  // The bars' own signals move the view; nothing is scrolled by pixels.
}

void TMemoWidget::EnsureCaretVisible() {
  int X = 0;
  const TRowPos Row = FRows.RowOf(FText.Caret(), &X);
  FTop = FRows.TopShowing(FTop, Row, VisibleRows());
  if (!FRows.WordWrap()) {
    FLeft = LeftShowing(FLeft, Pixels(X), viewport()->width() - 2 * FMargin);
  }
  ScrollTo(FTop);
}

void TMemoWidget::Repaint() {
  viewport()->update();
  updateMicroFocus();
}

void TMemoWidget::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FRows.SetWrap(FRows.WordWrap(), WrapWidth());
  ScrollTo(FTop);
}

void TMemoWidget::paintEvent(QPaintEvent* Event) {
  QPainter Painter(viewport());
  Painter.setFont(FDrawn);
  const int Bottom = Event->rect().bottom();
  TRowPos At = FTop;
  for (int Y = FMargin; Y <= Bottom; Y += FLineHeight) {
    if (Y + FLineHeight > Event->rect().top()) {
      PaintRow(Painter, At.Line, FRows.Layout(At.Line), static_cast<std::size_t>(At.Row), Y);
    }
    const TRowPos Next = FRows.Advanced(At, 1);
    if (Next == At) {
      break;
    }
    At = Next;
  }
  if (hasFocus() && (FCaretOn || !FPreedit.isEmpty())) {
    const QRect Caret = CaretRect();
    if (!FPreedit.isEmpty()) {
      // What the input method is composing, at the caret, underlined.
      const int Width = QFontMetrics(FDrawn).horizontalAdvance(FPreedit);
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
  const std::size_t First = Lines.First(Row);
  const bool LastRow = Row + 1 >= Lines.RowStarts.size();
  const std::size_t End = Lines.End(Row);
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
  // Runs of cells alike, each drawn at once where its first cell begins.
  const int Width = viewport()->width() * kUnits;
  const int Left = (FMargin - FLeft) * kUnits;
  for (std::size_t Run = First; Run < End;) {
    const bool Marked = Selected(Run);
    std::size_t RunEnd = Run + 1;
    while (RunEnd < End && Selected(RunEnd) == Marked) {
      ++RunEnd;
    }
    const TMemoRows::TCell& Start = Lines.Cells[Run];
    const TMemoRows::TCell& Last = Lines.Cells[RunEnd - 1];
    const qreal X = static_cast<qreal>(Left + Start.X) / kUnits;
    const qreal Past = static_cast<qreal>(Left + Last.X + Last.Width) / kUnits;
    if (Left + Start.X > Width) {
      break;
    }
    if (Marked) {
      Painter.fillRect(QRectF(X, Y, Past - X, FLineHeight), MarkBack);
    }
    Painter.setPen(Marked ? MarkText : Text);
    const std::size_t From = Start.Shown;
    const std::size_t To = Lines.ShownAt(RunEnd);
    Painter.drawText(QPointF(X, Y + FAscent),
                     QtText(std::u16string_view(Lines.Shown).substr(From, To - From)));
    Run = RunEnd;
  }
  // A selected line break shows as a narrow mark after the line.
  if (LastRow && Line + 1 < FText.Rows() && From <= TMemoPos{Line, Lines.Bytes} &&
      TMemoPos{Line, Lines.Bytes} < To) {
    const int X = FMargin - FLeft +
                  (End > First ? Pixels(Lines.Cells[End - 1].X + Lines.Cells[End - 1].Width) : 0);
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
  if (Event->timerId() == FAutoScroll.timerId()) {
    SelectTowards(FDragAt);
    return;
  }
  QAbstractScrollArea::timerEvent(Event);
}

void TMemoWidget::Relayout() {
  // An edit may change any line's layout at or after it, and the count.
  FRows.Forget();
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
