// CXmmbsWidget: the project template chooser of the new-project dialog. It
// lists the system and personal template categories with their templates
// (CXmmbManager, asked for when it opens), marks the current template, and
// on a click on a template emits signal_xmmbselected and closes.
//
// GUI thread only.
#pragma once

#include <widgets/cuserdialog.h>

class QTreeWidget;
class QTreeWidgetItem;

class CXmmbsWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateIdRole = Qt::UserRole + 1;

    explicit CXmmbsWidget(QWidget *parent = nullptr);

    void setCurrentTemplateId(qint64 templateId);
    qint64 currentTemplateId() const { return m_currentId; }
    QTreeWidget *tree() const { return m_tree; }

signals:
    void signal_xmmbselected(qint64 templateId, const QString &name);

private slots:
    void onResponseGetXmmbLmList();
    void onItemClicked(QTreeWidgetItem *item, int column);

private:
    void fill();

    qint64 m_currentId = 0;
    QTreeWidget *m_tree;
};
