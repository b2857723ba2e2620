// CFyTypeItem: one square category button of the entry editor with the
// category's name under it, pictured by the category's alias; or, with
// category id 0, the "更多分类" button that opens the list of all
// categories. It reports a click with its category id; only a category
// button stays checked after a click.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>

#include <QWidget>

class QLabel;
class QPushButton;

class CFyTypeItem : public QWidget
{
    Q_OBJECT
public:
    explicit CFyTypeItem(QWidget *parent = nullptr);

    // Shows the category when the manager has it cached; else keeps the look.
    void setCategoryId(qint64 id);
    void setConsumptionType(const ConsumptionTypeBean &category);
    void setChecked(bool checked);

    qint64 categoryId() const { return m_id; }
    bool isChecked() const;
    QPushButton *typeButton() const { return m_button; }
    QLabel *nameLabel() const { return m_name; }

signals:
    void signal_clicked(qint64 id);

public slots:
    void onBtnClicked();

private:
    qint64 m_id = 0;
    QPushButton *m_button;
    QLabel *m_name;
};
