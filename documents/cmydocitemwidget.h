// CMyDocItemWidget: the row of the folder and document pickers (the tabs of
// the copy-to dialog and the cloud-file chooser): type picture, eliding
// name, an optional check box and an arrow shown under the mouse. A press
// checks the row and tells the owning list, which decides whether other rows
// are unchecked and whether a folder is entered; a press never unchecks.
// The row holds no document data: its list keeps the id in the item.
// GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CMyDocItemWidget;
}

class CMyDocItemWidget : public QWidget
{
    Q_OBJECT
public:
    // `hasChildren` is accepted for the callers; the row shows nothing for it.
    CMyDocItemWidget(
        const QString &iconPath, const QString &title, bool hasChildren, QWidget *parent = nullptr);
    ~CMyDocItemWidget() override;

    void setCheckBoxVisible(bool visible);
    bool isChecked() const;
    void setChecked(bool checked);
    // The full title (the elided label's tool tip).
    QString title() const;

signals:
    void signal_itemClicked(bool checked);

public slots:
    void on_checkBox_stateChanged(int state);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyLook(bool checked);

    std::unique_ptr<Ui::CMyDocItemWidget> ui;
    bool m_checked = false;
};
