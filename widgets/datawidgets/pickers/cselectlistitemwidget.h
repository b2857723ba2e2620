// One person or group row of the member pickers: picture, name and a remove
// button. In the picked-item list (CSelectListWidget) the button removes the
// row, unless the row may not be removed, in which case it shows a tip; in
// the selection tree (CSelectTreeWidget) the button stays hidden and the
// checked look marks people already picked.
//
// A row has no style sheet of its own: its looks are one sheet (rowsStyleSheet)
// that the view showing the rows sets once on its viewport, and the row is
// made with that viewport as its parent, so a new row is styled once, with no
// sheet to read and no second polish when it joins the view. GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace Ui {
class CSelectListItemWidget;
}

// Lets the label scale its picture when the picture is larger than the label.
void fitPixmapInLabel(QLabel *label, const QPixmap &picture);

class CSelectListItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSelectListItemWidget(QWidget *parent = nullptr);
    ~CSelectListItemWidget() override;

    // The looks of every row (background by the "status" property, picture,
    // name and its tip, remove button), for the viewport of a view of rows.
    static const QString &rowsStyleSheet();

    void setId(qint64 id) { m_id = id; }
    qint64 id() const { return m_id; }
    // A picture of its own (no person's avatar), or a person's avatar; square
    // drops the round clip for good.
    void setIcon(const QPixmap &picture, bool square);
    void setIconPath(const QString &name);
    void setAvatar(qint64 userId, bool square);
    bool isSquare() const;
    void setTitle(const QString &title);
    QString title() const;
    void setRemovable(bool removable) { m_removable = removable; }
    bool isRemovable() const { return m_removable; }
    void setNotRemovableTip(const QString &tip) { m_notRemovableTip = tip; }
    void setRemoveButtonVisible(bool visible);
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void applyStatus();

signals:
    void signal_removeclicked(qint64 id);

public slots:
    void onBtnRemoveClicked();

private:
    Ui::CSelectListItemWidget *ui;
    qint64 m_id = 0;
    bool m_removable = true;
    QString m_notRemovableTip;
    bool m_checked = false;
};
