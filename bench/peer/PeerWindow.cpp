/*
 * Builds a window of fixed pixel geometry and drives two independent worker groups from the main
 * thread. MakeGroup wires a group's buttons, interval box and timer to the commands, which take
 * the group by reference. Resume, ChooseInterval and the timer wake the worker, whose line comes
 * back to this thread and is appended to the shared list. The timer is separate from the worker
 * and can tick without one, so Worker is checked before use. Ending a worker needs this thread's
 * event loop, because the worker may be waiting for its line to be taken.
 */
#include "PeerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "PeerWorker.h"

namespace {

// Milliseconds by position in the interval box, so the order must match the items added in
// MakeGroup: index 3 is "1000". Zero stands for the stop entry.
constexpr std::array<int, 6> kIntervals{0, 100, 500, 1000, 1500, 2000};

const char* const kDescription =
    "В данном приложении рассматриваются совместная работа двух нитей c общим ресурсом TMemo "
    "посредством Synchronize - вызовов. Кроме того, показано динамическое создание монопольно "
    "используемых компонентов и вариант ликвидации этих компонентов посредством обработчика "
    "события OnTerminate.";

// Returns the widget with its own type, so that creating, placing and connecting can be one
// expression. The position is relative to the parent, which also owns the widget.
template <class W>
W* Place(W* Widget, int Left, int Top, int Width, int Height) {
  Widget->setGeometry(Left, Top, Width, Height);
  return Widget;
}

QLabel* Label(QWidget* Parent, const char* Text, int Left, int Top, int Width, int Height) {
  return Place(new QLabel(QString::fromUtf8(Text), Parent), Left, Top, Width, Height);
}

QPushButton* Button(QWidget* Parent, const char* Text, int Left, int Top, int Width, int Height) {
  return Place(new QPushButton(QString::fromUtf8(Text), Parent), Left, Top, Width, Height);
}

// A raised panel; a label is a frame that can show the caption.
QLabel* Panel(QWidget* Parent, const char* Caption, const char* Name, int Left, int Top, int Width,
              int Height) {
  QLabel* Frame = Label(Parent, Caption, Left, Top, Width, Height);
  Frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Frame->setAlignment(Qt::AlignCenter);
  Frame->setAccessibleName(QString::fromUtf8(Name));
  return Frame;
}

QPlainTextEdit* Memo(QWidget* Parent, const char* Name, int Left, int Top, int Width, int Height,
                     bool BothBars) {
  auto* Edit = Place(new QPlainTextEdit(Parent), Left, Top, Width, Height);
  Edit->setTabChangesFocus(true);
  // Without this the document would keep undo data for the lines appended to it.
  Edit->setUndoRedoEnabled(false);
  Edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Edit->setHorizontalScrollBarPolicy(BothBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Edit->setAccessibleName(QString::fromUtf8(Name));
  return Edit;
}

}  // namespace

void UsePeerFont() {
  QFont Font;
  Font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  Font.setStyleHint(QFont::SansSerif);
  // A size in pixels does not scale with the screen's DPI as points would, which matters because
  // the controls have fixed pixel sizes.
  Font.setPixelSize(11);
  QApplication::setFont(Font);
}

TPeerWindow::TPeerWindow() {
  setWindowTitle(QString::fromUtf8("  Совместная работа двух нитей под управлением таймеров."));
  setWindowIcon(QIcon(QStringLiteral(":/smthreads.ico")));
  setGeometry(235, 116, 971, 559);

  QLabel* Description = Label(this, kDescription, 28, 14, 909, 41);
  Description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Description->setWordWrap(true);
  Label(this, "Совместный ресурс TMemo", 304, 72, 141, 13);
  FMemo1 = Memo(this, "Shared list", 304, 96, 233, 393, false);

  FGroups[0].Prefix = QString();
  // Ten leading spaces set the second group's lines apart in the list that both groups write to.
  FGroups[1].Prefix = QString(10, u' ');
  MakeGroup(FGroups[0], Panel(this, "", "Group 1", 32, 72, 257, 177), "1", "Thread id, group 1");
  MakeGroup(FGroups[1], Panel(this, "", "Group 2", 32, 312, 257, 177), "2", "Thread id, group 2");

  QLabel* Info = Panel(this, "Panel5", "Information", 544, 72, 409, 449);
  Label(Info, "ProcessId (PID)", 111, 16, 74, 13);
  Label(Info, "Process ThreadId", 267, 16, 84, 13);
  Place(new QLineEdit(Info), 112, 32, 105, 21)->setAccessibleName(QStringLiteral("Process id"));
  Place(new QLineEdit(Info), 264, 32, 105, 21)->setAccessibleName(QStringLiteral("Main thread id"));
  Button(Info, "Info", 16, 32, 81, 25);
  Memo(Info, "Report list", 16, 64, 377, 369, true);

  connect(Button(this, "Очистить", 376, 496, 73, 25), &QPushButton::clicked, FMemo1,
          &QPlainTextEdit::clear);
  connect(Button(this, "Suspend ALL", 176, 264, 105, 25), &QPushButton::clicked, this, [this] {
    Suspend(FGroups[0]);
    Suspend(FGroups[1]);
  });
  connect(Button(this, "Resume ALL", 40, 264, 105, 25), &QPushButton::clicked, this, [this] {
    Resume(FGroups[0]);
    Resume(FGroups[1]);
  });
}

// The workers must end before the base destructor deletes the child widgets: a pass under way
// still appends to the list, and a QThread must not be destroyed while it runs.
TPeerWindow::~TPeerWindow() {
  for (TGroup& G : FGroups) {
    Delete(G);
  }
}

// The lambdas below keep a reference to G, so G must stay at one address for the window's
// lifetime; the elements of FGroups do.
void TPeerWindow::MakeGroup(TGroup& G, QWidget* Box, const char* Number, const char* IdName) {
  Label(Box, "Идентификаторы нити", 128, 16, 114, 13);
  const QByteArray CreateText = QByteArray("Создать нить ") + Number;
  const QByteArray RemoveText = QByteArray("Удалить нить ") + Number;
  // The order is that of the indices, not of the screen: delete is index 2 but stands lowest, at
  // 136, below resume at 96. The connections below and the bench pick buttons by index.
  G.Buttons = {
      Button(Box, CreateText.constData(), 8, 16, 97, 25), Button(Box, "Suspend", 8, 56, 81, 25),
      Button(Box, RemoveText.constData(), 8, 136, 95, 27), Button(Box, "Resume", 8, 96, 81, 25)};
  G.IdPanel = Panel(Box, "", IdName, 123, 37, 121, 74);
  G.Intervals = Place(new QComboBox(Box), 176, 120, 65, 21);
  // Editable, as the application's: typed text chooses nothing.
  G.Intervals->setEditable(true);
  // Qt's default completer would turn typed text into a matching item. NoInsert keeps Enter from
  // adding a seventh item, for which kIntervals has no entry.
  G.Intervals->setCompleter(nullptr);
  G.Intervals->setInsertPolicy(QComboBox::NoInsert);
  G.Intervals->addItems({QString::fromUtf8("Стоп"), "100", "500", "1000", "1500", "2000"});
  G.Intervals->setAccessibleName(QStringLiteral("Interval, group ") + Number);
  G.Timer = new QTimer(this);
  G.Timer->setTimerType(Qt::PreciseTimer);
  connect(G.Buttons[0], &QPushButton::clicked, this, [this, &G] { Create(G); });
  connect(G.Buttons[1], &QPushButton::clicked, this, [this, &G] { Suspend(G); });
  connect(G.Buttons[2], &QPushButton::clicked, this, [this, &G] { Delete(G); });
  connect(G.Buttons[3], &QPushButton::clicked, this, [this, &G] { Resume(G); });
  connect(G.Intervals, &QComboBox::activated, this, [this, &G] { ChooseInterval(G); });
  // The timer may fire with no worker, since an interval can be chosen before one is created. A
  // tick during a pass is dropped by Wake, so slow passes do not pile up.
  connect(G.Timer, &QTimer::timeout, this, [&G] {
    if (G.Worker != nullptr) {
      G.Worker->Wake();
    }
  });
}

void TPeerWindow::Create(TGroup& G) {
  if (G.Worker != nullptr) {
    return;
  }
  // Setting the index from code does not emit activated, so ChooseInterval does not run and the
  // timer has to be stopped here as well.
  G.Intervals->setCurrentIndex(0);
  G.Timer->stop();
  // The constructor waits for the thread id, so Tid() is already valid below. The first line is
  // queued to this thread and appears once control is back in the event loop.
  G.Worker = new TPeerWorker(G.Prefix, this,
                             [this](const QString& Line) { FMemo1->appendPlainText(Line); });
  const QString Id = QString::number(G.Worker->Tid());
  G.IdEdit = Place(new QLineEdit(QStringLiteral("Thead ID:") + Id, G.IdPanel), 10, 10, 100, 24);
  G.IdEdit->setObjectName(QStringLiteral("Ed1ID") + Id);
  // A child added to a parent that is already visible stays hidden until it is shown.
  G.IdEdit->show();
  // A worker that ends after its last pass takes its identity edit with it.
  connect(G.Worker, &QThread::finished, G.IdEdit, &QObject::deleteLater);
}

// Stops the timed wake-ups only: a pass under way still finishes, and the worker then waits until
// Resume or a newly chosen interval wakes it.
void TPeerWindow::Suspend(TGroup& G) {
  G.Timer->stop();
}

void TPeerWindow::Resume(TGroup& G) {
  if (G.Worker != nullptr) {
    G.Worker->Wake();
  }
  // start() without an argument reuses the interval last set by ChooseInterval. Create resets the
  // index to 0, so a new worker does not inherit the old interval.
  if (G.Intervals->currentIndex() > 0) {
    G.Timer->start();
  }
}

void TPeerWindow::Delete(TGroup& G) {
  if (G.Worker == nullptr) {
    return;
  }
  G.Timer->stop();
  G.Worker->Stop();
  // A pass under way waits on this thread for its line; the loop runs until
  // the worker is done.
  if (!G.Worker->isFinished()) {
    QEventLoop Loop;
    connect(G.Worker, &QThread::finished, &Loop, &QEventLoop::quit);
    // The worker may finish between the first check and the connect; its signal would then be
    // missed and the loop would have nothing to end it. If it finishes later, quit is queued to
    // this thread and handled inside exec.
    if (!G.Worker->isFinished()) {
      Loop.exec();
    }
  }
  // The finished signal is emitted by the thread itself while it is still winding up, so the
  // object may be deleted only after wait returns.
  G.Worker->wait();
  // The edit may already be gone through deleteLater; the QPointer is then null and the delete
  // does nothing.
  delete G.IdEdit;
  G.IdEdit = nullptr;
  delete G.Worker;
  G.Worker = nullptr;
}

// Picking 500 makes one pass at once and further ones every 500 ms from the choice on. The stop
// entry leaves the timer stopped and wakes nobody.
void TPeerWindow::ChooseInterval(TGroup& G) {
  G.Timer->stop();
  const int Interval = kIntervals.at(static_cast<std::size_t>(G.Intervals->currentIndex()));
  if (Interval == 0) {
    return;
  }
  G.Timer->start(Interval);
  if (G.Worker != nullptr) {
    G.Worker->Wake();
  }
}
