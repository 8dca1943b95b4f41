/*
 * Builds the floating buttons that put tags into the package's template, with two tag buttons for
 * each member. The constructor lays out the fixed part once, while uf_listxmbq rebuilds the member
 * rows, sizes the palette and shows it. Clicks arrive in clicked with a row and an object name,
 * which together pick the tag. The palette keeps no template text itself: the overrides pass
 * reading, storing, inserting, converting and clearing on to the PackageEdit shared with the
 * dialog, which must outlive the palette.
 */
#include "dw_bq_tcxm.h"

#include "common/windowunits.h"
#include "logic/document/doctables.h"
#include "logic/editors/package/packageedit.h"
#include "logic/settings/refdata.h"
#include "logic/text/packagetext.h"
#include "logic/text/paletteplace.h"
#include "logic/text/tagtext.h"
#include "runtime/messageservice.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

namespace orv {

namespace {

struct TagButton
{
    const char *name;
    QString tagName;
};

const QList<TagButton> &tagButtons()
{
    using namespace text::tagname;
    // Built on the first call and shared from then on. The order here is the order on the palette,
    // filled row by row.
    static const QList<TagButton> buttons {
        {"b_tcmc", kPackageName},     {"b_lx", kKind},
        {"b_sscs", kPackageCity},     {"b_ifzf", kSelfPaid},
        {"b_tcjg", kPackagePrice},    {"b_bz", kRemark},
        {"b_xmall", kPackageDetails}, {"b_xmlist", kPackageList},
    };
    return buttons;
}

// Both names repeat in every member row, so clicked needs the row number as well to know which
// member is meant.
const QString kNameCell = QStringLiteral("compute_xmmc");
const QString kTextCell = QStringLiteral("compute_xmmcsm");

} // namespace

dw_bq_tcxm::dw_bq_tcxm(PackageEdit &edit, QPlainTextEdit *templ, QWidget *dialog)
    : DialogTagPalette(templ, dialog), m_edit(edit), m_template(templ)
{
    setObjectName(QStringLiteral("dw_bq_tcxm"));
    using namespace text::paletteunits;
    addCaption(QStringLiteral("t_caption"), QStringLiteral("套餐标签（点击插入到光标处）"),
               QRect(0, 0, kPackageWidth - 140, 80));
    addButton(QStringLiteral("b_close"), QStringLiteral("×"), QRect(kPackageWidth - 130, 4, 120, 72), this);
    int x = 20;
    for (const auto &[name, text] : {std::pair {"b_auto", "自动"},
                                     {"b_clear", "清除"},
                                     {"b_convert", "转文本"},
                                     {"b_config", "设置"},
                                     {"b_help", "帮助"}}) {
        QAbstractButton *button
            = addButton(QString::fromLatin1(name), QString::fromUtf8(text), QRect(x, 100, 214, 88), this);
        if (QLatin1String(name) == QLatin1String("b_auto"))
            button->setToolTip(text::tags::kAuto);
        x += 230;
    }
    const QList<TagButton> &buttons = tagButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        // Three buttons to a row: i = 4 falls in column 1 of row 1, so x is 20 + 386 = 406 and y
        // is 210 + 92 = 302. The eight tags fill three rows and end at 478, above the label at
        // 500; a tenth tag would start a row that overlaps it.
        const QRect units(20 + (i % 3) * 386, 210 + (i / 3) * 92, 370, 84);
        addTagButton(QString::fromLatin1(buttons[i].name), buttons[i].tagName, buttons[i].tagName, units);
    }
    auto *label = new QLabel(QStringLiteral("套餐项目（点击插入项目标签）"), this);
    label->setObjectName(QStringLiteral("t_xmbt"));
    label->setGeometry(unitsRect(20, 500, kPackageWidth - 40, 72));
}

void dw_bq_tcxm::reloadRows()
{
    m_members = m_edit.memberIds();
    const Table &items = *m_edit.workingCopy();
    using namespace text::paletteunits;
    setRows(int(m_members.size()), kPackageBaseHeight, kPackageWidth, kRowHeight,
            [&](QWidget *strip, int row) {
                // Rows count from 1 and the list from 0.
                const qint64 id = m_members.at(row - 1);
                // The null test comes first because a null number converts to 0 and would pass for
                // an item numbered 0.
                const int itemRow = items.find([id](const Record &r) {
                    return !r.value(col::jdid).isNull() && r.value(col::jdid).toInt() == id;
                });
                // A member whose item is not found still gets its buttons, with an empty caption,
                // since the tags need only the number.
                const QString name = itemRow >= 1 ? items.text(itemRow, col::jdmc) : QString();
                addButton(kNameCell, name, QRect(20, 2, 760, kRowHeight - 4), strip)
                    ->setToolTip(text::memberNameTag(id));
                addButton(kTextCell, QStringLiteral("详情"), QRect(800, 2, 360, kRowHeight - 4), strip)
                    ->setToolTip(text::memberTextTag(id));
            });
}

void dw_bq_tcxm::uf_listxmbq()
{
    reloadRows();
    const QRect units = text::packagePaletteRect(rowCount());
    // Only the height and the top: a palette dragged sideways keeps its place.
    const QRect wanted = unitsRect(units.x(), units.y(), units.width(), units.height());
    // From the second showing on, left and width are taken from the palette itself, and only top
    // and height follow the number of members.
    if (m_placed)
        setGeometry(x(), wanted.y(), width(), wanted.height());
    else
        setGeometry(wanted);
    m_placed = true;
    raise();
    show();
    m_template->setFocus();
}

void dw_bq_tcxm::clicked(int row, const QString &object)
{
    if (object == QLatin1String("b_close")) {
        // The palette is hidden and not destroyed, so its position and m_placed last until the
        // next uf_listxmbq.
        hide();
        setCodeViewOn(false);
    } else if (object == QLatin1String("b_help")) {
        // The palette has no help of its own; the manual covers it.
    } else if (commonClick(row, object, packagepalette::msg::kClearQuestion, configid::kATCBQ)) {
        // Answered alike by every palette.
    } else if (row >= 1 && row <= m_members.size() && (object == kNameCell || object == kTextCell)) {
        const qint64 id = m_members.at(row - 1);
        const QString inserted = object == kNameCell ? text::memberNameTag(id) : text::memberTextTag(id);
        // The tag is worked out now and captured by value, so the posted call does not depend on
        // m_members, which reloadRows may have replaced by then.
        post([this, inserted] { uf_addbq(inserted); });
    } else {
        focusTemplate();
    }
}

QString dw_bq_tcxm::storedTemplate() const
{
    return m_edit.formValue(col::jdsm).toString();
}

bool dw_bq_tcxm::storeTemplate(const QString &typed)
{
    // An empty result from setFormText means the text was not taken.
    return m_edit.setFormText(col::jdsm, typed).has_value();
}

int dw_bq_tcxm::insertIntoTemplate(int caret, const QString &inserted)
{
    return m_edit.insertTag(caret, inserted);
}

void dw_bq_tcxm::convertTemplate()
{
    m_edit.convertToText();
}

void dw_bq_tcxm::clearTemplate()
{
    m_edit.clearTemplate();
}

} // namespace orv
