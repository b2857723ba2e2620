// ProjectTreeRow: the form every row of the project tree shares. A row is a
// column with one body: the widget that takes the row's presses, shows its
// hover and selected looks and holds the row's contents in a line (row()).
// Company and project rows put the body on a background ("widget_bag").
//
// The rows carry no style sheet of their own: their looks are rules of the
// tree's one sheet (treeSheet), matched by the rows' class and object names
// and by dynamic properties ("status", "selected"), so that a row made while
// the view scrolls costs no sheet of its own. Rows are made with the tree's
// viewport as their parent, the widget they end in.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CElidedLabel;
class QHBoxLayout;
class QLabel;

class ProjectTreeRow : public QWidget
{
    Q_OBJECT
public:
    // How a row's body sits: its object name, its height (fixed when
    // minHeight equals maxHeight) and whether it lies on a background with
    // the given bottom margin (-1: no background).
    struct Form
    {
        const char *bodyName;
        int minHeight;
        int maxHeight;
        int bagBottom = -1;
    };

    // The style sheet of the tree, with the looks of every row form.
    static QString treeSheet();

protected:
    ProjectTreeRow(const char *rowName, const Form &form, QWidget *parent);

    QWidget *body() const { return m_body; }
    QHBoxLayout *row() const { return m_row; }
    // A press on the body; return true to end the press there.
    virtual bool bodyPressed() = 0;
    // Shows the body as the current row or not.
    void setBodySelected(bool selected);
    // The red unread dot (8 by 8) in `parent`, hidden.
    QLabel *makeDot(QWidget *parent);
    // The row's name: cut to fit, showing the pointing hand, letting presses
    // through to the body.
    CElidedLabel *makeTitle(const char *name, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_body;
    QHBoxLayout *m_row;
};
