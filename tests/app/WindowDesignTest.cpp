// The main window as the user finds it: every control's kind, place, size,
// text and tab order; the window's own settings; the state after start-up;
// the event bindings and the focus order driven by real input; the Clear
// command.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <map>
#include <regex>

#include "MemoWidget.h"
#include "support/MainWindow.h"
#include "support/ReportOracle.h"
#include "support/WindowInput.h"

using Smt::FromQt;
using Smt::TMemoWidget;
using Smt::ToQt;
using Smt::WidgetAs;
using Smt::WidgetOf;

namespace {

// Links a row of the design table to the two switches below: IsOfKind picks the class to cast to
// by it, and ShownText picks where the text is read. A new kind needs a case in both, or IsOfKind
// answers false and ShownText gives an empty list.
enum class TKind { Label, Button, Panel, Memo, Edit, ComboBox };

// One expected control. ControlDesign takes a row as its parameter, and the enlarging test walks
// the same rows again, so a changed number here moves both tests. Left and Top count from the
// parent's corner, since they are compared with QWidget::geometry().
struct TControlRow {
  const char* Name;
  TKind Kind;
  const char* Parent;  // empty: the window
  int Left, Top, Width, Height;
  bool SizesToText;               // then Width and Height are only those of the original font
  // Compared as a whole vector, so {} and {""} are different expectations: Memo1 starts with no
  // line at all, Memo2 with one empty line.
  std::vector<std::string> Text;  // caption, memo lines, edit text or list items
  // Counted within one parent, so the same number recurs: Button1 is 0 in Panel3 and Button6 is 0
  // in Panel2.
  int TabOrder;                   // -1: takes no focus
};

// The order matters as much as the texts. Index 0 is the start-up choice, one keyboard step leads
// to index 1 ("100"), and the resume cases select index 2 ("500") and index 3 ("1000") by number.
const std::vector<std::string> kIntervalItems{"Стоп", "100", "500", "1000", "1500", "2000"};

// The pieces join into one string, so each needs its trailing space. The single letter before
// "общим" has to stay Latin, because the description test looks for exactly that byte.
const std::string kDescription =
    "В данном приложении рассматриваются совместная работа двух нитей c общим ресурсом TMemo "
    "посредством Synchronize - вызовов. Кроме того, показано динамическое создание монопольно "
    "используемых компонентов и вариант ликвидации этих компонентов посредством обработчика "
    "события OnTerminate.";

using K = TKind;

// Holds 29 rows; the two timers, which have no place on the window, bring the form to its 31
// components. Tab order need not follow position: Button4 stands at top 136 with order 2, while
// Button5 stands above it at 96 with order 3.
const TControlRow kControls[] = {
    {"Label5", K::Label, "", 28, 14, 909, 41, false, {kDescription}, -1},
    {"Label6", K::Label, "", 304, 72, 141, 13, true, {"Совместный ресурс TMemo"}, -1},
    {"Memo1", K::Memo, "", 304, 96, 233, 393, false, {}, 0},
    {"Panel3", K::Panel, "", 32, 72, 257, 177, false, {""}, 1},
    {"Label3", K::Label, "Panel3", 128, 16, 114, 13, true, {"Идентификаторы нити"}, -1},
    {"Button1", K::Button, "Panel3", 8, 16, 97, 25, false, {"Создать нить 1"}, 0},
    {"Button2", K::Button, "Panel3", 8, 56, 81, 25, false, {"Suspend"}, 1},
    {"Button4", K::Button, "Panel3", 8, 136, 95, 27, false, {"Удалить нить 1"}, 2},
    {"Button5", K::Button, "Panel3", 8, 96, 81, 25, false, {"Resume"}, 3},
    {"Panel1", K::Panel, "Panel3", 123, 37, 121, 74, false, {""}, 4},
    {"ComboBox1", K::ComboBox, "Panel3", 176, 120, 65, 21, false, kIntervalItems, 5},
    {"Panel2", K::Panel, "", 32, 312, 257, 177, false, {""}, 2},
    {"Label4", K::Label, "Panel2", 128, 16, 114, 13, true, {"Идентификаторы нити"}, -1},
    {"Button6", K::Button, "Panel2", 8, 16, 97, 25, false, {"Создать нить 2"}, 0},
    {"Button7", K::Button, "Panel2", 8, 56, 81, 25, false, {"Suspend"}, 1},
    {"Button8", K::Button, "Panel2", 8, 136, 95, 27, false, {"Удалить нить 2"}, 2},
    {"Button9", K::Button, "Panel2", 8, 96, 81, 25, false, {"Resume"}, 3},
    {"Panel4", K::Panel, "Panel2", 123, 37, 121, 74, false, {""}, 4},
    {"ComboBox2", K::ComboBox, "Panel2", 176, 120, 65, 21, false, kIntervalItems, 5},
    {"Panel5", K::Panel, "", 544, 72, 409, 449, false, {"Panel5"}, 3},
    {"Label1", K::Label, "Panel5", 111, 16, 74, 13, true, {"ProcessId (PID)"}, -1},
    {"Label2", K::Label, "Panel5", 267, 16, 84, 13, true, {"Process ThreadId"}, -1},
    {"Edit4", K::Edit, "Panel5", 112, 32, 105, 21, false, {""}, 0},
    {"Edit5", K::Edit, "Panel5", 264, 32, 105, 21, false, {""}, 1},
    {"Button3", K::Button, "Panel5", 16, 32, 81, 25, false, {"Info"}, 2},
    {"Memo2", K::Memo, "Panel5", 16, 64, 377, 369, false, {""}, 3},
    {"Button10", K::Button, "", 376, 496, 73, 25, false, {"Очистить"}, 4},
    {"Button11", K::Button, "", 176, 264, 105, 25, false, {"Suspend ALL"}, 5},
    {"Button12", K::Button, "", 40, 264, 105, 25, false, {"Resume ALL"}, 6},
};

// Gives null both for an unknown name and for a component that is not a control, so callers that
// can't be sure of the name must check the result.
TControl* ControlNamed(const std::string& Name) {
  return dynamic_cast<TControl*>(Form1->FindComponent(Name));
}

// A null control fails every case, because dynamic_cast of null yields null. The design test
// asserts this before it calls ShownText, whose static_casts do no checking of their own.
bool IsOfKind(TControl* Control, TKind Kind) {
  switch (Kind) {
    case K::Label:
      return dynamic_cast<TLabel*>(Control) != nullptr;
    case K::Button:
      return dynamic_cast<TButton*>(Control) != nullptr;
    case K::Panel:
      return dynamic_cast<TPanel*>(Control) != nullptr;
    case K::Memo:
      return dynamic_cast<TMemo*>(Control) != nullptr;
    case K::Edit:
      return dynamic_cast<TEdit*>(Control) != nullptr;
    case K::ComboBox:
      return dynamic_cast<TComboBox*>(Control) != nullptr;
  }
  return false;
}

// What the control shows: caption, lines, text or items.
std::vector<std::string> ShownText(TControl* Control, TKind Kind) {
  // Control must already be known to be of this Kind. Labels, buttons, edits and lists are read
  // from the Qt widget rather than the component, so a text that was stored but never passed on to
  // the screen is noticed.
  switch (Kind) {
    case K::Label:
      return {FromQt(WidgetAs<QLabel>(*Control)->text())};
    case K::Button:
      return {FromQt(WidgetAs<QPushButton>(*Control)->text())};
    case K::Panel:
      // Panels and memos are read through the component instead of the widget. For Panel5 the
      // drawn side is tested separately, by comparing pixels.
      return {static_cast<TPanel*>(Control)->Caption()};
    case K::Memo:
      return LinesOf(*static_cast<TMemo*>(Control)->Lines());
    case K::Edit:
      return {FromQt(WidgetAs<QLineEdit>(*Control)->text())};
    case K::ComboBox: {
      std::vector<std::string> Items;
      auto* Box = WidgetAs<QComboBox>(*Control);
      for (int I = 0; I < Box->count(); ++I) {
        Items.push_back(FromQt(Box->itemText(I)));
      }
      return Items;
    }
  }
  return {};
}

// Runs once for each row of kControls, so one misplaced control fails under its own name and
// doesn't hide the others.
class ControlDesign : public MainWindowTest, public ::testing::WithParamInterface<TControlRow> {};

TEST_P(ControlDesign, StandsWhereTheDesignPutsIt) {
  const TControlRow& Row = GetParam();
  TControl* Control = ControlNamed(Row.Name);
  // Both asserts end the test early, since everything after them dereferences Control or casts it
  // by its kind.
  ASSERT_NE(Control, nullptr);
  ASSERT_TRUE(IsOfKind(Control, Row.Kind));

  // An empty name starts with the terminating zero, so the condition is false and the form itself
  // is the parent. "Panel3" is looked up instead and must be a control that can hold others.
  TWinControl* Parent = *Row.Parent ? dynamic_cast<TWinControl*>(ControlNamed(Row.Parent))
                                    : static_cast<TWinControl*>(Form1);
  ASSERT_NE(Parent, nullptr);
  EXPECT_EQ(Control->Parent(), Parent);
  QWidget* Widget = WidgetOf(*Control);
  ASSERT_NE(Widget, nullptr);
  // The parent is checked twice, among the components and among the widgets, because the place,
  // the clipping and the visibility on screen follow the widget tree.
  EXPECT_EQ(Widget->parentWidget(), WidgetOf(*Parent));
  EXPECT_TRUE(Widget->isVisible());

  // The design's 11-pixel font, in a sans face with the narrow metrics the
  // places were laid out for.
  EXPECT_EQ(Widget->font().pixelSize(), 11);
  EXPECT_EQ(Widget->font().styleHint(), QFont::SansSerif);

  const QRect Place = Widget->geometry();
  EXPECT_EQ(Place.left(), Row.Left);
  EXPECT_EQ(Place.top(), Row.Top);
  // A label sized to its text is as wide as the installed font makes it, so the design's figures
  // can't be demanded. It must only have room for its text on one line.
  if (Row.SizesToText) {
    const QFontMetrics Metrics(Widget->font());
    EXPECT_GE(Place.width(), Metrics.horizontalAdvance(ToQt(Row.Text.front())));
    EXPECT_GE(Place.height(), Metrics.height());
  } else {
    EXPECT_EQ(Place.width(), Row.Width);
    EXPECT_EQ(Place.height(), Row.Height);
    EXPECT_EQ(Control->Width(), Row.Width);
    EXPECT_EQ(Control->Height(), Row.Height);
  }

  // QRect::right() is left + width - 1 on both sides, so a control may end exactly at its parent's
  // edge. Memo2 ends at 16 + 377 - 1 = 392, within Panel5's 408.
  EXPECT_LE(Place.right(), Widget->parentWidget()->rect().right()) << "cut by its parent";
  EXPECT_LE(Place.bottom(), Widget->parentWidget()->rect().bottom()) << "cut by its parent";

  EXPECT_EQ(ShownText(Control, Row.Kind), Row.Text);
  EXPECT_EQ(Control->TabOrder(), Row.TabOrder);
  // A negative order marks the labels; they must refuse focus by click as well as by Tab.
  if (Row.TabOrder < 0) {
    EXPECT_EQ(Widget->focusPolicy(), Qt::NoFocus);
  }
}

// The control's name becomes the test's name. GoogleTest accepts only unique names of letters,
// digits and underscores there, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(AllVisible, ControlDesign, ::testing::ValuesIn(kControls),
                         [](const auto& Info) { return std::string(Info.param.Name); });

