// The one-measure hints of a row's text cells against QLabel's own: the
// same configuration of both, the same sizes, for the texts and settings a
// row's cells meet; and a label whose text, font or margins change is
// measured again.
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/linelabel.h>

#include <QtTest>

#include <memory>
#include <vector>

// Each test gives a stock QLabel and a line label the same settings and compares sizeHint() and
// minimumSizeHint(), so the expected sizes come from Qt at run time and no pixel figure is written
// down. LabelSetup carries one configuration and apply() puts it on either label; the data table
// and the kept-hints test both go through that pair. The change test calls the setters directly
// instead, one after another on a single pair of labels. The elided label is compared with a
// QLabel that holds the text left after the cut.
class TestLineLabel : public QObject
{
    Q_OBJECT
private slots:
    void hintsAreQLabels_data();
    void hintsAreQLabels();
    void changesAreMeasuredAgain();
    void keptHintsServeOnlyLabelsSetUpAlike();
    void elidedLabelHintsFollowItsCut();
};

namespace {

// A test names just what differs from a bare one-line label. Null contents, an empty style and a
// zero minimumWidth or pointSize mean that apply() leaves that setting alone.
struct LabelSetup
{
    QString text;
    Qt::TextFormat format = Qt::PlainText;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int margin = 0;
    // A negative indent, QLabel's default, lets the label derive one from its font once the frame
    // has a width, so frame and font both reach the hint through it.
    int indent = -1;
    QMargins contents;
    QFrame::Shape frame = QFrame::NoFrame;
    int minimumWidth = 0;
    QString style;
    bool wrap = false;
    int pointSize = 0;
};

// Taking the base class lets both kinds of label run through the same setters in the same order.
// Skipped values are not cleared: a label given a 19 point setup and then a default one would keep
// 19 points. A label that is used again must therefore get setups that set the same optional
// fields.
void apply(QLabel &label, const LabelSetup &setup)
{
    label.setTextFormat(setup.format);
    label.setText(setup.text);
    label.setAlignment(setup.alignment);
    label.setMargin(setup.margin);
    label.setIndent(setup.indent);
    label.setFrameShape(setup.frame);
    if (!setup.contents.isNull())
        label.setContentsMargins(setup.contents);
    if (setup.minimumWidth > 0)
        label.setMinimumWidth(setup.minimumWidth);
    label.setWordWrap(setup.wrap);
    if (!setup.style.isEmpty())
        label.setStyleSheet(setup.style);
    // The size is changed on a copy of the label's current font, so its family and weight stay as
    // they were.
    if (setup.pointSize > 0) {
        QFont font = label.font();
        font.setPointSize(setup.pointSize);
        label.setFont(font);
    }
}

LabelSetup text(const QString &value)
{
    LabelSetup setup;
    setup.text = value;
    return setup;
}

} // namespace

// The data table stores its columns by meta-type, so the struct needs this declaration before
// addColumn() and QFETCH name it. The macro belongs at global scope, outside the namespace above.
Q_DECLARE_METATYPE(LabelSetup)

void TestLineLabel::hintsAreQLabels_data()
{
    QTest::addColumn<LabelSetup>("setup");
    QTest::newRow("a date") << text(QStringLiteral("2026-12-20 09:30"));
    QTest::newRow("Chinese") << text(QStringLiteral("季度资料第12份.docx"));
    QTest::newRow("emoji") << text(QStringLiteral("会议 🎉 纪要"));
    QTest::newRow("200 characters") << text(QString(200, QChar(0x6587)));
    QTest::newRow("leading U+FEFF") << text(QStringLiteral("\uFEFF报告.pdf"));
    QTest::newRow("a tab") << text(QStringLiteral("甲\t乙"));
    QTest::newRow("one character") << text(QStringLiteral("x"));
    LabelSetup markup = text(QStringLiteral("<b>x</b>"));
    QTest::newRow("markup as plain text") << markup;
    markup.format = Qt::RichText;
    QTest::newRow("markup as rich text") << markup;
    // The program's labels left in the automatic format are made plain when
    // polished (plaintextlabels.h): so is this one.
    markup.format = Qt::AutoText;
    QTest::newRow("markup in the automatic format") << markup;
    LabelSetup autoPlain = text(QStringLiteral("普通文字"));
    autoPlain.format = Qt::AutoText;
    QTest::newRow("automatic format, plain") << autoPlain;
    // QLabel adds the indent on the edges the text is aligned to. Right with vertical centre adds
    // the 6 to the width, full centring adds it to neither direction, and the two corner
    // alignments add it to both.
    for (const Qt::Alignment alignment : QList<Qt::Alignment> {Qt::AlignRight | Qt::AlignVCenter,
             Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom}) {
        LabelSetup aligned = text(QStringLiteral("1.5 MB"));
        aligned.alignment = alignment;
        aligned.indent = 6;
        QTest::addRow("aligned %d, indented", int(alignment)) << aligned;
    }
    LabelSetup framed = text(QStringLiteral("陈思远"));
    framed.frame = QFrame::Box;
    QTest::newRow("a frame, no indent") << framed;
    framed.margin = 3;
    framed.contents = QMargins(4, 2, 7, 1);
    // The setup carries on from the row before, so the box frame is still there. The contents
    // margins add up to 11 across and 3 down, so mixing up the two directions would show.
    QTest::newRow("a frame, margins") << framed;
    LabelSetup narrow = text(QStringLiteral("很长的文件名称会被截断.xlsx"));
    narrow.minimumWidth = 400;
    QTest::newRow("a minimum wider than the text") << narrow;
    narrow.minimumWidth = 20;
    QTest::newRow("a minimum narrower than the text") << narrow;
    LabelSetup styled = text(QStringLiteral("项目文档"));
    styled.style = QStringLiteral("QLabel{font: 13pt; padding: 2px 5px;}");
    QTest::newRow("a style sheet's font and padding") << styled;
    LabelSetup large = text(QStringLiteral("Ägypten"));
    large.pointSize = 22;
    QTest::newRow("a larger font") << large;
    LabelSetup wrapped
        = text(QStringLiteral("一段 会 折行 的 文字 一段 会 折行 的 文字 一段 会 折行 的 文字"));
    wrapped.wrap = true;
    // With wrapping on, the height depends on the width, so the measure of a single line cannot
    // stand for the hint; QLabel's answer is still expected.
    QTest::newRow("wrapped") << wrapped;
    QTest::newRow("empty") << text(QString());
}

