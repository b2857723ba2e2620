// The follow-up label selector of the sales lists: a box with the chosen
// label's name and an arrow; a press opens a menu of "全部" and the customer
// labels CXsglManager holds, labels with sub-labels as submenus. The owner
// reads the choice with currentCode (empty for "全部") and sends it as the
// "labelcode" of its requests. The menu is built again whenever the labels
// arrive, also after the selector was made.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>

#include <QMap>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;

class CGjjlMenuWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGjjlMenuWidget(QWidget *parent = nullptr);
    ~CGjjlMenuWidget() override;

    QString currentCode() const { return m_code; }
    QString currentName() const;
    QMenu *menu() const { return m_menu; }
    // The action that stands for a code (sub-labels included).
    QAction *action(const QString &code) const { return m_actions.value(code); }
    // Where the menu opens, in global coordinates: below the box's left edge.
    QPoint menuPosition() const;

signals:
    void signal_actionclicked(int action);

public slots:
    void onGjjlClicked();
    void onActionClicked(const QString &code);
    void onResponseGetkhbqList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();

    QList<DictionaryGroupBean> m_labels;
    QMap<QString, QAction *> m_actions;
    QMenu *m_menu = nullptr;
    QWidget *m_box;
    QLabel *m_name;
    QString m_code;
};