using WindowDesign = MainWindowTest;

// Compares the form's fields with its lookup by name. The list has 31 pairs and the component
// count is 31, so a component added without a field shows up as well.
TEST_F(WindowDesign, FieldsHoldTheThirtyOneControlsOfTheDesign) {
  const std::vector<std::pair<std::string, TComponent*>> Fields = {
      {"Memo1", Form1->Memo1},         {"Panel3", Form1->Panel3},
      {"Button1", Form1->Button1},     {"Button2", Form1->Button2},
      {"Button4", Form1->Button4},     {"Button5", Form1->Button5},
      {"Panel1", Form1->Panel1},       {"Label3", Form1->Label3},
      {"Panel2", Form1->Panel2},       {"Label4", Form1->Label4},
      {"Button6", Form1->Button6},     {"Button7", Form1->Button7},
      {"Button8", Form1->Button8},     {"Button9", Form1->Button9},
      {"Panel4", Form1->Panel4},       {"Panel5", Form1->Panel5},
      {"Label1", Form1->Label1},       {"Label2", Form1->Label2},
      {"Edit4", Form1->Edit4},         {"Edit5", Form1->Edit5},
      {"Button3", Form1->Button3},     {"Memo2", Form1->Memo2},
      {"ComboBox1", Form1->ComboBox1}, {"ComboBox2", Form1->ComboBox2},
      {"Button10", Form1->Button10},   {"Timer1", Form1->Timer1},
      {"Timer2", Form1->Timer2},       {"Button11", Form1->Button11},
      {"Label5", Form1->Label5},       {"Label6", Form1->Label6},
      {"Button12", Form1->Button12}};
  EXPECT_EQ(Form1->ComponentCount(), 31);
  for (const auto& [Name, Field] : Fields) {
    // Needed beside the next check: with a null field and an unknown name both sides would be null
    // and compare equal.
    EXPECT_NE(Field, nullptr) << Name;
    EXPECT_EQ(Form1->FindComponent(Name), Field) << Name;
  }
  EXPECT_EQ(Form1->Timer1->Owner(), Form1);
  EXPECT_EQ(Form1->Timer2->Owner(), Form1);
}

