// The window on a screen of 192 pixels per inch (QT_SCALE_FACTOR=2) against
// 96: the window's picture and every control's place in it scale by the same
// factor, and every caption still fits its control. Qt reads the factor once
// at start, so each density is measured by a child run of this program.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/MainWindow.h"

using Smt::WidgetOf;

namespace {

const char* const kProbeVariable = "SMT_DENSITY_PROBE";

struct TMeasure {
  QRect Place;  // device pixels in the window's picture
  bool TextFits = true;
};

using TMeasures = std::map<QString, TMeasure>;

// Whether the widget's caption fits inside it at this density.
bool CaptionFits(QWidget* Widget) {
  const QFontMetrics Metrics(Widget->font());
  QString Text;
  int Room = Widget->contentsRect().width();
  if (auto* Label = qobject_cast<QLabel*>(Widget)) {
    if (Label->wordWrap()) {
      const QRect Needed = Metrics.boundingRect(Label->contentsRect(),
                                                Qt::TextWordWrap | Qt::AlignCenter, Label->text());
      return Needed.height() <= Label->contentsRect().height();
    }
    Text = Label->text();
  } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) {
    Text = Button->text();
    Room -= 8;  // the frame and margins a push button draws around its text
  } else if (auto* Box = qobject_cast<QComboBox*>(Widget)) {
    Text = Box->currentText();
    Room = Box->lineEdit() != nullptr ? Box->lineEdit()->width() : Room;
  }
  return Metrics.horizontalAdvance(Text) <= Room;
}

TMeasures Measure(QWidget* Window, QSize& Picture) {
  const QPixmap Shot = Window->grab();
  Picture = Shot.size();
  const qreal Ratio = Shot.devicePixelRatio();
  TMeasures Result;
  for (int I = 0; I < Form1->ComponentCount(); ++I) {
    auto* Control = dynamic_cast<TControl*>(Form1->Components(I));
    if (Control == nullptr) {
      continue;
    }
    QWidget* Widget = WidgetOf(*Control);
    const QRect Logical(Widget->mapTo(Window, QPoint(0, 0)), Widget->size());
    const QRect Device(qRound(Logical.x() * Ratio), qRound(Logical.y() * Ratio),
                       qRound(Logical.width() * Ratio), qRound(Logical.height() * Ratio));
    Result[QString::fromStdString(Control->Name())] = {Device, CaptionFits(Widget)};
  }
  return Result;
}

// Runs Argv with the environment and Added (NAME=value, each replacing its
// name) and gives its exit status, or -1 when it did not run to an exit.
// posix_spawn, not QProcess: the user-mode emulator that runs a cross build's
// tests refuses the clone flags with which QProcess starts a child.
int RunChild(const std::vector<std::string>& Argv, const std::vector<std::string>& Added) {
  std::vector<std::string> Environment(Added);
  for (char** Entry = environ; *Entry != nullptr; ++Entry) {
    const std::string_view Name(*Entry, std::strcspn(*Entry, "="));
    const bool Replaced = std::any_of(Added.begin(), Added.end(), [&](const std::string& A) {
      return A.compare(0, Name.size() + 1, std::string(Name) + "=") == 0;
    });
    if (!Replaced) {
      Environment.emplace_back(*Entry);
    }
  }
  auto Pointers = [](const std::vector<std::string>& Strings) {
    std::vector<char*> Result;
    for (const std::string& S : Strings) {
      Result.push_back(const_cast<char*>(S.c_str()));
    }
    Result.push_back(nullptr);
    return Result;
  };
  std::vector<char*> Args = Pointers(Argv);
  std::vector<char*> Env = Pointers(Environment);
  pid_t Child = 0;
  if (const int Error = posix_spawnp(&Child, Args[0], nullptr, nullptr, Args.data(), Env.data());
      Error != 0) {
    ADD_FAILURE() << "cannot start " << Argv[0] << ": " << std::strerror(Error);
    return -1;
  }
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) {
    ADD_FAILURE() << Argv[0] << " did not exit (status " << Status << ")";
    return -1;
  }
  return WEXITSTATUS(Status);
}

TMeasures RunAt(const QString& Factor, QSize& Picture) {
  const QString Output = QDir::temp().filePath(
      QString("smt-density-%1-%2.txt").arg(QCoreApplication::applicationPid()).arg(Factor));
  // A cross build's test program runs only through its emulator.
  std::vector<std::string> Argv;
  for (const QString& Word : QProcess::splitCommand(qEnvironmentVariable("SMT_EMULATOR"))) {
    Argv.push_back(Word.toStdString());
  }
  Argv.push_back(QCoreApplication::applicationFilePath().toStdString());
  Argv.push_back("--gtest_filter=DensityProbe.MeasuresTheWindow");
  EXPECT_EQ(RunChild(Argv, {"QT_SCALE_FACTOR=" + Factor.toStdString(),
                            std::string(kProbeVariable) + "=" + Output.toStdString()}),
            0)
      << "the probe at " << Factor.toStdString();
  QFile File(Output);
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Output.toStdString();
  QTextStream In(&File);
  In >> Picture.rwidth() >> Picture.rheight();
  TMeasures Result;
  while (!In.atEnd()) {
    QString Name;
    int X, Y, W, H, Fits;
    In >> Name >> X >> Y >> W >> H >> Fits;
    if (!Name.isEmpty()) {
      Result[Name] = {QRect(X, Y, W, H), Fits != 0};
    }
  }
  File.remove();
  return Result;
}

class DensityProbe : public MainWindowTest {};

// Runs only as the child of DensityTest.ScalesEveryControlAlike.
TEST_F(DensityProbe, MeasuresTheWindow) {
  const QByteArray Output = qgetenv(kProbeVariable);
  if (Output.isEmpty()) {
    GTEST_SKIP() << "measures the window for the density test's child runs";
  }
  QWidget* Window = WidgetOf(*Form1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
  QSize Picture;
  const TMeasures Measures = Measure(Window, Picture);
  QFile File(QString::fromLocal8Bit(Output));
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  QTextStream Out(&File);
  Out << Picture.width() << ' ' << Picture.height() << '\n';
  for (const auto& [Name, M] : Measures) {
    Out << Name << ' ' << M.Place.x() << ' ' << M.Place.y() << ' ' << M.Place.width() << ' '
        << M.Place.height() << ' ' << int(M.TextFits) << '\n';
  }
}

TEST(DensityTest, ScalesEveryControlAlike) {
  QSize Normal, Dense;
  const TMeasures AtOne = RunAt("1", Normal);
  const TMeasures AtTwo = RunAt("2", Dense);
  ASSERT_EQ(AtOne.size(), 29u) << "every control of the design is measured";
  ASSERT_EQ(AtTwo.size(), AtOne.size());
  for (const auto& [Name, One] : AtOne) {
    const TMeasure& Two = AtTwo.at(Name);
    const QRect Scaled(One.Place.topLeft() * 2, One.Place.size() * 2);
    EXPECT_EQ(Two.Place, Scaled) << Name.toStdString();
    // The frame is whole device pixels, so the client area need not double
    // exactly; what matters is that no control is cut by it.
    EXPECT_TRUE(QRect(QPoint(0, 0), Normal).contains(One.Place)) << Name.toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), Dense).contains(Two.Place)) << Name.toStdString();
    EXPECT_TRUE(One.TextFits) << Name.toStdString() << " is cut at 96 pixels per inch";
    EXPECT_TRUE(Two.TextFits) << Name.toStdString() << " is cut at 192 pixels per inch";
  }
}

}  // namespace
