// Pasting into every text control by its keys, whatever the clipboard holds:
// no owner, data without a format, an image, or a lot of text. What is pasted
// into the memo comes back from its copy and its cut as it was pasted.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "MemoWidget.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::WidgetAs;
using Smt::WidgetOf;

using namespace Qt::StringLiterals;

namespace {

// Two parameterised suites send simulated keys to controls on a shown form and compare the
// resulting text, and the clipboard, with values known beforehand. In the first, a case combines a
// target, a source and a pair of keys: Offer fills the clipboard and returns what the paste should
// add, and the controls that are not the target must keep their text. The second takes the rows of
// a table through paste, copy, cut and a second paste in one memo. Both work on the application's
// one clipboard, so order matters: a key pastes whatever the step before it left there.
enum class TTarget { Memo, Edit, ComboBox };
enum class TSource { Nothing, NoFormat, Image, Text };
enum class TKeys { CtrlV, ShiftInsert };

// The enumerator's value is the index into the array, here and in the two overloads below, so the
// names must stand in the order of the enum, and a new enumerator needs its name here too.
const char* Name(TTarget T) {
  const char* Names[] = {"Memo", "Edit", "ComboBox"};
  return Names[static_cast<int>(T)];
}
const char* Name(TSource S) {
  const char* Names[] = {"Nothing", "NoFormat", "Image", "Text"};
  return Names[static_cast<int>(S)];
}
const char* Name(TKeys K) {
  const char* Names[] = {"CtrlV", "ShiftInsert"};
  return Names[static_cast<int>(K)];
}

// A megabyte for the memo in lines of a hundred characters; one line of
// 200,000 for the single-line fields.
std::string LargeText(TTarget T) {
  std::string Text;
  if (T == TTarget::Memo) {
    // 1,048,576 / 100 gives 10,485 lines of 99 letters. The line feed is the hundredth character
    // and goes before each line but the first, so the text has 1,048,499 characters and no empty
    // last line.
    for (int Line = 0; Line < (1 << 20) / 100; ++Line) {
      Text += (Line == 0 ? "" : "\n") + std::string(99, static_cast<char>('a' + Line % 26));
    }
  } else {
    // A QLineEdit left at its default limit of 32,767 characters would cut this text short.
    for (int I = 0; I < 200000; ++I) {
      Text += static_cast<char>('a' + I % 26);
    }
  }
  return Text;
}

// Puts Source on the clipboard; gives the text a paste should add.
std::string Offer(TSource Source, TTarget Target) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  switch (Source) {
    case TSource::Nothing:
      Clipboard->clear();
      return "";
    case TSource::NoFormat:
      // The clipboard takes ownership of the QMimeData, so nothing here deletes it.
      Clipboard->setMimeData(new QMimeData);
      return "";
    case TSource::Image: {
      // Only image data is set, no text beside it, so a text control has nothing to insert.
      auto* Data = new QMimeData;
      QImage Picture(8, 8, QImage::Format_RGB32);
      Picture.fill(Qt::red);
      Data->setImageData(Picture);
      Clipboard->setMimeData(Data);
      return "";
    }
    case TSource::Text: {
      const std::string Text = LargeText(Target);
      Clipboard->setText(QString::fromStdString(Text));
      return Text;
    }
  }
  return "";
}

// The controls are made in the test body, so Text and Field may be called only after that: until
// then the three pointers are null.
class PasteTest : public TShownFormTest,
                  public ::testing::WithParamInterface<std::tuple<TTarget, TSource, TKeys>> {
 protected:
  // The control's whole text, lines joined by line feeds.
  std::string Text(TTarget T) const {
    switch (T) {
      case TTarget::Memo: {
        std::string Joined;
        for (int I = 0; I < Memo->Lines()->Count(); ++I) {
          Joined += (I == 0 ? "" : "\n") + Memo->Lines()->Strings(I);
        }
        return Joined;
      }
      case TTarget::Edit:
        return Edit->Text();
      case TTarget::ComboBox:
        return Combo->Text();
    }
    return "";
  }
  QWidget* Field(TTarget T) const {
    switch (T) {
      case TTarget::Memo:
        return WidgetOf(*Memo);
      case TTarget::Edit:
        return WidgetOf(*Edit);
      case TTarget::ComboBox:
        // A combo box edits its text in an inner line edit, which is the widget that has to get
        // the focus and the keys.
        return WidgetAs<QComboBox>(*Combo)->lineEdit();
    }
    return nullptr;
  }

  TMemo* Memo = nullptr;
  TEdit* Edit = nullptr;
  TComboBox* Combo = nullptr;
};

