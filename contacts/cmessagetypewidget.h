// A type entry of the notification centre: a checkable tab with a red dot
// while its kind has unread notices.
#pragma once

#include <widgets/lists/imessagetip.h>

#include <QWidget>

#include <memory>

namespace Ui {
class CMessageTypeWidget;
}

class CMessageTypeWidget : public QWidget, public IMessageTip
{
    Q_OBJECT
public:
    explicit CMessageTypeWidget(QWidget *parent = nullptr);
    ~CMessageTypeWidget() override;

    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setText(const QString &text);
    void setChecked(bool checked);
    bool isChecked() const;
    bool isTipShown() const;

    void setTip(int count) override;
    bool hasTip() override { return false; }

signals:
    void clicked(int type);

public slots:
    void onBtnClicked();

private:
    std::unique_ptr<Ui::CMessageTypeWidget> ui;
    int m_type = -1;
};