TEST_F(WindowDesign, WindowHasItsCaptionPlaceAndOuterSize) {
  QWidget* Window = WidgetOf(*Form1);
  ASSERT_TRUE(LoopUntil([&] { return Window->isVisible(); }));
  EXPECT_EQ(Form1->Caption(), "  Совместная работа двух нитей под управлением таймеров.");
  EXPECT_EQ(FromQt(Window->windowTitle()), Form1->Caption());
  // The outer size includes the title bar and borders, whereas QWidget::resize() sets the inner
  // size. The enlarging test has to allow for this difference.
  EXPECT_EQ(Window->frameGeometry(), QRect(235, 116, 971, 559));
  EXPECT_FALSE(Window->isMaximized());
  EXPECT_FALSE(Window->isMinimized());
}

// The icon holds its own 32 x 32 and 16 x 16 pictures of 16 colours each.
TEST_F(WindowDesign, IconHoldsAPictureForEachOfItsTwoSizes) {
  const QIcon Icon = WidgetOf(*Form1)->windowIcon();
  const QList<QSize> Sizes = Icon.availableSizes();
  ASSERT_EQ(Sizes.size(), 2);
  EXPECT_TRUE(Sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(Sizes.contains(QSize(16, 16)));
  for (const QSize& Size : Sizes) {
    const QImage Picture = Icon.pixmap(Size).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Picture.size(), Size);
    QSet<QRgb> Colours;
    for (int Y = 0; Y < Picture.height(); ++Y) {
      for (int X = 0; X < Picture.width(); ++X) {
        // Fully transparent pixels don't count as a colour of the picture. Alpha is part of a
        // QRgb, so one colour at two opacities would count as two.
        if (qAlpha(Picture.pixel(X, Y)) != 0) {
          Colours.insert(Picture.pixel(X, Y));
        }
      }
    }
    EXPECT_LE(Colours.size(), 16) << Size.width() << " x " << Size.height();
    EXPECT_GE(Colours.size(), 4) << "a picture, not a blank";
  }
  // Each size is its own drawing, not the other one scaled.
  const QImage Small = Icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage Scaled = Icon.pixmap(QSize(32, 32))
                            .toImage()
                            .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
  // QImage equality compares the format as well as the pixels. Both sides were therefore converted
  // to ARGB32, or they could differ for that reason alone.
  EXPECT_NE(Small, Scaled);
}

