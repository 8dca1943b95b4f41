/*
 * Runs the item dialog as a view over the ItemEdit in m_edit, which holds the values while the
 * widgets only mirror them. ue_opened opens the edit, builds the panels and fills the lists. After
 * that commit carries a changed field into the edit, and refresh writes the edit's state back into
 * the form, the lists and the pickers. Before a save acceptText commits whatever is still pending.
 * m_loading is set while the form is being filled, so that signals raised by the filling are not
 * taken for edits.
 */
#include "w_orv_jd_edit.h"
#include "w_orv_jd_edit_p.h"

#include "dw_bq_fjxm.h"
#include "itemcostgrid.h"
#include "itemdaypicker.h"
#include "itemlistmodel.h"
#include "itemrangebutton.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/doctables.h"
#include "logic/references/itemtakeover.h"
#include "logic/settings/refdata.h"
#include "logic/settings/templatefiles.h"
#include "view/editors/regioncombos.h"
#include "view/widgets/picturepixmap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QWheelEvent>

namespace orv {

using namespace jdedit;

namespace {

// Stored texts break lines with CRLF, the text editors with a bare LF; both directions of the
// conversion use this pair.
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

QString fromStored(QString text)
{
    return text.replace(kCrLf, kLf);
}

QString toStored(QString text)
{
    // Existing CRLF pairs are reduced first, otherwise their line feed would be expanded a second
    // time.
    return text.replace(kCrLf, kLf).replace(kLf, kCrLf);
}

// A region drop-down of the form (country, province, city), or the edit field inside one.
bool isRegionField(const QObject *watched)
{
    // The edit field of an editable combo box is its child, so an event may arrive for either; a
    // watched object without a parent simply fails the next test.
    const QObject *combo = qobject_cast<const QComboBox *>(watched) ? watched : watched->parent();
    if (!qobject_cast<const QComboBox *>(combo))
        return false;
    const QString name = combo->objectName();
    return sameColumn(name, col::guo) || sameColumn(name, col::sheng) || sameColumn(name, col::sscs);
}

} // namespace

DocumentBundle w_orv_jd_edit::documentTables(const uo_bjd &doc)
{
    // The item-name list offers the items of the referenced documents for a take-over.
    return doc.bundle();
}

std::optional<int> w_orv_jd_edit::openModal(const st_editxm &parameter, const DocumentBundle &tables,
                                            QWidget *parent)
{
    return runModal<w_orv_jd_edit>(parent, parameter, tables);
}

bool w_orv_jd_edit::ue_opened(const st_editxm &parameter, const DocumentBundle &tables)
{
    // A result below 1 means the edit could not be opened; the dialog then stops before any panel
    // is built.
    if (m_edit.open(parameter, tables) < 1)
        return false;
    m_edit.setTakeOver(itemtakeover::hook(globals().as_tempname));
    setWindowTitle(m_edit.title());
    buildPanels();
    // Enter in a field commits it; it never presses a button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // This has to come before refresh, which returns at once while the dialog is not marked as
    // opened.
    setOpened();
    fillChoices();
    refresh(true);
    showPage(0);
    return true;
}

void w_orv_jd_edit::fillChoices()
{
    // Clearing and refilling a combo box changes its current entry and would signal that as if the
    // user had chosen. The blockers last until the function ends.
    const QSignalBlocker blocks[] {QSignalBlocker(field(col::lx)), QSignalBlocker(field(col::guo)),
                                   QSignalBlocker(field(col::sheng)), QSignalBlocker(field(col::sscs)),
                                   QSignalBlocker(m_package)};
    auto *kindCombo = static_cast<QComboBox *>(field(col::lx));
    kindCombo->clear();
    kindCombo->addItems(m_edit.kinds());
    kindCombo->setEnabled(!m_edit.kindLocked());
    // The three region lists differ only in the member they show, so that member is passed in as a
    // pointer.
    const auto regions
        = [this](const QString &column, const QList<RegionChoice> &list, QString RegionChoice::*part) {
              auto *combo = static_cast<QComboBox *>(field(column));
              combo->clear();
              for (const RegionChoice &region : list)
                  combo->addItem(region.*part);
          };
    regions(col::guo, m_edit.countries(), &RegionChoice::guo);
    regions(col::sheng, m_edit.provinces(), &RegionChoice::sheng);
    regions(col::sscs, m_edit.cities(), &RegionChoice::shi);
    m_package->clear();
    // The empty entry with id 0 stays at index 0, because loadForm falls back to that index when
    // the stored package is not in the list.
    m_package->addItem(QString(), 0);
    for (const PackageChoice &package : m_edit.packages())
        m_package->addItem(package.name, package.jdid);
}

// ---------------------------------------------------------------- showing the edit

QString w_orv_jd_edit::shownText(const QString &column) const
{
    const Value value = m_edit.formValue(column);
    // A null quantity shows as empty, 0 as the automatic text and 3 as "3"; commit turns the
    // automatic text back into 0.
    if (sameColumn(column, col::sl)) {
        if (value.isNull())
            return QString();
        return value.toInt() == 0 ? m_edit.quantityAutoText() : value.toString();
    }
    return fromStored(value.toString());
}

// Reads what stands in the widget now, committed or not. An editor that is neither a line nor a
// combo box gives an empty text.
QString w_orv_jd_edit::editorText(const QString &column) const
{
    QWidget *editor = field(column);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    return QString();
}

void w_orv_jd_edit::loadForm()
{
    // From here to the reset at the end, commit returns without storing, which also covers the
    // widgets that are filled without a signal blocker.
    m_loading = true;
    for (const QString &column : std::as_const(m_lineColumns)) {
        auto *line = static_cast<QLineEdit *>(field(column));
        const QSignalBlocker block(line);
        line->setText(shownText(column));
    }
    for (const QString &choices : {refdata::kFieldGrade, refdata::kFieldTimeUnit, refdata::kFieldPriceUnit}) {
        auto *combo = static_cast<QComboBox *>(field(choices));
        const QSignalBlocker block(combo);
        const QStringList values = m_edit.referenceChoices(choices);
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current.append(combo->itemText(i));
        // The entries are rebuilt only when the choices really differ, so an ordinary refresh
        // leaves the list alone.
        if (current != values) {
            combo->clear();
            combo->addItems(values);
        }
    }
    {
        auto *name = static_cast<QComboBox *>(field(col::jdmc));
        const QSignalBlocker block(name);
        name->clear();
        // The choices are row numbers of this table; each entry carries its row as item data, so
        // equal names can still be told apart.
        const Table *references = m_edit.tables().references.items().get();
        for (const int row : m_edit.nameChoices())
            name->addItem(references->text(row, col::jdmc), row);
    }
    {
        const QSignalBlocker block(m_quantity);
        m_quantity->clear();
        m_quantity->addItems({m_edit.quantityAutoText(), QStringLiteral("1")});
    }
    // This must follow the refilling above: the first entry added to an empty combo box becomes
    // current and would otherwise stand in the edit field.
    for (const QString &column : std::as_const(m_comboColumns)) {
        auto *combo = static_cast<QComboBox *>(field(column));
        if (!combo->isEditable())
            continue;
        const QSignalBlocker block(combo);
        combo->setEditText(shownText(column));
    }
    {
        const QSignalBlocker block(m_way);
        const Value way = m_edit.formValue(col::jsfs);
        // The stored number is the entry's index itself; null selects no entry.
        m_way->setCurrentIndex(way.isNull() ? -1 : int(way.toInt()));
    }
    {
        const QSignalBlocker block(m_package);
        const int index = m_package->findData(m_edit.formValue(col::tcid).toInt());
        m_package->setCurrentIndex(index >= 0 ? index : 0);
    }
    m_selfPaid->setChecked(m_edit.formValue(col::ifzf).toInt() == 1);
    m_selected->setChecked(m_edit.formValue(col::ifsx).toInt() == 1);
    const QString range = m_edit.formValue(col::zxfw).toString();
    static_cast<ItemRangeButton *>(m_range)->setRange(range.trimmed().isEmpty() ? kUnsetRangeText : range);
    m_subList->setText(m_edit.formValue(col::fjxm).toString());
    m_subCost->setText(calc::plain(m_edit.formValue(col::xmje).toDecimal()));

    const QString picture = m_edit.formValue(col::jdtp).toString();
    // Both a picture name and a template name are needed to build the path; with either one empty
    // no file is looked for.
    const QString path = picture.trimmed().isEmpty() || globals().as_tempname.isEmpty()
        ? QString()
        : templatefiles::pathInFolder(globals().as_tempname, picture);
    const QPixmap pixmap = path.isEmpty()
        ? QPixmap()
        : picturePixmap(path, m_picture->contentsRect().size(), m_picture->devicePixelRatioF());
    if (pixmap.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("无图片"));
    } else {
        m_picture->setPixmap(pixmap);
    }

