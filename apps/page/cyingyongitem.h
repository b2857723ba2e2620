// CYingyongItem: one entry of the apps page's navigation tree. A heading
// (sub index -1) shows its text alone; a sub-entry shows an icon and its
// text, and the selected icon and a blue text while it is the current row.
// A left press announces the entry's page and sub index. GUI thread only.
#pragma once

#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class QLabel;
class QStackedWidget;

class CYingyongItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CYingyongItem(QWidget *parent = nullptr);

    // The page of the apps page's stack and the sub index it is shown with.
    void setIndex(int pageIndex, int subIndex);
    void setText(const QString &text);
    // The style sheets that set the icon of the normal and the selected look.
    void setIcons(const QString &normalStyle, const QString &selectedStyle);

    int pageIndex() const { return m_pageIndex; }
    int subIndex() const { return m_subIndex; }
    QString text() const;

    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return m_selected; }

signals:
    void signal_itemclicked(int pageIndex, int subIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_pageIndex = 0;
    int m_subIndex = -1;
    bool m_selected = false;
    QString m_normalIcon;
    QString m_selectedIcon;
    QString m_textStyle;
    QStackedWidget *m_faces = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_badge = nullptr;
};