TEST_F(WindowDesign, DescriptionIsCentredOnSeveralLinesWithinItsWidth) {
  TLabel* Label = Form1->Label5;
  EXPECT_EQ(Label->Caption(), kDescription);
  // The one-letter word before "общим" is the Latin c.
  const std::string Before = Label->Caption().substr(0, Label->Caption().find(" общим"));
  // In UTF-8 the Latin letter is one byte and its Cyrillic lookalike two. With the Cyrillic one,
  // the last byte would not be 'c' and the byte before it would not be a space.
  EXPECT_EQ(Before.back(), 'c');
  EXPECT_EQ(Before[Before.size() - 2], ' ');

  auto* Widget = WidgetAs<QLabel>(*Label);
  EXPECT_TRUE(Widget->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(Widget->wordWrap());
  const QFontMetrics Metrics(Widget->font());
  // Wraps the text the way the label does, at the label's width of 909. The height of 1000 is
  // merely ample, so that the result shows how much the text really needs.
  const QRect Wrapped = Metrics.boundingRect(QRect(0, 0, 909, 1000),
                                             Qt::TextWordWrap | Qt::AlignHCenter, Widget->text());
  EXPECT_GE(Wrapped.height(), 2 * Metrics.lineSpacing()) << "one line only";
  EXPECT_LE(Wrapped.width(), 909);
  // The label is 41 pixels high. With lines of 13 pixels, for example, three take 39 and fit,
  // while a fourth would be clipped.
  EXPECT_LE(Wrapped.height(), Widget->height()) << "the last line is cut off";
}

TEST_F(WindowDesign, Panel5CaptionIsCoveredByTheReportList) {
  auto* Panel = WidgetOf(*Form1->Panel5);
  QWidget* Report = WidgetOf(*Form1->Memo2);
  EXPECT_EQ(Form1->Panel5->Caption(), "Panel5");
  const QFontMetrics Metrics(Panel->font());
  QRect Caption = Metrics.boundingRect(QStringLiteral("Panel5"));
  // Rebuilds where a centred caption would lie, in the panel's coordinates, which are also those
  // of Report->geometry(). The panel's centre is (204, 224), and the list covers 16 to 392 across
  // and 64 to 432 down.
  Caption.moveCenter(Panel->rect().center());
  EXPECT_TRUE(Report->isVisible());
  EXPECT_TRUE(Report->geometry().contains(Caption)) << "the caption shows beside the list";

  // Drawn, the panel's middle is the list's, not the caption's.
  const QImage Shown = Panel->grab().toImage();
  const QImage ListAlone = Report->grab().toImage();
  const QPoint Middle = Panel->rect().center();
  for (int Dx = -Caption.width() / 2; Dx <= Caption.width() / 2; ++Dx) {
    const QPoint P = Middle + QPoint(Dx, 0);
    // Subtracting the list's corner turns a panel point into a list point: (204, 224) becomes
    // (188, 160). The walk covers the caption's width along the middle row and stops at the first
    // differing pixel.
    ASSERT_EQ(Shown.pixel(P), ListAlone.pixel(P - Report->geometry().topLeft())) << Dx;
  }
}

// Which bars a list must show, with or without text to scroll.
struct TScrollBarCase {
  const char* Memo;
  bool Vertical;
  bool Horizontal;
};

class MemoScrollBars : public MainWindowTest,
                       public ::testing::WithParamInterface<TScrollBarCase> {};

// The bars as the user meets them: drawn inside the list from the start, and
// a click on the vertical bar's track below its handle pages the text on.
TEST_P(MemoScrollBars, AreOnTheListAndScrollIt) {
  auto* Memo = dynamic_cast<TMemo*>(ControlNamed(GetParam().Memo));
  ASSERT_NE(Memo, nullptr);
  auto* Edit = WidgetAs<TMemoWidget>(*Memo);
  ASSERT_TRUE(LoopUntil([&] { return Edit->isVisible(); }));
  // A bar's own position is relative to its direct parent, which need not be the list, so it is
  // mapped into the list before the test for lying inside. A bar of zero width or height doesn't
  // count as shown.
  const auto Shown = [Edit](QScrollBar* Bar) {
    return Bar->isVisible() && Bar->width() > 0 && Bar->height() > 0 &&
           Edit->rect().contains(QRect(Bar->mapTo(Edit, QPoint(0, 0)), Bar->size()));
  };
  // Checked while there is nothing to scroll and again with 200 lines, so a bar that appears or
  // vanishes as needed fails one of the two.
  EXPECT_EQ(Shown(Edit->verticalScrollBar()), GetParam().Vertical) << "with no text";
  EXPECT_EQ(Shown(Edit->horizontalScrollBar()), GetParam().Horizontal) << "with no text";

  for (int K = 0; K < 200; ++K) {
    Memo->Lines()->Add("line " + std::to_string(K));
  }
  QScrollBar* Bar = Edit->verticalScrollBar();
  // The wait lets the list work out its scroll range; until the maximum is above 0, a click on the
  // track has nowhere to scroll to.
  ASSERT_TRUE(LoopUntil([&] { return Bar->maximum() > 0; }));
  EXPECT_EQ(Shown(Bar), GetParam().Vertical) << "with more lines than fit";
  EXPECT_EQ(Shown(Edit->horizontalScrollBar()), GetParam().Horizontal)
      << "with more lines than fit";
  // What follows clicks the vertical bar, so a case without one ends here.
  if (!GetParam().Vertical) {
    return;
  }
  // Adding lines may have left the list scrolled down. From 0 the handle is at the top and, with
  // 200 lines, short, so a point three quarters down lies on the free track below it.
  Bar->setValue(0);
  const QPoint Track(Bar->width() / 2, Bar->height() * 3 / 4);
  QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Track);
  EXPECT_TRUE(LoopUntil([&] { return Bar->value() > 0; })) << "the click did not scroll";
  // Asks the list which line lies just inside its top left corner. This proves that the text
  // moved, not only the bar.
  EXPECT_GT(Edit->PosAt(QPoint(4, 4)).Line, 0) << "the first line still shows";
}

