// The peer of the main window, written directly on Qt Widgets: the same 31
// controls at the same places, the two worker groups with the same commands.
// The Info report has no peer; its button is there and does nothing.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <array>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TPeerWorker;

// The application font, as the application sets it.
void UsePeerFont();

class TPeerWindow : public QWidget {
 public:
  struct TGroup {
    TPeerWorker* Worker = nullptr;
    QPointer<QLineEdit> IdEdit;
    QTimer* Timer = nullptr;
    QComboBox* Intervals = nullptr;
    QWidget* IdPanel = nullptr;
    QString Prefix;
    std::array<QPushButton*, 4> Buttons{};  // create, suspend, delete, resume
  };

  TPeerWindow();
  ~TPeerWindow() override;

  QPlainTextEdit* SharedList() const { return FMemo1; }
  TGroup& Group(int Index) { return FGroups[Index]; }

  void Create(TGroup& G);
  void Suspend(TGroup& G);
  void Resume(TGroup& G);
  void Delete(TGroup& G);
  void ChooseInterval(TGroup& G);

 private:
  void MakeGroup(TGroup& G, QWidget* Box, const char* Number, const char* IdName);

  QPlainTextEdit* FMemo1 = nullptr;
  std::array<TGroup, 2> FGroups;
};
