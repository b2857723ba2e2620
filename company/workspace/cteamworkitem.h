// A row of the work-type list and of the company switcher, in one of three
// forms: a section header, a work type (icon, name, count badge) or a
// company (its name, elided).
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CTeamWorkItem;
}

class CTeamWorkItem : public QWidget
{
    Q_OBJECT
public:
    enum Kind { KindHeader = 0, KindWorkType = 1, KindCompany = 2 };

    explicit CTeamWorkItem(QWidget *parent = nullptr);
    ~CTeamWorkItem() override;

    void setKind(int kind);
    int kind() const { return m_kind; }
    void setText(const QString &text);
    QString text() const;
    // The icon's style sheet of a work type.
    void setIcon(const QString &style);
    // Stores the type and, for the known work types, its two icon styles.
    void setType(int type);
    int type() const { return m_type; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCount(int count);
    bool isCountShown() const;
    QString countText() const;

private:
    std::unique_ptr<Ui::CTeamWorkItem> ui;
    int m_kind = KindWorkType;
    int m_type = 0;
    bool m_selected = false;
    QString m_normalIcon;
    QString m_selectedIcon;
    QString m_nameStyle;
};