// Both labels are children of one host and so inherit the same font. Neither is shown, so the
// hints must be right before any show event.
void TestLineLabel::hintsAreQLabels()
{
    QFETCH(LabelSetup, setup);
    QWidget host;
    QLabel plain(&host);
    CLineLabel line(&host);
    apply(plain, setup);
    apply(line, setup);
    QCOMPARE(line.sizeHint(), plain.sizeHint());
    QCOMPARE(line.minimumSizeHint(), plain.minimumSizeHint());
}

// The changes pile up: each same() compares labels that also carry all the earlier changes.
// Reading the hints between two changes is the point, since that is when a kept measure could go
// stale.
void TestLineLabel::changesAreMeasuredAgain()
{
    QLabel plain;
    CLineLabel line;
    const auto same = [&] {
        return line.sizeHint() == plain.sizeHint() && line.minimumSizeHint() == plain.minimumSizeHint();
    };
    // The list needs one element type, so the line label's pointer is cast to its base class.
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setText(QStringLiteral("短"));
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setText(QStringLiteral("一个长得多的名称.docx"));
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)}) {
        QFont font = label->font();
        // The size is raised from the current one, so the font really changes whatever the default
        // is.
        font.setPointSize(font.pointSize() + 6);
        label->setFont(font);
    }
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setMargin(5);
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setContentsMargins(3, 3, 9, 0);
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setIndent(12);
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setMinimumSize(300, 40);
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setFrameShape(QFrame::Panel);
    QVERIFY(same());
    for (QLabel *label : {&plain, static_cast<QLabel *>(&line)})
        label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    QVERIFY(same());
}

// Hints once measured are kept for every line label: refilled cells meet
// the same texts again, in labels of other fonts, margins, minimums,
// frames and alignments, each of which keeps its own hint.
void TestLineLabel::keptHintsServeOnlyLabelsSetUpAlike()
{
    QList<LabelSetup> setups;
    // Seven setups: the default, then six that each start again from LabelSetup() and differ from
    // it in one respect (alignment and indent count as one). A hint kept by text alone would pass
    // from one of them to another and fail the comparison.
    setups << LabelSetup();
    LabelSetup setup;
    setup.pointSize = 19;
    setups << setup;
    setup = LabelSetup();
    setup.margin = 4;
    setups << setup;
    setup = LabelSetup();
    setup.minimumWidth = 90;
    setups << setup;
    setup = LabelSetup();
    setup.contents = QMargins(5, 1, 9, 3);
    setups << setup;
    setup = LabelSetup();
    setup.alignment = Qt::AlignRight | Qt::AlignVCenter;
    setup.indent = 6;
    setups << setup;
    setup = LabelSetup();
    setup.frame = QFrame::Box;
    setups << setup;
    // Declared before the vectors, the host is destroyed after them. The labels are deleted first
    // and take themselves off their parent, so nothing is deleted twice.
    QWidget host;
    std::vector<std::unique_ptr<QLabel>> plain;
    std::vector<std::unique_ptr<CLineLabel>> lines;
    for (int i = 0; i < setups.size(); ++i) {
        plain.push_back(std::make_unique<QLabel>(&host));
        lines.push_back(std::make_unique<CLineLabel>(&host));
    }
    // Twice over: the second time every hint was measured before.
    for (int round = 0; round < 2; ++round) {
        // Each text goes through all seven setups before the next one, which makes 4 x 7 pairs of
        // labels a round and 56 in all.
        for (const QString &value : {QStringLiteral("审批中"), QStringLiteral("项目7"),
                 QStringLiteral("1,250.00"), QStringLiteral("已通过")}) {
            for (int i = 0; i < setups.size(); ++i) {
                // Label i always gets setup i with a new text, because apply() would not undo the
                // settings of another setup.
                LabelSetup shown = setups.at(i);
                shown.text = value;
                apply(*plain[i], shown);
                apply(*lines[i], shown);
                QCOMPARE(lines[i]->sizeHint(), plain[i]->sizeHint());
                QCOMPARE(lines[i]->minimumSizeHint(), plain[i]->minimumSizeHint());
            }
        }
    }
}

// The elided label is asked for its hints after every cut.
void TestLineLabel::elidedLabelHintsFollowItsCut()
{
    QWidget host;
    host.resize(300, 40);
    CElidedLabel elided(&host);
    QLabel plain(&host);
    plain.setTextFormat(Qt::PlainText);
    elided.resize(80, 20);
    for (const QString &name : {QStringLiteral("季度资料第12份的修订稿.docx"), QStringLiteral("短名.txt")}) {
        elided.setElidedText(name);
        // The reference gets what the elided label holds after the cut, not the full name, so the
        // check does not depend on where the cut falls.
        plain.setText(elided.text());
        QCOMPARE(elided.sizeHint(), plain.sizeHint());
        QCOMPARE(elided.minimumSizeHint(), plain.minimumSizeHint());
    }
}

ORV_TEST_CLASS(TestLineLabel);
#include "tst_linelabel.moc"
