/*
 * Assembles the dialogs' common shell and hands back raw pointers to the parts a dialog fills or
 * connects. Styling works by matching: build() sets one sheet on the dialog, and the helpers give
 * widgets the object names and "role" values its rules select. The order is build() first, then
 * content into Frame::body, then the footer row last. Nothing here connects a signal, so each
 * dialog wires its own close, cancel and OK buttons.
 */
#include <crm/sales/salesdialog.h>

#include <widgets/dialogs/cuserdialog.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace salesdialog {

namespace {

    // The selectors must agree with the names set in build() and the roles set by button() and
    // caption(); changing one side alone silently drops the look.
    const char kDialogStyle[] = R"(
QWidget#salesTitle { border-bottom: 1px solid #dbdbdb; background: white; }
QLabel#labelTitle { font: 12pt "微软雅黑"; color: rgb(102, 102, 102); min-width: 100px; }
QPushButton#btnClose { border-image: url(:/style/blue/index/index_header_close.png); background: transparent; }
QPushButton#btnClose:hover { border-image: url(:/style/blue/index/index_header_close_hover.png); }
QWidget#salesBody { background: white; }
QPushButton[role="cancel"] { background: white; border: 1px solid #409cf2; color: #409cf2;
    font: 14px "微软雅黑"; border-radius: 3px; }
QPushButton[role="ok"] { background: #409cf2; border: none; color: white; font: 14px "微软雅黑"; border-radius: 3px; }
QPushButton[role="ok"]:hover { background: #73bbff; }
QPushButton[role="ok"]:disabled { background: #c9dff5; }
QLabel[role="caption"] { font: 14px "微软雅黑"; color: #666666; }
QDoubleSpinBox, QComboBox { border: 1px solid #dbdbdb; color: #333333; font: 14px "微软雅黑"; padding-left: 8px; }
QComboBox { background: rgb(248, 248, 252); }
QComboBox::drop-down { border: none; width: 30px; }
QComboBox::down-arrow { image: url(:/style/blue/signin/drop_down_icon_hover.png); }
QComboBox::down-arrow:disabled { image: none; }
)";

} // namespace

Frame build(CUserDialog *dialog, const QString &title, const QSize &size, const QString &extraStyle)
{
    // Modality and window flags are set before the dialog is shown: a new modality has no effect
    // on a visible window, and setWindowFlags() hides one.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setFixedSize(size);
    dialog->setWindowTitle(title);
    // The sheet holds a font name in Chinese characters, hence the UTF-8 decoding. With
    // `extraStyle` last, its rules win over common ones of equal specificity.
    dialog->setStyleSheet(QString::fromUtf8(kDialogStyle) + extraStyle);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("salesTitle"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(50);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 15, 0);
    // Returned by value, but its pointers refer to objects the dialog owns, so they must not be
    // used after the dialog is gone.
    Frame frame;
    frame.title = new QLabel(title, bar);
    frame.title->setObjectName(QStringLiteral("labelTitle"));
    frame.close = new QPushButton(bar);
    frame.close->setObjectName(QStringLiteral("btnClose"));
    frame.close->setFixedSize(24, 24);
    frame.close->setCursor(Qt::PointingHandCursor);
    barLayout->addWidget(frame.title);
    barLayout->addStretch();
    barLayout->addWidget(frame.close);
    outer->addWidget(bar);

    auto *body = new QWidget(dialog);
    body->setObjectName(QStringLiteral("salesBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    frame.body = new QVBoxLayout(body);
    frame.body->setContentsMargins(0, 0, 0, 0);
    frame.body->setSpacing(0);
    // The body takes all the height under the bar: a 630 px dialog leaves it 580 px.
    outer->addWidget(body, 1);
    return frame;
}

// Either button may be null and is then left out, with the other one centred alone. Two buttons
// span 90 + 15 + 90 = 195 px, and the equal stretches share the rest. The row has no parent yet;
// the caller must add it to a layout, which takes it over.
QHBoxLayout *footer(QPushButton *cancel, QPushButton *ok)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 40, 0, 40);
    row->setSpacing(15);
    row->addStretch();
    if (cancel)
        row->addWidget(cancel);
    if (ok)
        row->addWidget(ok);
    row->addStretch();
    return row;
}

namespace {
    QPushButton *button(QWidget *parent, const QString &objectName, const QString &text, const char *role)
    {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(objectName);
        // Set at creation, before the style first reads it; a role changed on a styled button
        // would not restyle it by itself.
        b->setProperty("role", QString::fromLatin1(role));
        b->setFixedSize(90, 34);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    }
} // namespace

QPushButton *cancelButton(QWidget *parent, const QString &objectName, const QString &text)
{
    return button(parent, objectName, text, "cancel");
}

QPushButton *okButton(QWidget *parent, const QString &objectName, const QString &text)
{
    return button(parent, objectName, text, "ok");
}

// The look comes from the dialog's sheet, so `parent` has to be inside a dialog made by build().
QLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("caption"));
    return label;
}

} // namespace salesdialog