INSTANTIATE_TEST_SUITE_P(BothLists, MemoScrollBars,
                         ::testing::Values(TScrollBarCase{"Memo1", true, false},
                                           TScrollBarCase{"Memo2", true, true}),
                         [](const auto& Info) { return std::string(Info.param.Memo); });

TEST_F(WindowDesign, StartsWithNoWorkerStoppedTimersAndEmptyFields) {
  EXPECT_EQ(Worker1, nullptr);
  EXPECT_EQ(Worker2, nullptr);
  for (TComboBox* List : {Form1->ComboBox1, Form1->ComboBox2}) {
    EXPECT_EQ(List->ItemIndex(), 0);
    EXPECT_EQ(List->Text(), "Стоп");
    // The component and the widget are both asked, since the choice could be right in one and
    // stale in the other.
    EXPECT_EQ(FromQt(WidgetAs<QComboBox>(*List)->currentText()), "Стоп");
  }
  for (TTimer* Timer : {Form1->Timer1, Form1->Timer2}) {
    EXPECT_FALSE(Timer->Enabled());
    EXPECT_EQ(Timer->Interval(), 0u);
  }
  EXPECT_EQ(Form1->Panel1->ControlCount(), 0);
  EXPECT_EQ(Form1->Panel4->ControlCount(), 0);
  // The shared list has no line, while the report list has one empty line. The widget's row count
  // can't tell these apart: an emptied list also has one row, as the Clear test asserts.
  EXPECT_EQ(Lines(Form1->Memo1), std::vector<std::string>{});
  EXPECT_EQ(Lines(Form1->Memo2), std::vector<std::string>{""});
  auto* Report = WidgetAs<TMemoWidget>(*Form1->Memo2);
  EXPECT_EQ(Report->Text().Rows(), 1);
  EXPECT_EQ(Report->ShownRows(), std::vector<QString>{QString()});
  EXPECT_EQ(Form1->Edit4->Text(), "");
  EXPECT_EQ(Form1->Edit5->Text(), "");
}

TEST_F(WindowDesign, EnlargingTheWindowMovesAndSizesNoControl) {
  QWidget* Window = WidgetOf(*Form1);
  Window->resize(Window->width() + 400, Window->height() + 300);
  // Waits for the outer width to reach 971 + 400 = 1371, because the window system may apply a
  // resize later. Checking the controls sooner could pass before anything had changed.
  ASSERT_TRUE(LoopUntil([&] { return Window->frameGeometry().width() == 971 + 400; }));
  for (const TControlRow& Row : kControls) {
    QWidget* Widget = WidgetOf(*ControlNamed(Row.Name));
    EXPECT_EQ(Widget->pos(), QPoint(Row.Left, Row.Top)) << Row.Name;
    if (!Row.SizesToText) {
      EXPECT_EQ(Widget->size(), QSize(Row.Width, Row.Height)) << Row.Name;
    }
  }
}

// A real click (or, for a list, a real key) on each bound control runs its
// handler; the handler's effect is awaited, and must not be there before.
struct TBindingCase {
  // Names the test and also labels its watchdog, so it must be unique across both groups and the
  // window-wide cases.
  std::string Name;
  const char* Control;
  // Runs in the test body, long after the case was built. It has to look up Form1 and the workers
  // when called and must not capture them.
  std::function<void()> Prepare;
  // Called once before the input, when it must be false, and then polled until it is true. It
  // should therefore only read state.
  std::function<bool()> Done;
};

// Sets the interval first, so the timer starts with its real period and not with the 0 it has
// after start-up.
void StartTimer(TTimer* Timer, unsigned Interval) {
  Timer->SetInterval(Interval);
  Timer->SetEnabled(true);
}

