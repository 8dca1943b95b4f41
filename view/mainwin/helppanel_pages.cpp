#include "helppanel.h"

namespace orv {

// Both pages are written in GBK: every character outside ASCII must be one that GB2312 has.

QString righthelpPage()
{
    return QStringLiteral(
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
        "<p>&#8250; <a href=\"https://www.orvanta.com/service/\">客服中心</a></p>\r\n"
        "<p>&#8250; <a href=\"https://www.orvanta.com/help/\">使用帮助</a></p>\r\n"
        "<p>&#8250; <a href=\"https://www.orvanta.com/download/\">下载更新</a></p>\r\n"
        "</body>\r\n"
        "</html>\r\n");
}

QString abouthelpPage()
{
    return QStringLiteral(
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
        "<a href=\"https://www.orvanta.com/service/\">在线客服</a>&nbsp;&nbsp;"
        "<a href=\"https://www.orvanta.com/help/\">使用帮助</a>&nbsp;&nbsp;"
        "<a href=\"https://www.orvanta.com/feedback/\">意见反馈</a>\r\n"
        "</body>\r\n"
        "</html>\r\n");
}

} // namespace orv
