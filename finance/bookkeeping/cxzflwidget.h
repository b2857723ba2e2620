// CXzflWidget: the popup of the entry editor's category picker: every
// category of the entry's kind, and a box to add one. Picking a row reports
// the category and hides the popup. It hides as soon as the user turns to
// something else: a press anywhere outside it and its owner button (through
// the capture registry), its window losing activation, its own focus
// leaving, or Escape; the tip of a save in its box is no such turn. Hidden,
// it keeps its rows and the text of its box.
//
// GUI thread only.
#pragma once

#include <widgets/ccapturermanager.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class CategoryAdder;
class CListWidget;
class QLineEdit;
class QListWidgetItem;

class CXzflWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    explicit CXzflWidget(QWidget *parent = nullptr);
    ~CXzflWidget() override;

    void setTaskId(qint64 projectId) { m_projectId = projectId; }
    void setKind(int kind);
    // The button that toggles the popup: a press on it leaves the toggling
    // to the button.
    void setOwner(QWidget *owner) { m_owner = owner; }
    void reloadList();

    void handleCapturedWindow(QWidget *target) override;

    CListWidget *listWidget() const { return m_list; }
    QLineEdit *nameBox() const { return m_nameBox; }

signals:
    void signal_itemselected(qint64 id);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void onBtnSaveClicked();
    void onResponseGetTdFylxList(qlonglong projectId);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_projectId = 0;
    int m_kind = 0;
    QMap<qint64, QListWidgetItem *> m_rows;
    QPointer<QWidget> m_owner;
    QLineEdit *m_nameBox;
    CListWidget *m_list;
    CategoryAdder *m_adder;
};