// The fixture's view of a group, for the cases built before any window exists.
struct TGroupAccess : MainWindowTest {
  using MainWindowTest::Group;
  using MainWindowTest::Run;
};

// Called anew inside each closure, so that the group is looked up once the test's window exists.
TGroupView GroupNumber(int Number) {
  return TGroupAccess::Group(Number);
}

// Creates a worker and waits until it has come to rest suspended. G was taken before the creation
// and is polled after it, so its Worker must follow the live variable. A timeout is recorded as a
// failure, but the caller goes on.
void MakeWorker(const TGroupView& G) {
  TGroupAccess::Run(G.Create);
  EXPECT_TRUE(LoopUntil([&] { return G.Worker != nullptr && G.Worker->Suspended(); }));
}

const auto kNothing = [] {};

// Filled by position, and Delete comes before Resume: for group 1 that is "Button4", then
// "Button5".
struct TGroupControls {
  int Number;
  const char* Create;
  const char* Suspend;
  const char* Delete;
  const char* Resume;
  const char* Intervals;
  const char* Timer;
};

// Builds the six cases that both groups share. The closures capture the number N and not C, which
// is a temporary that is gone when they run; the names copied out of C are string literals and
// stay valid.
std::vector<TBindingCase> GroupCases(const TGroupControls& C) {
  const int N = C.Number;
  const std::string Group = "Group" + std::to_string(N);
  return {
      {"Create" + Group, C.Create, kNothing,
       [N] {
         const TGroupView G = GroupNumber(N);
         return G.Worker != nullptr && G.IdPanel->ControlCount() == 1;
       }},
      {"Suspend" + Group, C.Suspend, [N] { StartTimer(GroupNumber(N).Timer, 500); },
       [N] { return !GroupNumber(N).Timer->Enabled(); }},
      {"Delete" + Group, C.Delete, [N] { MakeWorker(GroupNumber(N)); },
       [N] { return GroupNumber(N).Worker == nullptr; }},
      {"Resume" + Group, C.Resume,
       [N] {
         // Index 2 is "500", matching the interval set next, and the timer stays off. If selecting
         // by code started it, the test's check before the input would fail.
         GroupNumber(N).Intervals->SetItemIndex(2);
         GroupNumber(N).Timer->SetInterval(500);
       },
       [N] { return GroupNumber(N).Timer->Enabled(); }},
      {"Interval" + Group, C.Intervals, kNothing,
       [N] {
         // One step down from index 0 selects "100", so both the running timer and its interval of
         // 100 are expected.
         const TGroupView G = GroupNumber(N);
         return G.Timer->Enabled() && G.Timer->Interval() == 100;
       }},
      {"Tick" + Group, C.Timer,
       [N] {
         // The worker must exist before the timer runs, as the ticks are what make it write.
         // Waiting for three lines shows that the timer keeps firing, not just once.
         MakeWorker(GroupNumber(N));
         StartTimer(GroupNumber(N).Timer, 100);
       },
       [] { return Form1->Memo1->Lines()->Count() >= 3; }},
  };
}

// Gives 6 + 6 + 4 = 16 cases: one set for each group and those that concern the whole window.
std::vector<TBindingCase> BindingCases() {
  std::vector<TBindingCase> Cases =
      GroupCases({1, "Button1", "Button2", "Button4", "Button5", "ComboBox1", "Timer1"});
  const std::vector<TBindingCase> Group2 =
      GroupCases({2, "Button6", "Button7", "Button8", "Button9", "ComboBox2", "Timer2"});
  Cases.insert(Cases.end(), Group2.begin(), Group2.end());
  const std::vector<TBindingCase> WindowWide = {
      {"SuspendAll", "Button11",
       [] {
         // Both timers run beforehand, so a handler that stops only one of them leaves Done false.
         StartTimer(Form1->Timer1, 500);
         StartTimer(Form1->Timer2, 500);
       },
       [] { return !Form1->Timer1->Enabled() && !Form1->Timer2->Enabled(); }},
      {"ResumeAll", "Button12",
       [] {
         // The two lists get different choices, each matching its own timer: index 2 with 500 and
         // index 3 with 1000.
         Form1->ComboBox1->SetItemIndex(2);
         Form1->ComboBox2->SetItemIndex(3);
         Form1->Timer1->SetInterval(500);
         Form1->Timer2->SetInterval(1000);
       },
       [] { return Form1->Timer1->Enabled() && Form1->Timer2->Enabled(); }},
      {"Info", "Button3", kNothing, [] { return Form1->Memo2->Lines()->Count() == 108; }},
      {"Clear", "Button10", [] { Form1->Memo1->Lines()->Add("line"); },
       [] { return Form1->Memo1->Lines()->Count() == 0; }},
  };
  Cases.insert(Cases.end(), WindowWide.begin(), WindowWide.end());
  return Cases;
}

class EventBinding : public MainWindowTest, public ::testing::WithParamInterface<TBindingCase> {};

