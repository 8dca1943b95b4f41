#include "helppanel.h"

namespace orv {

namespace {

// An address below the maker's site, ready for an href: percent-encoded (so the GBK page can hold
// it) and escaped, so no setting can break out of the attribute.
QString sitePage(const QString &web, const QString &page)
{
    QString base = web.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QLatin1Char('/') + page);
    return QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
}

} // namespace

// Both pages are written in GBK: every character outside ASCII must be one that GB2312 has.

QString righthelpPage(const QString &web)
{
    const QString page = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<html>\r\n"
        "<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
        "<title>Orvanta澜帆计调 在线客服</title>\r\n"
        "<style type=\"text/css\">\r\n"
        "body { margin: 0px; background-color: #f7f5e6; color: #4a4536; font-size: 12px; }\r\n"
        "p { margin: 0px; }\r\n"
        "p.title { color: #8a6d1e; font-weight: bold; }\r\n"
        "a { color: #1f5fa8; text-decoration: none; }\r\n"
        "</style>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<p class=\"title\">在线客服</p>\r\n"
        "<p>&#8250; <a href=\"%1\">客服中心</a></p>\r\n"
        "<p>&#8250; <a href=\"%2\">使用帮助</a></p>\r\n"
        "<p>&#8250; <a href=\"%3\">下载更新</a></p>\r\n"
        "</body>\r\n"
        "</html>\r\n");
    return page.arg(sitePage(web, QStringLiteral("service/")), sitePage(web, QStringLiteral("help/")),
                    sitePage(web, QStringLiteral("download/")));
}

QString abouthelpPage(const QString &web)
{
    const QString page = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<html>\r\n"
        "<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
        "<title>Orvanta澜帆计调 客服</title>\r\n"
        "<style type=\"text/css\">\r\n"
        "body { margin: 0px; background-color: #f7f5e6; color: #4a4536; font-size: 12px; }\r\n"
        "a { color: #1f5fa8; }\r\n"
        "</style>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<a href=\"%1\">在线客服</a>&nbsp;&nbsp;"
        "<a href=\"%2\">使用帮助</a>&nbsp;&nbsp;"
        "<a href=\"%3\">意见反馈</a>\r\n"
        "</body>\r\n"
        "</html>\r\n");
    return page.arg(sitePage(web, QStringLiteral("service/")), sitePage(web, QStringLiteral("help/")),
                    sitePage(web, QStringLiteral("feedback/")));
}

} // namespace orv
