// A start and an end date edit (CDateEdit) side by side with a short line
// between them. The page takes both edits and configures them itself; the
// bar only adapts their style sheets to the width they get: compact below
// 130 px per edit, with a wide calendar drop-down button from 130 px on.
#pragma once

#include <QWidget>

namespace Ui {
class CPeriodSelectWidget;
}
class CDateEdit;

class CPeriodSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPeriodSelectWidget(QWidget *parent = nullptr);
    ~CPeriodSelectWidget() override;

    CDateEdit *startDateEdit() const;
    CDateEdit *endDateEdit() const;

    static QString compactStyle();
    static QString fullStyle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::CPeriodSelectWidget *ui;
    bool m_restyle = true;
};
