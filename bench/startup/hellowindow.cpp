// The yardstick of bench_startup: the smallest Qt Widgets program with a window, built by this project
// with the program's compiler flags and Qt libraries, shown maximized as the document window is.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Hello"));
    window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.showMaximized();
    return QApplication::exec();
}
