// The export program's entry point.

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Ostrel");
    QTextStream(stdout) << "Quorvel Ostrel 11: start-up ran; the main window is not built yet.\n";
    return 0;
}
