// The window on a screen of 192 pixels per inch (QT_SCALE_FACTOR=2) against
// 96: the window's picture and every control's place in it scale by the same
// factor, and every caption still fits its control. Qt reads the factor once
// at start, so each density is measured by a child run of this program.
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

TMeasures RunAt(const QString& Factor, QSize& Picture) {
  const QString Output = QDir::temp().filePath(
      QString("smt-density-%1-%2.txt").arg(QCoreApplication::applicationPid()).arg(Factor));
  QProcess Child;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_SCALE_FACTOR", Factor);
  Env.insert(kProbeVariable, Output);
  Child.setProcessEnvironment(Env);
  Child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=DensityProbe.MeasuresTheWindow"});
  EXPECT_TRUE(Child.waitForFinished(120000)) << "the probe at " << Factor.toStdString();
  EXPECT_EQ(Child.exitCode(), 0) << Child.readAllStandardError().toStdString();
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
