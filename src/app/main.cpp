#include <QApplication>
#include <QLabel>

// Placeholder until the main window exists.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Tamberlow");
    label.setWindowTitle("Tamberlow");
    label.resize(400, 200);
    label.show();
    return app.exec();
}
