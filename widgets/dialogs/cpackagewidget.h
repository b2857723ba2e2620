// The package dialog: a frameless dialog base with a bare form, listed by
// the window registry among the windows shown without the shade. GUI
// thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

namespace Ui {
class CPackageWidget;
}

class CPackageWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CPackageWidget(QWidget *parent = nullptr);
    ~CPackageWidget() override;

private:
    Ui::CPackageWidget *ui;
};