    const QString generated = fromStored(m_edit.formValue(col::xmsm).toString());
    // Setting the text again would reset caret, scroll position and undo history, so equal text is
    // left untouched.
    if (m_text->toPlainText() != generated)
        m_text->setPlainText(generated);
    for (auto [edit, column] : {std::pair {m_template, col::jdsm}, std::pair {m_remarks, col::bz}}) {
        const QString stored = shownText(column);
        // An editor that has the focus is skipped, as a refresh would otherwise replace text the
        // user is still typing.
        if (!edit->hasFocus() && edit->toPlainText() != stored)
            edit->setPlainText(stored);
    }
    m_costs->setText(QStringLiteral("项目费用：%1\n子项目费用：%2\n费用合计：%3\n人数：%4")
                         .arg(calc::plain(m_edit.itemCost()),
                              calc::plain(m_edit.formValue(col::xmje).toDecimal()),
                              calc::plain(m_edit.costTotal()))
                         .arg(m_edit.headCount()));
    m_loading = false;
}

void w_orv_jd_edit::refresh(bool rowsChanged)
{
    if (!isOpened())
        return;
    loadForm();
    for (ItemListModel *model : {m_subModel, m_costModel, m_pickerModel}) {
        // refreshCells only announces changed values, so after rows were added or removed the
        // caller must pass true to have the models reloaded.
        if (rowsChanged)
            model->reload();
        else
            model->refreshCells();
    }
    // The palette lists the sub-items the list shows.
    if (rowsChanged && m_palette && !m_palette->isHidden())
        m_palette->reloadRows();
    // Both day pickers get the same tick because it is worked out from the one picker table.
    const bool allTicked = calc::pickerAllTicked(*m_edit.picker());
    m_picker->setAllTicked(allTicked);
    m_subPicker->setAllTicked(allTicked);
}

