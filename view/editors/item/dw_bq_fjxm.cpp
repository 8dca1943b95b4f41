#include "dw_bq_fjxm.h"

#include "common/windowunits.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "logic/editors/item/itemedit.h"
#include "logic/editors/item/itempreview.h"
#include "logic/settings/refdata.h"
#include "logic/text/paletteplace.h"
#include "logic/text/tagtext.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/settings/w_config.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace orv {

namespace {

const QString kClearQuestion = QStringLiteral("您确定要清除项目详情的内容吗？");
const QString kConvertQuestion
    = QStringLiteral("代码转换为文本后将无法自动更新及设置输出格式，您确定要转制吗？");
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

struct TagButton
{
    const char *name;
    QString tagName;
};

// The item's own tags in the palette's order; the automatic tag stands in the action bar.
const QList<TagButton> &tagButtons()
{
    using namespace text::tagname;
    static const QList<TagButton> buttons {
        {"b_sstc", kPackageName},
        {"b_lx", kKind},
        {"b_jdmc", kItemName},
        {"b_sscs", kCity},
        {"b_ifzf", kSelfPaid},
        {"b_jdjb", kGrade},
        {"b_xh1", kModel1},
        {"b_xh2", kModel2},
        {"b_xh3", kModel3},
        {"b_ylsj", kVisitTime},
        {"b_mpjg", kTicketPrice},
        {"b_fjxm", kSubItemList},
        {"b_fjxmsm", kSubItemDetails},
        {"b_xmje", kSubItemCost},
        {"b_zxmfy", kSubItemCost},
        {"b_jsfs", kRunWay},
        {"b_ssts", kRunRange},
        {"b_hscs", kRunCount},
        {"b_fjsf", kExtraRule},
        {"b_xmfy", kItemCost},
        {"b_hsje", kItemCostTotal},
        {"b_bz", kRemark},
    };
    return buttons;
}

const QList<std::pair<QString, calc::PaletteCell>> &rowCells()
{
    static const QList<std::pair<QString, calc::PaletteCell>> cells {
        {QStringLiteral("compute_xmmc"), calc::PaletteCell::Name},
        {QStringLiteral("compute_xmmcsm"), calc::PaletteCell::Detail},
        {QStringLiteral("compute_xmmcje"), calc::PaletteCell::Cost},
    };
    return cells;
}

} // namespace

dw_bq_fjxm::dw_bq_fjxm(ItemEdit &edit, QPlainTextEdit *templ, QWidget *dialog)
    : QFrame(dialog), m_edit(edit), m_template(templ)
{
    setObjectName(QStringLiteral("dw_bq_fjxm"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    using namespace text::paletteunits;
    m_caption = new QLabel(QStringLiteral("项目标签（点击插入到光标处）"), this);
    m_caption->setObjectName(QStringLiteral("t_mb"));
    m_caption->setGeometry(unitsRect(0, 0, kItemWidth - 140, 80));
    m_caption->setCursor(Qt::SizeAllCursor);
    m_caption->installEventFilter(this);
    addButton(QStringLiteral("t_mbclose"), QStringLiteral("×"), QRect(kItemWidth - 130, 4, 120, 72), this);
    int x = 20;
    for (const auto &[name, text] :
         {std::pair {"b_auto", "自动"}, {"b_clear", "清除"}, {"b_convert", "转文本"}, {"b_config", "设置"}}) {
        QAbstractButton *button
            = addButton(QString::fromLatin1(name), QString::fromUtf8(text), QRect(x, 100, 290, 88), this);
        if (QLatin1String(name) == QLatin1String("b_auto"))
            button->setToolTip(text::tags::kAuto);
        x += 316;
    }
    const QList<TagButton> &buttons = tagButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect units(20 + (i % 3) * 420, 210 + (i / 3) * 92, 400, 84);
        addButton(QString::fromLatin1(buttons[i].name), buttons[i].tagName, units, this)
            ->setToolTip(text::tag(buttons[i].tagName));
    }
    auto *label = new QLabel(QStringLiteral("子项目（点击插入子项目标签）"), this);
    label->setObjectName(QStringLiteral("jdsm"));
    label->setGeometry(unitsRect(20, 900, kItemWidth - 40, 72));
    hide();
}

QAbstractButton *dw_bq_fjxm::addButton(const QString &name, const QString &text, const QRect &units,
                                       QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
    if (parent == this)
        m_fixed.insert(name, button);
    const int row = parent == this ? 0 : int(m_rows.size());
    connect(button, &QPushButton::clicked, this, [this, name, row] { clicked(row, name); });
    return button;
}

QAbstractButton *dw_bq_fjxm::object(const QString &name, int row) const
{
    if (row == 0)
        return m_fixed.value(name);
    if (row < 1 || row > m_rows.size())
        return nullptr;
    return m_rows[row - 1]->findChild<QAbstractButton *>(name);
}

void dw_bq_fjxm::reloadRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    const Table &subs = *m_edit.subItems();
    for (int row = 1; row <= subs.rowCount(); ++row) {
        auto *strip = new QWidget(this);
        m_rows.append(strip);
        strip->setGeometry(
            unitsRect(0, text::paletteunits::kItemBaseHeight + (row - 1) * text::paletteunits::kRowHeight,
                      text::paletteunits::kItemWidth, text::paletteunits::kRowHeight));
        const QString name = calc::name(subs.record(row));
        int x = 20;
        for (const auto &[cell, kind] : rowCells()) {
            const QString shown = kind == calc::PaletteCell::Name ? name : calc::paletteCaption(kind);
            const int width = kind == calc::PaletteCell::Name ? 640 : 280;
            addButton(cell, shown, QRect(x, 2, width, text::paletteunits::kRowHeight - 4), strip)
                ->setToolTip(calc::paletteTag(subs.record(row), kind));
            x += width + 20;
        }
        strip->show();
    }
}

