// A white one-line message with an icon that hides itself after 2000 ms.
// Shown by CTools::showTipMessage, which keeps at most one of them.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QTimer>

namespace Ui {
class CTipMessage;
}

class CTipMessage : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTipMessage(const QString &text, QWidget *parent = nullptr);
    ~CTipMessage() override;

    void showMessage(const QString &text);
    QString text() const;

private slots:
    void onTimeOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    Ui::CTipMessage *ui;
};
