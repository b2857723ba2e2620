// A compact participant tag: small avatar, name (elided to 50 px, whole in
// the tool tip) and a cross that asks to remove the person. Used by the
// participant pickers and member editors. GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CParticipantItem;
}

class CParticipantItem : public QWidget
{
    Q_OBJECT
public:
    explicit CParticipantItem(const QString &name, QWidget *parent = nullptr);
    ~CParticipantItem() override;

    void setName(const QString &name);
    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    void hideDeleteButton();
    void setGrayStyle();

signals:
    void signal_deleteItem(qint64 id);

private slots:
    void on_pushButton_clicked();

private:
    Ui::CParticipantItem *ui;
    qint64 m_userId = 0;
};
