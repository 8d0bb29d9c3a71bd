// The baseline: a bare Qt Widgets program with one window built the same
// way as the programs' (an application, a main window with a menu, a page
// and a list), shown until it is ended.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu("Arquivo")->addAction("&Sair");
    auto* pages = new QTabWidget;
    pages->addTab(new QTableWidget(1, 2), "Equipamentos");
    window.setCentralWidget(pages);
    window.setFixedSize(624, 442);
    window.show();
    return QApplication::exec();
}