bool w_orv_jd_edit::commit(const QString &column, const QString &text)
{
    // Nothing to store counts as success. Comparing with the shown text also means that leaving an
    // untouched automatic quantity does not write it again.
    if (m_loading || !isOpened() || text == shownText(column))
        return true;
    // The quantity counts the days by itself when its automatic entry is chosen or the field is emptied;
    // a number typed is the quantity.
    const bool automatic
        = sameColumn(column, col::sl) && (text == m_edit.quantityAutoText() || text.trimmed().isEmpty());
    // With 3 stored, emptying the field stores 0, and the refresh then shows the automatic text.
    const QString stored = automatic ? QStringLiteral("0") : toStored(text);
    const std::optional<ItemEdit::FieldEffect> effect = m_edit.setFormValue(column, stored);
    // The refresh also runs after a refusal, so a line field goes back to the value the edit still
    // holds.
    refresh();
    if (effect && !effect->nextColumn.isEmpty()) {
        // Only a region box can be pointed at a list row; for any other kind of editor the focus
        // stays where it is.
        if (auto *next = qobject_cast<RegionCombo *>(field(effect->nextColumn))) {
            next->pointAt(effect->listRow);
            next->setFocus();
        }
    }
    return effect.has_value();
}

bool w_orv_jd_edit::acceptText()
{
    if (!isOpened())
        return true;
    // The way and the package are chosen, never typed: nothing of theirs is pending.
    for (const QString &column : m_lineColumns + m_comboColumns) {
        if (sameColumn(column, col::jsfs) || sameColumn(column, col::tcid))
            continue;
        // The first refusal ends the pass and is reported to the caller, while fields committed
        // before it remain stored in the edit.
        if (!commit(column, editorText(column)))
            return false;
    }
    for (auto [edit, column] : {std::pair {m_template, col::jdsm}, std::pair {m_remarks, col::bz}}) {
        if (!commit(column, edit->toPlainText()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- closing

void w_orv_jd_edit::focusAfterCheck()
{
    const ItemEdit::Focus &focus = m_edit.focus();
    // The sub-item row counts from 1 and 0 means a form field: row 3 selects model row 2. The page
    // is switched before the view is given the focus.
    if (focus.subItemRow > 0) {
        showPage(1);
        const QModelIndex index = m_subModel->index(focus.subItemRow - 1, 0);
        m_subView->setCurrentIndex(index);
        m_subView->scrollTo(index);
        m_subView->setFocus();
    } else if (QWidget *editor = field(focus.column)) {
        editor->setFocus();
    }
}

bool w_orv_jd_edit::storeTyped()
{
    return acceptText();
}

int w_orv_jd_edit::save()
{
    return m_edit.uf_save();
}

void w_orv_jd_edit::saveRefused()
{
    // The models are reloaded first, so that the row to be focused is looked up among the current
    // rows.
    refresh(true);
    focusAfterCheck();
}

editors::CloseAnswer w_orv_jd_edit::closeQuestion()
{
    return m_edit.closeQuery(true);
}

bool w_orv_jd_edit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        // The wheel is taken from the fields as well, since a combo box under the pointer would
        // otherwise change its value while the user scrolls.
        const bool form = watched == m_formArea->viewport() || m_fields.values().contains(watched);
        const bool grid = m_costGrid && watched == m_costGrid->view()->viewport();
        if (!form && !grid)
            break;
        // One line per turn, in the direction of the turn.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // Only the sign counts: a delta of 120 scrolls one step up, and -240 just one step down. A
        // purely sideways turn is consumed without scrolling.
        if (delta != 0)
            m_formArea->verticalScrollBar()->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                     : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool form = watched == m_formArea || m_fields.values().contains(watched);
        // The page keys are swallowed, so they neither scroll the form nor step through a combo
        // box's entries.
        if (form && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        // A click on the generated text opens the template with its palette.
        if (watched == m_text->viewport()) {
            // The press is consumed here and does not reach the generated text.
            setCodeView(true);
            return true;
        }
        // The region lists and the range take the place of the palette.
        if (isRegionField(watched) && m_palette)
            m_palette->hide();
        break;
    case QEvent::MouseButtonDblClick:
        // A double click on the template brings its palette back (a region list may have hidden it).
        if (watched == m_template->viewport() && m_palette && m_palette->isHidden()) {
            hidePanels();
            m_palette->uf_listxmbq();
        }
        break;
    case QEvent::FocusOut:
        // The two multi-line editors have no signal for finished editing, so losing the focus is
        // what commits them.
        if (watched == m_template && !m_loading)
            commit(col::jdsm, m_template->toPlainText());
        else if (watched == m_remarks && !m_loading)
            commit(col::bz, m_remarks->toPlainText());
        break;
    default:
        break;
    }
    return EditorDialog::eventFilter(watched, event);
}

QPushButton *w_orv_jd_edit::subItemButton(const QString &name) const
{
    // An unknown name gives a null pointer, which the caller has to check.
    return m_subButtons.value(name);
}

} // namespace orv
