// Text and button controls of the IM window toolkit: Label, Button,
// ButtonBox, CheckBox, Option (a check box in an exclusive group), Progress
// and Slider.
//
// Buttons raise kEventClick (29) when the left button is released over them
// or Space / Enter is pressed while they have the focus. A check box raises
// kEventSelect (30) or kEventUnSelect (31) when its state changes; an option
// selects itself on click and unselects the other options of its group in
// the same window.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/box.h>

#include <QFont>

namespace ui {

class Label : public Control
{
public:
    explicit Label(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Label"); }

    std::u16string GetText() const override { return m_text.toStdU16String(); }
    void SetText(const std::u16string &text) override;
    using Control::SetText;
    QString GetQText() const { return m_text; }
    // Looks the text up in the language table.
    void SetTextId(const std::u16string &id);

    QColor GetStateTextColor() const { return m_textColor; }
    void SetStateTextColor(const QString &color);
    void SetTextColor(const std::u16string &color) { SetStateTextColor(QString::fromStdU16String(color)); }
    int GetFont() const { return m_fontId; }
    void SetFont(int id);
    // Qt alignment flags of the text.
    Qt::Alignment GetTextAlign() const { return m_align; }
    void SetTextAlign(Qt::Alignment align);
    bool IsSingleLine() const { return m_singleLine; }
    void SetSingleLine(bool single);
    void SetTextPadding(const QMargins &padding);

    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void PaintText(QPainter &painter) override;
    virtual QColor CurrentTextColor() const;
    QFont TextFont() const;

    QString m_text;
    QColor m_textColor;
    QColor m_disabledTextColor;
    int m_fontId = -1;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_singleLine = true;
    bool m_endEllipsis = true;
    QMargins m_textPadding;

private:
    friend class LabelAccessibleObject;
    bool m_accessibleMade = false;
};

// The state images and colours of a button-like control.
struct ButtonLook
{
    ImageAttribute normal, hot, pushed, disabled;
    QColor hotBk, pushedBk, disabledBk;
    QColor hotText, pushedText;
    // Sets an attribute of the look; false when the name is not one of its.
    bool SetAttribute(const QString &name, const QString &value);
};

class Button : public Label
{
public:
    explicit Button(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Button"); }
    bool IsPushed() const { return m_pushed; }
    // Raises the click as a user's click would.
    virtual void Activate();
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void PaintBkColor(QPainter &painter) override;
    void PaintStatusImage(QPainter &painter) override;
    QColor CurrentTextColor() const override;

    ButtonLook m_look;
    bool m_pushed = false;
};

// A box that acts as a button (rows of pickers, tool buttons with icons).
class ButtonBox : public Box
{
public:
    explicit ButtonBox(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ButtonBox"); }
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void PaintBkColor(QPainter &painter) override;
    void PaintStatusImage(QPainter &painter) override;

    ButtonLook m_look;
    bool m_pushed = false;
};

class CheckBox : public Button
{
public:
    explicit CheckBox(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("CheckBox"); }
    bool IsSelected() const { return m_selected; }
    // Changes the state; raises select / unselect only when triggerEvent.
    virtual void Selected(bool selected, bool triggerEvent = true);
    void Activate() override;
    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void PaintBkColor(QPainter &painter) override;
    void PaintStatusImage(QPainter &painter) override;
    void PaintText(QPainter &painter) override;
    QColor CurrentTextColor() const override;
    // Draws the toolkit's own mark when the skin gives no images.
    virtual void PaintMark(QPainter &painter, const QRect &box);
    bool UsesOwnMark() const;

    bool m_selected = false;
    ImageAttribute m_selectedImage, m_selectedHotImage;
    QColor m_selectedText, m_selectedBk;
};

class Option : public CheckBox
{
public:
    explicit Option(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Option"); }
    std::u16string GetGroup() const { return m_group.toStdU16String(); }
    void SetGroup(const std::u16string &group) { m_group = QString::fromStdU16String(group); }
    void Selected(bool selected, bool triggerEvent = true) override;
    void Activate() override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void PaintMark(QPainter &painter, const QRect &box) override;

private:
    QString m_group;
};

class Progress : public Label
{
public:
    explicit Progress(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Progress"); }
    double GetValue() const { return m_value; }
    void SetValue(double value);
    int GetMinValue() const { return m_min; }
    int GetMaxValue() const { return m_max; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void PaintStatusImage(QPainter &painter) override;
    QRect FillRect() const;

    double m_value = 0;
    int m_min = 0;
    int m_max = 100;
    bool m_horizontal = true;
    QColor m_foreColor;
    ImageAttribute m_progressImage;
};

class Slider : public Progress
{
public:
    explicit Slider(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Slider"); }
    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void PaintStatusImage(QPainter &painter) override;

private:
    void MoveTo(const QPoint &pos);
    int m_step = 1;
    bool m_dragging = false;
    QSize m_thumbSize = QSize(12, 12);
    QColor m_thumbColor = QColor(0xff, 0xff, 0xff);
};

} // namespace ui