TEST_P(EventBinding, RealInputRunsTheBoundHandler) {
  const TBindingCase& Case = GetParam();
  // Set up before Prepare, so that the preparation falls within the time limit too.
  TWatchdog Dog(Case.Name, std::chrono::seconds(60));
  Case.Prepare();
  ASSERT_FALSE(Case.Done()) << "the effect is there before the input";
  TComponent* Component = Form1->FindComponent(Case.Control);
  // Must be tried before TControl. A list is a control as well, and in the other order it would be
  // clicked instead of being given a key.
  if (auto* List = dynamic_cast<TComboBox*>(Component)) {
    // Key presses reach the window only while it is active.
    ASSERT_TRUE(ActivateMainWindow());
    ChooseNextByKeyboard(List);
  } else if (auto* Control = dynamic_cast<TControl*>(Component)) {
    Click(Control);
  }  // a timer ticks by itself
  EXPECT_TRUE(LoopUntil(Case.Done));
}

INSTANTIATE_TEST_SUITE_P(AllBound, EventBinding, ::testing::ValuesIn(BindingCases()),
                         [](const auto& Info) { return Info.param.Name; });

// Focus order by real Tab presses, starting from the shared list.
class FocusOrder : public MainWindowTest {
 protected:
  // The control whose widget holds the focus (a list's text field counts as
  // the list).
  static TControl* FocusedControl(const std::vector<TControl*>& Candidates) {
    // Climbs from the focused widget through its parents, so the nearest candidate wins. Gives
    // null when nothing has the focus or no ancestor is a candidate.
    for (QWidget* W = QApplication::focusWidget(); W != nullptr; W = W->parentWidget()) {
      for (TControl* Control : Candidates) {
        if (WidgetOf(*Control) == W) {
          return Control;
        }
      }
    }
    return nullptr;
  }

  // Expected holds each stop once, without the return to the start. The result has one entry more:
  // 18 stops without workers take 18 presses and give 19 entries, the last being Memo1 again.
  static std::vector<TControl*> Walk(const std::vector<TControl*>& Expected) {
    EXPECT_TRUE(ActivateMainWindow());
    Click(Form1->Memo1);
    EXPECT_TRUE(LoopUntil([&] { return FocusedControl(Expected) == Form1->Memo1; }));
    std::vector<TControl*> Seen{FocusedControl(Expected)};
    // One lap and back to the start.
    for (std::size_t K = 0; K < Expected.size(); ++K) {
      // The key goes to whatever has the focus at that moment, not to the control expected there,
      // so a wrong turn carries on and shows in the result.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Seen.push_back(FocusedControl(Expected));
    }
    return Seen;
  }

  // The lap that the TabOrder values of the table imply, ending where it began. Panel1 has order
  // 4, between Button5 and ComboBox1, so the identity edit inside it belongs at that point.
  static std::vector<TControl*> Order(TControl* IdEdit1) {
    std::vector<TControl*> Order{Form1->Memo1, Form1->Button1, Form1->Button2, Form1->Button4,
                                 Form1->Button5};
    if (IdEdit1 != nullptr) {
      Order.push_back(IdEdit1);
    }
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (TControl* Control :
         {static_cast<TControl*>(Form1->ComboBox1), static_cast<TControl*>(Form1->Button6),
          static_cast<TControl*>(Form1->Button7), static_cast<TControl*>(Form1->Button8),
          static_cast<TControl*>(Form1->Button9), static_cast<TControl*>(Form1->ComboBox2),
          static_cast<TControl*>(Form1->Edit4), static_cast<TControl*>(Form1->Edit5),
          static_cast<TControl*>(Form1->Button3), static_cast<TControl*>(Form1->Memo2),
          static_cast<TControl*>(Form1->Button10), static_cast<TControl*>(Form1->Button11),
          static_cast<TControl*>(Form1->Button12), static_cast<TControl*>(Form1->Memo1)}) {
      Order.push_back(Control);
    }
    return Order;
  }

  // Names are compared instead of pointers so that a failure reads as a list of controls. A focus
  // outside the candidates appears as "(other)".
  static std::vector<std::string> Names(const std::vector<TControl*>& Controls) {
    std::vector<std::string> Result;
    for (TControl* Control : Controls) {
      Result.push_back(Control == nullptr ? "(other)" : Control->Name());
    }
    return Result;
  }
};

TEST_F(FocusOrder, TabWalksTheWindowWithoutWorkers) {
  const std::vector<TControl*> Expected = Order(nullptr);
  // Drops the closing Memo1, which Order adds as the end of the lap; Walk makes that step itself.
  const std::vector<TControl*> Candidates(Expected.begin(), Expected.end() - 1);
  EXPECT_EQ(Names(Walk(Candidates)), Names(Expected));
}

TEST_F(FocusOrder, TabReachesTheIdentityEditAtItsPanelsPlace) {
  Run(&TForm1::Button1Click);
  // Waits for the edit as well as the worker, because Order needs a real control to put in its
  // place.
  ASSERT_TRUE(LoopUntil([] { return Worker1 != nullptr && Worker1->IdEdit() != nullptr; }));
  // The walk is compared by name, so the edit needs one that tells it from the other stops.
  Worker1->IdEdit()->SetName("IdEdit1");
  const std::vector<TControl*> Expected = Order(Worker1->IdEdit());
  const std::vector<TControl*> Candidates(Expected.begin(), Expected.end() - 1);
  EXPECT_EQ(Names(Walk(Candidates)), Names(Expected));
}

