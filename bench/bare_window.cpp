// The floor of the start-up benchmark: the least a Qt program with a table window does
// before its window is mapped.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTableView);
    window.resize(600, 400);
    window.show();
    return app.exec();
}
