// The drop-down list of the client's forms: a QComboBox whose pop-up is a
// QListWidget of flat 30 px rows. Row texts are elided to the box's width
// (and elided again from the full text when the box is resized); the full
// text stays in the row and is shown as the box's tool tip. The box ignores
// the mouse wheel, so that the wheel scrolls the page around it.
//
// Each row keeps the full text under role 257 and the caller's value under
// role 258. GUI thread only.
#pragma once

#include <QComboBox>
#include <QVariant>

class QListWidget;
class QListWidgetItem;

class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int FullTextRole = Qt::UserRole + 1;
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit CComboBox(QWidget *parent = nullptr);

    void addItemText(const QString &text, const QVariant &value = QVariant());
    void insertItemText(int index, const QString &text, const QVariant &value = QVariant());
    void clearItems();
    QVariant currentItemData(int role = ValueRole) const;
    QVariant itemDataAt(int index, int role = ValueRole) const;
    void setCurrentRow(int index);
    void connectIndexChanged();
    void setStyleSheetWithToolTip(const QString &styleSheet);

    QListWidget *listWidget() const { return m_list; }
    // The width rows are elided to: the box's width - 45, at least 50.
    int elisionWidth() const;

public slots:
    void onCurrentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QListWidgetItem *makeRow(const QString &text, const QVariant &value) const;
    void dressRow(QListWidgetItem *item);

    QListWidget *m_list;
};

// A plain QComboBox that only ignores the mouse wheel.
class CComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxEx(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
