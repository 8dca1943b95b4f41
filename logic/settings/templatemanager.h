#pragma once

#include "runtime/table.h"
#include "templatefiles.h"

#include <QString>

#include <functional>

namespace orv {

// The template manager "模板管理" without its widgets: the list of the Word templates in the open
// document's working folder (as_tempname), the document's default template (the header's scmb),
// and the import, delete and open commands.
//
// Template list rows (layout d_orv_mb_list): row 1 stands for the program-wide template of the
// setting "DMoBan" (empty mbmc and mbfile); each further row is one template file, mbmc its bare
// name and mbfile its full path; xz marks the default. A scmb that is not a bare file name of the
// working folder counts as naming no template.
//
// Importing or deleting a template marks the document modified, so that closing the document asks
// whether to save it into its archive. The default is chosen through ChooseTemplate, which the document
// window makes the document control's choice of a template, an undo step of its own.
//
// Results: 1 done, 0 nothing done (no row, cancelled), -1 failed after its message.
class TemplateManager
{
public:
    using MarkModified = std::function<void()>;
    // Makes a template's name (empty: the program-wide template) the document's default, scmb.
    using ChooseTemplate = std::function<void(const QString &name)>;

    static inline const QString kLayout = QStringLiteral("d_orv_mb_list");
    static inline const QString mbid = QStringLiteral("mbid");
    static inline const QString mbmc = QStringLiteral("mbmc");
    static inline const QString mbfile = QStringLiteral("mbfile");
    static inline const QString xz = QStringLiteral("xz");

    // `header`: the document's live header table (one row), whose scmb this window reads and writes.
    explicit TemplateManager(SharedTable header);

    // The template list (dw_1).
    const SharedTable &dw_1() const { return m_list; }
    int currentRow() const { return m_currentRow; }
    // rowfocuschanged / clicked: rows outside the list are ignored.
    void setCurrentRow(int row);

    // Set-up after the window is shown: builds the list, makes row 1 current and moves the process's
    // current folder (and as_currentpath) to the program folder. -1 after "设置数据缓存出错！" when
    // there is no document header to work on (the window then closes).
    int ue_opened();
    // Rebuilds the list from the working folder and ticks the default that scmb names (row 1 when
    // scmb is blank or names no listed template). The header is not written.
    void ue_flashlist();
    // A change of a list cell. The tick (xz) is kept unique and the ticked template becomes the
    // document's default (an untick leaves the program-wide template).
    void dw_1_itemchanged(int row, const QString &column, const Value &data);
    // Writes the ticked row's name (or an empty text) into scmb.
    void ue_setdefault();

    // Imports a Word file chosen in the file-open dialog into the working folder.
    int uo_add_clicked();
    // Deletes the current row's template file after "您确定要删除该模板吗？". Deleting the default
    // template makes the program-wide template the default again.
    int uo_del_clicked();
    // Opens the current row's template (row 1: the program-wide template) in Word.
    int uo_edit_clicked();
    // The Word step alone on a full path: busy pointer and "正在打开模板文件，请稍候……" until the
    // command has ended, and the file handed to the desktop's application for Word files.
    int uf_opendocdel(const QString &docname);
    // The window closes: the working folder becomes the process's current folder (and as_currentpath).
    void close();

    // Marks the document modified; the default marks the header row modified.
    void setMarkModified(MarkModified markModified) { m_markModified = std::move(markModified); }
    // Chooses the document's default; the default writes scmb into the header row.
    void setChooseTemplate(ChooseTemplate chooseTemplate) { m_chooseTemplate = std::move(chooseTemplate); }

private:
    QString scmbValue() const;
    void setScmb(const QString &name);
    void markModified();
    int tickedRow() const;

    SharedTable m_header;
    SharedTable m_list;
    int m_currentRow = 0;
    MarkModified m_markModified;
    ChooseTemplate m_chooseTemplate;
};

} // namespace orv
