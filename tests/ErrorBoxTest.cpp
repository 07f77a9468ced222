// The error box: its text rule, and exceptions escaping handlers.
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "Dispatch.h"
#include "DisplayCheck.h"
#include "StdCtrls.h"
#include "support/TestForm.h"

using Smt::DispatchEvent;
using Smt::ErrorBoxText;
using Smt::WidgetOf;

namespace {

// Each row pairs a message with the text the box must show for it, so a new ending is tested by
// adding a row and nothing else.
struct TTextCase {
  const char* Message;
  const char* Shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<TTextCase> {};

// The order meant is that of character codes: a full stop is 0x2E, so a message gets one only if
// its last character has a higher code.
TEST_P(ErrorBoxTextTest, AddsAFullStopAfterCharactersThatComeAfterIt) {
  EXPECT_EQ(ErrorBoxText(GetParam().Message), GetParam().Shown);
}

// "path/" gains a stop because '/' is 0x2F, while ')' (0x29), ',' (0x2C) and '-' (0x2D) come
// before it and "done." ends in the stop itself. The Cyrillic row ends in the UTF-8 byte 0xB0,
// which is above 0x2E only when read as unsigned. The empty message has no last character and
// stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTextTest,
    ::testing::Values(TTextCase{"Thread Error", "Thread Error."}, TTextCase{"code 5", "code 5."},
                      TTextCase{"done.", "done."}, TTextCase{"(see above)", "(see above)"},
                      TTextCase{"a-", "a-"}, TTextCase{"a,", "a,"}, TTextCase{"ends!", "ends!"},
                      TTextCase{"path/", "path/."}, TTextCase{"Ошибка", "Ошибка."},
                      TTextCase{"", ""}));

using DispatchTest = TShownFormTest;

// Throw is a callable because the type thrown differs from row to row. Name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct TEscapeCase {
  const char* Name;
  std::function<void()> Throw;
  const char* Shown;
};

class DispatchEscapeTest : public TShownFormTest,
                           public ::testing::WithParamInterface<TEscapeCase> {};

TEST_P(DispatchEscapeTest, ShowsTheErrorBoxAndReturns) {
  // Must exist before the dispatch, as the box opens and closes inside that call.
  TModalCloser Closer;
  DispatchEvent([](TObject*) { GetParam().Throw(); }, nullptr);
  EXPECT_EQ(Closer.Count(), 1);
  EXPECT_EQ(Closer.Box().Text, GetParam().Shown);
  EXPECT_EQ(Closer.Box().Caption, Application->Title());
  EXPECT_EQ(Closer.Box().Icon, QMessageBox::Critical);
  EXPECT_EQ(Closer.Box().ButtonCount, 1);
}

// "bad (3)" ends in ')' and gets no stop. An int carries no message, so a fixed text stands in for
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchEscapeTest,
    ::testing::Values(
        TEscapeCase{"PlatformException", [] { throw EThread("Thread Error: no such thread"); },
                    "Thread Error: no such thread."},
        TEscapeCase{"StandardException", [] { throw std::runtime_error("bad (3)"); }, "bad (3)"},
        TEscapeCase{"Anything", [] { throw 42; }, "Unknown exception."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(DispatchTest, AClickWhoseHandlerFailsShowsTheBoxAndTheWindowCarriesOn) {
  auto* Button = Make<TButton>(Form, 10, 10, 80, 25);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) {
    // Counted before the throw, so the second click finds 2 and returns normally.
    if (++Clicks == 1) {
      throw Exception("Not enough timers available");
    }
  };
  TModalCloser Closer;
  QTest::mouseClick(WidgetOf(*Button), Qt::LeftButton);
  EXPECT_EQ(Closer.Box().Text, "Not enough timers available.");
  QTest::mouseClick(WidgetOf(*Button), Qt::LeftButton);
  EXPECT_EQ(Clicks, 2);
  // Still one box after two clicks: the second one raised nothing.
  EXPECT_EQ(Closer.Count(), 1);
}

TEST(ApplicationTitleTest, IsTheExecutablesFileName) {
  // The literal is the test executable's own name; renaming that target means changing it here.
  EXPECT_EQ(Application->Title(), "platform_tests");
}

// A null pointer is an unset value and "" one that is set but empty; the first two rows want the
// same answer for both.
struct TDisplayCase {
  const char* Display;
  const char* Wayland;
  const char* Platform;
  bool Available;
};

class DisplayTest : public ::testing::TestWithParam<TDisplayCase> {};

TEST_P(DisplayTest, NeedsADisplayUnlessThePlatformDrawsElsewhere) {
  const TDisplayCase& C = GetParam();
  EXPECT_EQ(Smt::DisplayAvailable(C.Display, C.Wayland, C.Platform), C.Available);
}

// "xcb" needs a display, so it fails alone and passes with ":1". Options after a colon do not hide
// the platform's name, and in a list split by semicolons one entry that needs no display is
// enough.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTest,
                         ::testing::Values(TDisplayCase{nullptr, nullptr, nullptr, false},
                                           TDisplayCase{"", "", "", false},
                                           TDisplayCase{":0", nullptr, nullptr, true},
                                           TDisplayCase{nullptr, "wayland-0", nullptr, true},
                                           TDisplayCase{nullptr, nullptr, "xcb", false},
                                           TDisplayCase{nullptr, nullptr, "offscreen", true},
                                           TDisplayCase{nullptr, nullptr, "vnc:size=800x600", true},
                                           TDisplayCase{nullptr, nullptr, "wayland;minimal", true},
                                           TDisplayCase{":1", nullptr, "xcb", true}));

}  // namespace