// The Clear command.
struct TPass {
  std::string Id;
  int Count;
};

// "<prefix>ID:<id>  count=<n>  d(ms)=<span>"
TPass ParsePass(const std::string& Line) {
  // Must match the whole line, with any number of leading spaces. "  ID:4120  count=7  d(ms)=101"
  // gives the id "4120" and the count 7.
  static const std::regex Pattern(R"(^ *ID:(\d+)  count=(\d+)  d\(ms\)=\d+$)");
  std::smatch Match;
  if (!std::regex_match(Line, Match, Pattern)) {
    // Fails the test without ending it, and the count of -1 can't be mistaken for a real one,
    // since the pattern admits digits only.
    ADD_FAILURE() << "not a pass line: " << Line;
    return {"", -1};
  }
  return {Match[1], std::stoi(Match[2])};
}

std::map<std::string, int> LastCounts() {
  std::map<std::string, int> Last;
  for (const std::string& Line : LinesOf(*Form1->Memo1->Lines())) {
    const TPass Pass = ParsePass(Line);
    Last[Pass.Id] = Pass.Count;
  }
  return Last;
}

using ClearCommand = MainWindowTest;

TEST_F(ClearCommand, RightAfterStartUpChangesNothingAndShowsNoMessage) {
  // Has to exist before the click, in order to count a message box that the command might open.
  TModalCloser Closer;
  Click(Form1->Button10);
  EXPECT_EQ(Closer.Count(), 0);
  EXPECT_EQ(Lines(Form1->Memo1), std::vector<std::string>{});
  EXPECT_EQ(Lines(Form1->Memo2), std::vector<std::string>{""});
  EXPECT_EQ(Form1->Edit4->Text(), "");
  EXPECT_EQ(Form1->Edit5->Text(), "");
  EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(Form1->ComboBox2->ItemIndex(), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Timer2->Enabled());
  EXPECT_EQ(Worker1, nullptr);
  EXPECT_EQ(Worker2, nullptr);
}

TEST_F(ClearCommand, EmptiesTheRunningListAndTheCountsGoOn) {
  TWatchdog Dog("clear while both run", std::chrono::seconds(90));
  ASSERT_TRUE(ActivateMainWindow());
  Click(Form1->Button1);
  Click(Form1->Button6);
  ChooseNextByKeyboard(Form1->ComboBox1);
  ChooseNextByKeyboard(Form1->ComboBox2);
  ASSERT_TRUE(Form1->Timer1->Enabled() && Form1->Timer2->Enabled());
  // Two ids must be present before the first and last entries can stand for different workers.
  // Counts of 2 or more make sure that both have written repeatedly before the list is cleared.
  ASSERT_TRUE(LoopUntil([] {
    const auto Last = LastCounts();
    return Last.size() == 2 && Last.begin()->second >= 2 && Last.rbegin()->second >= 2;
  }));
  Click(Form1->Button3);
  // Typing into the field gives it a content of its own, so the later comparison also notices if
  // Clear refills it.
  QTest::keyClicks(WidgetOf(*Form1->Edit4), "42");
  const std::vector<std::string> Report = Lines(Form1->Memo2);
  const std::string Pid = Form1->Edit4->Text();
  const std::string Tid = Form1->Edit5->Text();
  // Taken last, directly before the click: a pass written in between would shift the expected next
  // count by one.
  const std::map<std::string, int> Before = LastCounts();

  Click(Form1->Button10);
  EXPECT_EQ(LineCount(), 0);
  auto* Shared = WidgetAs<TMemoWidget>(*Form1->Memo1);
  // Even with no lines the widget keeps one empty row, so 1 is the right number here while
  // LineCount() is 0.
  EXPECT_EQ(Shared->Text().Rows(), 1);
  EXPECT_EQ(Shared->Text().Row(0), "");
  EXPECT_EQ(Shared->ShownRows(), std::vector<QString>{QString()});
  EXPECT_EQ(Lines(Form1->Memo2), Report);
  EXPECT_EQ(Form1->Edit4->Text(), Pid);
  EXPECT_EQ(Form1->Edit5->Text(), Tid);
  for (TComboBox* List : {Form1->ComboBox1, Form1->ComboBox2}) {
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(List->Text(), "100");
  }
  EXPECT_TRUE(Form1->Timer1->Enabled() && Form1->Timer2->Enabled());

  // Each worker's first line after the clear carries the next count.
  std::map<std::string, int> First;
  ASSERT_TRUE(LoopUntil([&] {
    for (const std::string& Line : LinesOf(*Form1->Memo1->Lines())) {
      const TPass Pass = ParsePass(Line);
      // The whole list is read again on each poll, but emplace leaves an existing id alone. The
      // first count after the clear therefore stays, however many passes follow.
      First.emplace(Pass.Id, Pass.Count);
    }
    return First.size() == 2;
  }));
  ASSERT_EQ(First.size(), Before.size());
  for (const auto& [Id, Count] : Before) {
    // If the last count before the clear was 5, the first one after it must be 6. An id that is
    // missing from First would be inserted with 0 and fail here.
    EXPECT_EQ(First[Id], Count + 1) << "worker " << Id;
  }
}

}  // namespace
