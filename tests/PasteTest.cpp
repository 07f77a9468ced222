// Pasting into every text control by its keys, whatever the clipboard holds:
// no owner, data without a format, an image, or a lot of text.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <tuple>

#include "StdCtrls.h"
#include "support/TestForm.h"

namespace {

enum class TTarget { Memo, Edit, ComboBox };
enum class TSource { Nothing, NoFormat, Image, Text };
enum class TKeys { CtrlV, ShiftInsert };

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
    for (int Line = 0; Line < (1 << 20) / 100; ++Line) {
      Text += (Line == 0 ? "" : "\n") + std::string(99, static_cast<char>('a' + Line % 26));
    }
  } else {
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
      Clipboard->setMimeData(new QMimeData);
      return "";
    case TSource::Image: {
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
  Memo = Make<TMemo>(Form, 10, 10, 233, 200);
  Edit = Make<TEdit>(Form, 260, 10, 105, 21);
  Combo = Make<TComboBox>(Form, 260, 40, 65, 21);
  Memo->Lines()->Add("start");
  Edit->SetText("start");
  Combo->SetText("start");

  QWidget* Widget = Field(Target);
  Widget->setFocus();
  ASSERT_TRUE(LoopUntil([&] { return Widget->hasFocus(); }));
  QTest::keyClick(Widget, Qt::Key_End, Qt::ControlModifier);
  const std::string Added = Offer(Source, Target);
  if (Keys == TKeys::CtrlV) {
    QTest::keyClick(Widget, Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClick(Widget, Qt::Key_Insert, Qt::ShiftModifier);
  }
  QCoreApplication::processEvents();

  EXPECT_TRUE(Text(Target) == "start" + Added)
      << Text(Target).size() << " characters, expected " << 5 + Added.size();
  for (TTarget Other : {TTarget::Memo, TTarget::Edit, TTarget::ComboBox}) {
    if (Other != Target) {
      EXPECT_EQ(Text(Other), "start") << Name(Other);
    }
  }
}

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

}  // namespace
