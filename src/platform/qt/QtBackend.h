// The Qt backend's drivers, each made in the file of its kind. Only the Qt
// backend's files include this.
#pragma once

#include <memory>
#include <string>

#include "Drivers.h"

namespace Smt {

std::unique_ptr<TApplicationDriver> NewQtApplication(TApplication& App, const std::string& Title);
std::unique_ptr<TFormDriver> NewQtForm(TForm& Form);
std::unique_ptr<TLabelDriver> NewQtLabel(TLabel& Label);
std::unique_ptr<TCaptionDriver> NewQtButton(TButton& Button);
std::unique_ptr<TEditDriver> NewQtEdit(TEdit& Edit);
std::unique_ptr<TMemoDriver> NewQtMemo(TMemo& Memo);
std::unique_ptr<TComboBoxDriver> NewQtComboBox(TComboBox& Combo);
std::unique_ptr<TCaptionDriver> NewQtPanel(TPanel& Panel);
std::unique_ptr<TTimerDriver> NewQtTimer(TTimer& Timer);

}  // namespace Smt