TEST_P(PasteTest, InsertsTheTextOrNothing) {
  const auto [Target, Source, Keys] = GetParam();
  // All three controls are made in every case, so that a paste that lands in the wrong one shows.
  Memo = Make<TMemo>(Form, 10, 10, 233, 200);
  Edit = Make<TEdit>(Form, 260, 10, 105, 21);
  Combo = Make<TComboBox>(Form, 260, 40, 65, 21);
  Memo->Lines()->Add("start");
  Edit->SetText("start");
  Combo->SetText("start");

  QWidget* Widget = Field(Target);
  Widget->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Widget->hasFocus(); }));
  // The caret goes behind "start", since the expected text is "start" with the pasted text after
  // it.
  QTest::keyClick(Widget, Qt::Key_End, Qt::ControlModifier);
  const std::string Added = Offer(Source, Target);
  if (Keys == TKeys::CtrlV) {
    QTest::keyClick(Widget, Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClick(Widget, Qt::Key_Insert, Qt::ShiftModifier);
  }
  QCoreApplication::processEvents();

  // Compared inside EXPECT_TRUE so that a failure prints two lengths and not a megabyte of text;
  // the 5 is the length of "start".
  EXPECT_TRUE(Text(Target) == "start" + Added)
      << Text(Target).size() << " characters, expected " << 5 + Added.size();
  for (TTarget Other : {TTarget::Memo, TTarget::Edit, TTarget::ComboBox}) {
    if (Other != Target) {
      EXPECT_EQ(Text(Other), "start") << Name(Other);
    }
  }
}

// 3 targets, 4 sources and 2 pairs of keys make 24 cases, with names such as
// Memo_Image_ShiftInsert.
INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest,
                         ::testing::Combine(::testing::Values(TTarget::Memo, TTarget::Edit,
                                                              TTarget::ComboBox),
                                            ::testing::Values(TSource::Nothing, TSource::NoFormat,
                                                              TSource::Image, TSource::Text),
                                            ::testing::Values(TKeys::CtrlV, TKeys::ShiftInsert)),
                         [](const auto& Info) {
                           return std::string(Name(std::get<0>(Info.param))) + "_" +
                                  Name(std::get<1>(Info.param)) + "_" +
                                  Name(std::get<2>(Info.param));
                         });

