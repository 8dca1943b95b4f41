#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace orv {

class SheetState;
class uo_bjd;

// Document commands that the sheet's views raise and whose work belongs to the editing, palette and
// text parts of the document control. Each command emits its signal and does its work on the
// document control; the tag palettes open on the signals of their commands. One object per document
// control.
class SheetCommands : public QObject
{
    Q_OBJECT

public:
    static SheetCommands &of(uo_bjd &doc);

    // Deleting a day (after the question the command asks), an item, dissolving a package, clearing
    // prices (1 standard items, 2 self-paid items, 3 all items, 4 discount, 5 total), each by the
    // document control's command; return its result.
    int uf_delrc(int rcid);
    int uf_delxm(qint64 jdid);
    int uf_canceltc(qint64 jdid);
    int uf_clearjg(int jgtype);
    // Regenerates the seven reception-standard texts from their templates (uo_bjd::uf_flashjdsm).
    void uf_flashjdsm();
    // Opens the day tag palette for day rcid: remembers the day as the palette's day and shows it.
    void uf_listxmbq(SheetState &state, qint64 rcid);
    // Opens the standards tag palette for the standard named by bq ("交通" … "其它"): hides the
    // palette, puts that standard into code view and shows the palette; a blank or unknown word only
    // hides it.
    void uf_listjdbq(SheetState &state, const QString &bq);

signals:
    void delRcRequested(int rcid);
    void delXmRequested(qint64 jdid);
    void cancelTcRequested(qint64 jdid);
    void clearJgRequested(int jgtype);
    void flashJdsmRequested();
    void listXmBqRequested(qint64 rcid);
    void listJdBqRequested(const QString &bq);

private:
    explicit SheetCommands(uo_bjd &doc);

    uo_bjd &m_doc;
};

} // namespace orv
