// A shown, active window to put controls in.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ControlsQt.h"
#include "Forms.h"
#include "support/QtLoop.h"

// Gives each test a form that is exposed and active before the body runs, so window-level input
// and focus work on controls added through Make.
class TShownFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(50, 50, 500, 400);
    Form->Show();
    QWidget* Window = Smt::WidgetOf(*Form);
    // A fatal failure here skips the test body, but TearDown still runs, so Form must already be
    // set.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  }
  void TearDown() override {
    Form->Destroy();
    // Deferred deletions otherwise wait for an event loop and could run during the next test.
    FlushDeferredDeletes();
  }

  template <class T>
  T* Make(TWinControl* Parent, int Left, int Top, int Width, int Height) {
    auto* Control = new T(Parent);
    Control->SetParent(Parent);
    Control->SetBounds(Left, Top, Width, Height);
    return Control;
  }

  TForm* Form = nullptr;
};
