#pragma once

#include "logic/editors/item/itemedit.h"
#include "view/editors/editordialog.h"

#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace orv {

class ItemCostGrid;
class dw_bq_fjxm;
class ItemDayPicker;
class ItemListModel;
class uo_bjd;

// The item dialog: creates or edits one item with its sub-items for the document window ("bjd"), the
// package editor ("tc") or the day-arrangement editor ("rcjd"). It shows the item form, its four
// pages (description, sub-items, remarks, costing), the day pickers and the sub-items' cost grid, and
// hands every change to ItemEdit, which holds the rules; OK writes the item into the opener's items.
// Its life, the edit shown and the closing stand in w_orv_jd_edit.cpp, the form in _form.cpp, the pages
// and panels in _panels.cpp.
class w_orv_jd_edit : public EditorDialog
{
    Q_OBJECT

public:
    explicit w_orv_jd_edit(QWidget *parent = nullptr);
    ~w_orv_jd_edit() override;

    // Opens the dialog modally on the opener's tables. The closing value: OK's result after OK (the
    // item's day, 100 without one, or 0 when there was nothing to save); nothing when the dialog was
    // cancelled or could not open.
    static std::optional<int> openModal(const st_editxm &parameter, const DocumentBundle &tables,
                                        QWidget *parent = nullptr);
    // The tables the document window shares with the dialog.
    static DocumentBundle documentTables(const uo_bjd &doc);

    // Sets the dialog up; false after the message of the failing step (the dialog then stays closed).
    bool ue_opened(const st_editxm &parameter, const DocumentBundle &tables);

    ItemEdit &edit() { return m_edit; }

    // --- controls, by the names of the form
    QWidget *field(const QString &column) const { return m_fields.value(column.toLower()); }
    QPushButton *zxfw() const { return m_range; }
    QPushButton *t_delzxfw() const { return m_clearRange; }
    QPushButton *xmje() const { return m_subCost; }
    QPushButton *p_jdtp() const { return m_choosePicture; }
    QPushButton *p_deltp() const { return m_deletePicture; }
    QPushButton *t_mbq() const { return m_codeView; }
    QTabBar *pages() const { return m_tabs; }
    QScrollArea *dw_1() const { return m_formArea; }
    QTableView *dw_fjxm() const { return m_subView; }
    QPushButton *subItemButton(const QString &name) const;
    ItemDayPicker *dw_zxfw() const { return m_picker; }
    ItemDayPicker *dw_zxfw2() const { return m_subPicker; }
    ItemCostGrid *dw_cbhs() const { return m_costGrid; }
    // The tag palette of the template (dw_bq_fjxm).
    dw_bq_fjxm *palette() const { return m_palette; }
    // The description page shows the template (code view) instead of the generated text.
    bool codeView() const;

    // --- the actions behind the controls
    using EditorDialog::cb_ok_clicked;
    // Opens the page: 0 description, 1 sub-items, 2 remarks, 3 costing.
    void showPage(int page);
    void showMainPicker();
    void clearRange();
    // Clears the price of the item and its sub-items, or of its sub-items only, after the question.
    void clearPrices(bool withItem);
    void choosePicture();
    void deletePicture();
    void addSubItem();
    void deleteSubItem();
    void toggleSubItemSelfPaid();
    // Opens the cost grid on the current sub-item, its bottom just above `at` (dialog coordinates).
    void showCostGrid(int row, QPoint at);
    // Opens the sub-item day picker for a row of the cost grid just below `at` (dialog coordinates).
    void showSubItemPicker(int row, QPoint at);

    // Commits what is being typed in the form. False when the form refused it.
    bool acceptText();

protected:
    bool storeTyped() override;
    int save() override;
    void saveRefused() override;
    editors::CloseAnswer closeQuestion() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMetaObject::Connection m_focusWatch; // the application's focus changes, followed by the form
    void buildForm();
    void buildPages();
    void buildPanels();
    void fillChoices();
    void loadForm();
    // Shows what the edit now holds; `rowsChanged` when lists gained or lost rows.
    void refresh(bool rowsChanged = false);
    // Hands a typed value to the edit; false when the form refused it.
    bool commit(const QString &column, const QString &text);
    QString shownText(const QString &column) const;
    QString editorText(const QString &column) const;
    void hidePanels();
    void followFocus(QWidget *now);
    void focusAfterCheck();
    void setCodeView(bool on);
    QLineEdit *lineField(const QString &column, const QString &name);
    QComboBox *comboField(const QString &column, bool editable);

    ItemEdit m_edit;
    bool m_loading = false;

    QHash<QString, QWidget *> m_fields; // by lower-case column
    QStringList m_lineColumns;
    QStringList m_comboColumns;
    QScrollArea *m_formArea = nullptr;
    QComboBox *m_quantity = nullptr;
    QComboBox *m_way = nullptr;
    QComboBox *m_package = nullptr;
    QCheckBox *m_selfPaid = nullptr;
    QCheckBox *m_selected = nullptr;
    QPushButton *m_range = nullptr;
    QPushButton *m_clearRange = nullptr;
    QPushButton *m_subCost = nullptr;
    QLabel *m_subList = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_choosePicture = nullptr;
    QPushButton *m_deletePicture = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_description = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPlainTextEdit *m_template = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QPushButton *m_codeView = nullptr;
    QLabel *m_costs = nullptr;
    QTableView *m_subView = nullptr;
    QHash<QString, QPushButton *> m_subButtons;
    ItemListModel *m_subModel = nullptr;
    ItemListModel *m_costModel = nullptr;
    ItemListModel *m_pickerModel = nullptr;
    ItemDayPicker *m_picker = nullptr;
    ItemDayPicker *m_subPicker = nullptr;
    ItemCostGrid *m_costGrid = nullptr;
    dw_bq_fjxm *m_palette = nullptr;
};

} // namespace orv
