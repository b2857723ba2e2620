// CXmmbTypeItem: the row widget of one template category in the category
// list: the name, elided with the full name as tool tip, on a panel that is
// white when normal and grey while hovered or current. GUI thread only.
#pragma once

#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;

class CXmmbTypeItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CXmmbTypeItem(QWidget *parent = nullptr);

    void setCategoryId(qint64 id) { m_categoryId = id; }
    qint64 categoryId() const { return m_categoryId; }
    void setCategoryName(const QString &name);
    QString categoryName() const;

    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return m_selected; }

private:
    qint64 m_categoryId = 0;
    bool m_selected = false;
    QWidget *m_panel = nullptr;
    CElidedLabel *m_name = nullptr;
};
