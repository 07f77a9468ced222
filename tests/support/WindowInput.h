// Real keyboard input to the main window: making it the active window and
// choosing an item of an interval list the way a user does.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "ControlsQt.h"
#include "StdCtrls.h"
#include "Unit1.h"
#include "support/QtLoop.h"

inline bool ActivateMainWindow() {
  QWidget* Window = Smt::WidgetOf(*Form1);
  Window->activateWindow();
  return QTest::qWaitForWindowActive(Window);
}

// Opens the drop-down with Alt+Down and walks it with the arrow keys; the
// popup takes no mouse release for a while after it opens, keys it takes at once.
inline bool ChooseByDropDown(TComboBox* List, int Index) {
  auto* Box = Smt::WidgetAs<QComboBox>(*List);
  QTest::keyClick(Box, Qt::Key_Down, Qt::AltModifier);
  QAbstractItemView* View = Box->view();
  if (!LoopUntil([View] { return View->isVisible(); })) {
    return false;
  }
  const int Steps = Index - Box->currentIndex();
  for (int K = 0; K < std::abs(Steps); ++K) {
    QTest::keyClick(View, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
  }
  QTest::keyClick(View, Qt::Key_Return);
  return LoopUntil([View] { return !View->isVisible(); });
}

// Down on the closed list chooses the next item at once.
inline void ChooseNextByKeyboard(TComboBox* List) {
  QTest::keyClick(Smt::WidgetOf(*List), Qt::Key_Down);
}
