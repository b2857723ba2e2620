// CFQJZWidget: the day header above the claims of one day in the claim
// lists ("2018-01-02 周二"), grey by default, white in the project's records.
// The claim lists paint their headers in its look (DayHeaderLook::cfqjzWidget,
// the same as the approvals page's CSPJZWidget; DayHeaderDelegate).
//
// GUI thread only.
#pragma once

#include <QWidget>

class QLabel;

class CFQJZWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFQJZWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setWhiteBackground();

private:
    QWidget *m_frame;
    QLabel *m_time;
};
