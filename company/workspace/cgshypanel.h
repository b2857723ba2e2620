// The industry chooser of the new-company dialog: the entries of the cached
// dictionary "T00009" (CCrmManager), rebuilt whenever that dictionary
// arrives; the user picks one.
//
// GUI thread only.
#pragma once

#include <QWidget>

class QComboBox;

class CGsHyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CGsHyPanel(QWidget *parent = nullptr);

    // The code of the chosen industry; empty while none is chosen.
    QString selectedIndustryCode() const;
    QComboBox *comboBox() const { return m_box; }

private slots:
    void onIndustry();

private:
    QComboBox *m_box;
};
