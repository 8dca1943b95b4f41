/*
 * Tries UTF-8 first and GBK only after an error, because GBK text seldom passes as UTF-8, whereas
 * a GBK decoder accepts much UTF-8 as wrong characters.
 */
#include "textcodec.h"

#include <QStringDecoder>

namespace orv {

QString decodeUtf8OrGbk(const QByteArray &bytes, bool *ok)
{
    if (ok)
        *ok = true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    if (gbk.isValid()) {
        QString asGbk = gbk(bytes);
        if (!gbk.hasError())
            return asGbk;
    }
    if (ok)
        *ok = false;
    return text;
}

} // namespace orv