void dw_bq_fjxm::uf_listxmbq()
{
    reloadRows();
    const QRect units = text::itemPaletteRect(rowCount());
    setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
    raise();
    show();
    if (m_codeView)
        m_codeView(true);
    m_template->setFocus();
}

void dw_bq_fjxm::clicked(int row, const QString &object)
{
    const auto post = [this](std::function<void()> call) { PostQueue::post(this, std::move(call)); };
    if (object == QLatin1String("t_mbclose")) {
        hide();
        if (m_codeView)
            m_codeView(false);
    } else if (object == QLatin1String("t_mb") || object == QLatin1String("jdsm")) {
        // The caption and the sub-item heading only show.
    } else if (object == QLatin1String("b_config")) {
        // The setting whose text the automatic tag expands to; the preview reads it on every run.
        if (m_configOpener)
            m_configOpener(configid::kAXMBQ);
        else
            w_config::open(window(), configid::kAXMBQ);
    } else if (object == QLatin1String("b_clear")) {
        if (MessageService::question(kClearQuestion) != MessageAnswer::Yes)
            return;
        post([this] {
            itempreview::clearTemplate(m_edit);
            showTemplate(1);
        });
    } else if (object == QLatin1String("b_convert")) {
        if (MessageService::question(kConvertQuestion) == MessageAnswer::Yes)
            post([this] { uf_converttxt(); });
    } else if (object == QLatin1String("b_auto")) {
        post([this] { uf_addbq(text::tags::kAuto); });
    } else if (QAbstractButton *button = row == 0 ? m_fixed.value(object) : nullptr;
               button && object.startsWith(QLatin1String("b_"))) {
        const QString inserted = text::tag(button->text());
        post([this, inserted] { uf_addbq(inserted); });
    } else if (row >= 1) {
        const Table &subs = *m_edit.subItems();
        for (const auto &[cell, kind] : rowCells()) {
            if (object == cell && row <= subs.rowCount()) {
                const QString inserted = calc::paletteTag(subs.record(row), kind);
                post([this, inserted] { uf_addbq(inserted); });
                return;
            }
        }
    } else {
        if (m_codeView)
            m_codeView(true);
        m_template->setFocus();
    }
}

int dw_bq_fjxm::storedCaret() const
{
    const int position = m_template->textCursor().position();
    // The edit field holds a line break as one character, the template as two.
    return position + int(m_template->toPlainText().left(position).count(QLatin1Char('\n'))) + 1;
}

void dw_bq_fjxm::showTemplate(int storedCaret)
{
    const QString stored = m_edit.formValue(col::jdsm).toString();
    const QString shown = QString(stored).replace(kCrLf, kLf);
    if (m_template->toPlainText() != shown)
        m_template->setPlainText(shown);
    const int breaks = int(stored.left(storedCaret - 1).count(kCrLf));
    QTextCursor cursor = m_template->textCursor();
    cursor.setPosition(std::clamp(storedCaret - 1 - breaks, 0, int(shown.size())));
    m_template->setTextCursor(cursor);
    if (m_refresh)
        m_refresh();
}

void dw_bq_fjxm::uf_addbq(const QString &bq)
{
    m_template->setFocus();
    m_template->textCursor().removeSelectedText();
    const QString typed = QString(m_template->toPlainText()).replace(kLf, kCrLf);
    if (typed != m_edit.formValue(col::jdsm).toString() && !m_edit.setFormValue(col::jdsm, typed))
        return;
    showTemplate(itempreview::insertTag(m_edit, storedCaret(), bq));
}

void dw_bq_fjxm::uf_converttxt()
{
    itempreview::convertToText(m_edit);
    showTemplate(storedCaret());
}

void dw_bq_fjxm::mousePressEvent(QMouseEvent *event)
{
    // Back to the template with its caret where it was.
    if (event->button() == Qt::LeftButton)
        clicked(0, QString());
    QFrame::mousePressEvent(event);
}

bool dw_bq_fjxm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_caption || !parentWidget())
        return QFrame::eventFilter(watched, event);
    // Only a mouse event is one: the caption sees every other kind too.
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = mouse()->button() == Qt::LeftButton;
        m_grab = mapFromGlobal(mouse()->globalPosition().toPoint());
        return m_dragging;
    case QEvent::MouseMove:
        if (m_dragging)
            move(parentWidget()->mapFromGlobal(mouse()->globalPosition().toPoint()) - m_grab);
        return m_dragging;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

} // namespace orv
