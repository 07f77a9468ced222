/*
 * Runs two worker groups from the main window's events. A handler builds a short-lived TGroup over
 * one group's controls and its global worker pointer, then calls one command on it, so state
 * outlives the call only in Worker1, Worker2 and the controls. A group's timer wakes its worker
 * through Tick, at the interval chosen in its list. Both groups hand their workers the same Memo1,
 * and the buttons for both groups simply call the two single handlers in turn.
 */
#include "Unit1.h"

#include <array>
#include <cstdint>

#include "AppIcon.h"
#include "EnumObjectFamily.h"
#include "SystemIds.h"

TForm1* Form1 = nullptr;
TSmThread* Worker1 = nullptr;
TSmThread* Worker2 = nullptr;

namespace {

const std::string kGroup2Prefix(10, ' ');

// Interval per item of an interval list, by index.
constexpr std::array<std::uint32_t, 6> kIntervals{0, 100, 500, 1000, 1500, 2000};

// The commands of one worker group; the two groups differ only in their
// controls and their line prefix.
struct TGroup {
  // A reference to the global pointer, so Create and Delete change Worker1 or Worker2 itself, even
  // from const methods.
  TSmThread*& Worker;
  TTimer* Timer;
  TComboBox* Intervals;
  TPanel* IdPanel;
  TMemo* SharedList;
  const std::string& LinePrefix;

  void Create() const {
    if (Worker != nullptr) {
      return;
    }
    Intervals->SetItemIndex(0);
    Timer->SetEnabled(false);
    Worker = new TSmThread(IdPanel, SharedList);
    Worker->FLinePrefix = LinePrefix;
    Worker->Resume();
  }

  void Suspend() const {
    Timer->SetEnabled(false);
    if (Worker != nullptr && !Worker->Suspended()) {
      Worker->Suspend();
    }
  }

  void Resume() const {
    if (Worker != nullptr) {
      Worker->Resume();
    }
    // Neither index 0, whose interval is 0, nor -1, no item chosen, may start the timer.
    if (Intervals->ItemIndex() > 0) {
      Timer->SetEnabled(true);
    }
  }

  // Termination is requested before the worker is woken, so an idle worker
  // ends at this wake-up instead of starting another pass, and a worker that
  // completes a pass under way does not suspend itself again.
  void Delete() const {
    if (Worker == nullptr) {
      return;
    }
    Timer->SetEnabled(false);
    Worker->Terminate();
    if (Worker->Suspended()) {
      Worker->Resume();
    }
    Worker->Destroy();
    // Create does nothing while this pointer is set, so clearing it is what lets the group have a
    // new worker.
    Worker = nullptr;
  }

  void ChooseInterval() const {
    Timer->SetEnabled(false);
    // With no item chosen, -1 becomes 4294967295, which fails the range check and leaves the
    // timer's interval as it was. Index 2 sets 500, while index 0 sets 0 and the method returns
    // with the timer off.
    const auto Index = static_cast<std::uint32_t>(Intervals->ItemIndex());
    if (Index < kIntervals.size()) {
      Timer->SetInterval(kIntervals[Index]);
    }
    if (Timer->Interval() == 0) {
      return;
    }
    Timer->SetEnabled(true);
    if (Worker != nullptr && Worker->Suspended()) {
      Worker->Resume();
    }
  }

  void Tick() const {
    if (Worker != nullptr) {
      Worker->Resume();
    }
  }
};

TGroup Group1(TForm1& Form) {
  // Static because TGroup keeps only a reference to the prefix, which would dangle once a local
  // string was gone.
  static const std::string kNoPrefix;
  return {Worker1, Form.Timer1, Form.ComboBox1, Form.Panel1, Form.Memo1, kNoPrefix};
}

TGroup Group2(TForm1& Form) {
  return {Worker2, Form.Timer2, Form.ComboBox2, Form.Panel4, Form.Memo1, kGroup2Prefix};
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  LoadDesign(Form1Design());
  SetIcon(kAppIcon, kAppIconSize);
}

void TForm1::Button1Click(TObject*) {
  Group1(*this).Create();
}
void TForm1::Button2Click(TObject*) {
  Group1(*this).Suspend();
}
void TForm1::Button4Click(TObject*) {
  Group1(*this).Delete();
}
void TForm1::Button5Click(TObject*) {
  Group1(*this).Resume();
}
void TForm1::ComboBox1Click(TObject*) {
  Group1(*this).ChooseInterval();
}
void TForm1::Timer1Timer(TObject*) {
  Group1(*this).Tick();
}

void TForm1::Button6Click(TObject*) {
  Group2(*this).Create();
}
void TForm1::Button7Click(TObject*) {
  Group2(*this).Suspend();
}
void TForm1::Button8Click(TObject*) {
  Group2(*this).Delete();
}
void TForm1::Button9Click(TObject*) {
  Group2(*this).Resume();
}
void TForm1::ComboBox2Click(TObject*) {
  Group2(*this).ChooseInterval();
}
void TForm1::Timer2Timer(TObject*) {
  Group2(*this).Tick();
}

void TForm1::Button11Click(TObject* Sender) {
  Button2Click(Sender);
  Button7Click(Sender);
}

void TForm1::Button12Click(TObject* Sender) {
  Button5Click(Sender);
  Button9Click(Sender);
}

void TForm1::Button10Click(TObject*) {
  Memo1->Clear();
}

void TForm1::Button3Click(TObject*) {
  Memo2->Clear();
  ShowClassFamily(TSmThread::ClassInfo(), Memo2->Lines());
  Edit4->SetText(UIntToStr(GetCurrentProcessId()));
  Edit5->SetText(UIntToStr(GetCurrentThreadId()));
}