// Line breaks of every kind come back as line feeds, and NUL, which no text
// on a clipboard can carry, as the picture the screen shows for it; every
// other character comes back as itself, a picture the text holds included.
struct TRoundTrip {
  // It also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  std::u16string Pasted;
  std::vector<std::string> Lines;  // what the list holds after the paste
  std::u16string Copied;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
// control characters.
void PrintTo(const TRoundTrip& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// Lines are UTF-8, the other texts UTF-16. In "Breaks", CR LF counts as one break, so four breaks
// give five lines; vertical tab, form feed and U+0085 in other rows break nothing. "Nul" passes
// its length of 3, because a string built from the bare literal would end at the NUL after one
// character.
const TRoundTrip kRoundTrips[] = {
    {"Tab", u"a\tb\t", {"a\tb\t"}, u"a\tb\t"},
    {"SoftHyphen", u"co\u00ADop", {"co\u00ADop"}, u"co\u00ADop"},
    {"BellEscapeDelete", u"\aring\x1B[0m\x7F", {"\aring\x1B[0m\x7F"}, u"\aring\x1B[0m\x7F"},
    {"OtherC0", u"\x01\x08\v\f\x1F", {"\x01\x08\v\f\x1F"}, u"\x01\x08\v\f\x1F"},
    {"C1",
     u"\u0080\u0085\u0098\u009B\u009F",
     {"\u0080\u0085\u0098\u009B\u009F"},
     u"\u0080\u0085\u0098\u009B\u009F"},
    {"FrameMarks", u"\uFDD0x\uFDD1", {"\uFDD0x\uFDD1"}, u"\uFDD0x\uFDD1"},
    // The same pictures the screen shows for controls, held as themselves.
    {"Pictures",
     u"\u2409\u2400\u2421\u2027\u2426\u2424\u00B6",
     {"\u2409\u2400\u2421\u2027\u2426\u2424\u00B6"},
     u"\u2409\u2400\u2421\u2027\u2426\u2424\u00B6"},
    {"PicturesBesideTheirControls",
     u"\t\u2409\t|\u00AD\u2027",
     {"\t\u2409\t|\u00AD\u2027"},
     u"\t\u2409\t|\u00AD\u2027"},
    {"Lines",
     u"one\ttab\ntwo\a\n\u0098",
     {"one\ttab", "two\a", "\u0098"},
     u"one\ttab\ntwo\a\n\u0098"},
    {"Breaks", u"a\r\nb\rc\u2028d\u2029e", {"a", "b", "c", "d", "e"}, u"a\nb\nc\nd\ne"},
    {"Nul", std::u16string(u"a\0b", 3), {std::string("a\0b", 3)}, u"a\u2400b"},
};

class MemoRoundTrip : public TShownFormTest, public ::testing::WithParamInterface<TRoundTrip> {
 protected:
  void SetUp() override {
    TShownFormTest::SetUp();
    Memo = Make<TMemo>(Form, 10, 10, 300, 200);
    Edit()->setFocus();
    ASSERT_TRUE(LoopUntil([&] { return Edit()->hasFocus(); }));
  }
  Smt::TMemoWidget* Edit() const { return WidgetAs<Smt::TMemoWidget>(*Memo); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      Result.push_back(Memo->Lines()->Strings(I));
    }
    return Result;
  }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
  // The marker replaces the previous copy, so a key that copies nothing fails the comparison
  // instead of passing on old text. Keys that paste must not go through here, or they would paste
  // the marker.
  void Key(Qt::Key Code, Qt::KeyboardModifiers Modifiers) {
    QGuiApplication::clipboard()->setText(u"<not copied>"_s);
    QTest::keyClick(Edit(), Code, Modifiers);
  }

  TMemo* Memo = nullptr;
};

TEST_P(MemoRoundTrip, CopyAndCutGiveBackWhatWasPasted) {
  const TRoundTrip& Case = GetParam();
  const QString Pasted = QString::fromStdU16String(Case.Pasted);
  const QString Copied = QString::fromStdU16String(Case.Copied);
  for (TKeys Keys : {TKeys::CtrlV, TKeys::ShiftInsert}) {
    SCOPED_TRACE(Name(Keys));
    // The memo starts empty even if a failed check in the round before left text in it.
    Memo->Clear();
    QGuiApplication::clipboard()->setText(Pasted);
    if (Keys == TKeys::CtrlV) {
      QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(Edit(), Qt::Key_Insert, Qt::ShiftModifier);
    }
    EXPECT_EQ(Lines(), Case.Lines);

    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    // The selection is made once for three keys: copying has to leave it standing for Ctrl+Insert
    // and then for the cut, which empties the list.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), Copied) << "Ctrl+C";
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), Copied) << "Ctrl+Insert";
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), Copied) << "Ctrl+X";
    EXPECT_EQ(Memo->Lines()->Count(), 0);

    // Pasted again, the copy gives its own lines.
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    // Worked out from Copied and not taken from Case.Lines, because the two differ for NUL: the
    // first paste holds the NUL itself, the second the picture U+2400 that the cut put on the
    // clipboard.
    std::vector<std::string> Again;
    for (const QString& Line : Copied.split(u'\n')) {
      Again.push_back(Line.toStdString());
    }
    EXPECT_EQ(Lines(), Again);
    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Clipboard(), Copied) << "Shift+Delete";
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, MemoRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
